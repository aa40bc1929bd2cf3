/*
 * Turns paper-definition text into a list of forms and back. A load reads the file into lines,
 * finds the version line, then parses record after record from the position behind it and appends
 * a copy of each complete one. A save builds the entire text in memory before the file is touched.
 * The emptiness test uses the same version search as the load but is stricter about what may
 * follow.
 */
#include "forms/PaperDefinitions.h"

#include "platform/files/Files.h"
#include "platform/files/KxFile.h"
#include "platform/files/TextBuffFile.h"
#include "platform/format/CNumber.h"

#include <cstdint>
#include <string_view>

namespace {

// Lines per read batch of the definition files.
constexpr int kReadBatchLines = 12000;
// Every this many forms the wait box's message grows by " .".
constexpr int kWaitDotEvery = 100;

// The header the program writes, the first five lines 47 bytes each.
const char* const kHeaderLines[] = {
    ";=============================================;",
    // ";", a blank, "ペルノバ", blanks up to byte 46 and ";".
    "; \x83y\x83\x8B\x83m\x83o                                    ;",
    // ";                  用紙定義ファイル           ;"
    ";                  \x97p\x8E\x86\x92\xE8\x8B`\x83t\x83@\x83"
    "C\x83\x8B           ;",
    ";                  TORVEL Inc.                ;",
    ";=============================================;",
    "ID = 1.0",
};

std::string_view SkipBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The version of an "ID" line, or false when the line gives none.
bool ParseVersionLine(std::string_view line, WORD& version)
{
    line = SkipBlanks(line);
    if (line.substr(0, 2) != "ID")
        return false;
    // The text between "ID" and the first digit is passed over whatever it is. For "ID = 1.0" the
    // major digits start at index 5 and i stops at 6, the separator; the minor is read from 7 on,
    // which gives 1 * 256 + 0 = 256.
    std::size_t i = 2;
    while (i < line.size() && !IsDigit(line[i]))
        ++i;
    const std::size_t digits = i;
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    // A line without a digit, or one that ends right after the major number, counts as no version
    // line.
    if (i == digits || i >= line.size())
        return false;
    const std::int64_t major = platform::Atoi(line.substr(digits, i - digits));
    const std::int64_t minor = platform::Atoi(line.substr(i + 1));
    version = static_cast<WORD>(static_cast<std::uint64_t>(major * 256 + minor) & 0xFFFF);
    return true;
}

void AppendLine(std::string& text, std::string_view line)
{
    text += line;
    text += "\r\n";
}

} // namespace

std::string PaperLoadStatusText(int count)
{
    // "%d件目のﾃﾞｰﾀを処理中..."
    return std::to_string(count) +
           "\x8C\x8F\x96\xDA\x82\xCC\xC3\xDE\xB0\xC0\x82\xF0\x8F\x88\x97\x9D\x92\x86...";
}

bool FindPaperDefinitionVersion(const std::vector<std::string>& lines, std::size_t& position, WORD& version)
{
    for (std::size_t i = position; i < lines.size(); ++i) {
        if (ParseVersionLine(lines[i], version)) {
            // The caller's position moves only on success, and then to the first line that can
            // belong to a record.
            position = i + 1;
            return true;
        }
    }
    return false;
}

bool LoadPaperDefinitions(const std::string& path, bool clearFirst, PaperList& papers, WORD* version,
                          PaperLoadProgress* progress)
{
    // Stands in when the caller passes no progress object, so that the calls below need no null
    // test.
    PaperLoadProgress silent;
    PaperLoadProgress& show = progress ? *progress : silent;
    std::string waitText = kPaperLoadWaitText;
    show.Begin(waitText);
    if (clearFirst)
        papers.clear();
    show.SetStatusText({});

    int added = 0;
    CTextBuffFile file(kReadBatchLines);
    const bool readable = file.ReadWhole(path.c_str());

    const std::vector<std::string>& lines = file.GetLines();
    std::size_t position = 0;
    WORD fileVersion = 0;
    // An unreadable file or one without a version skips the loop but still reaches the closing
    // calls, so the wait box goes away. The list stays emptied if clearFirst was set, and *version
    // is left as it was.
    if (readable && FindPaperDefinitionVersion(lines, position, fileVersion)) {
        if (version)
            *version = fileVersion;
        CFormData scratch;
        int lineCounter = 0;
        int complete = 0;
        while (scratch.ReadDefinition(lines, position, lineCounter, &complete)) {
            // An incomplete record is dropped without ending the load; only a false return from
            // ReadDefinition does that.
            if (!complete)
                continue;
            // The list needs an object of its own, because scratch is filled again by the next
            // record.
            auto form = std::make_unique<CFormData>();
            form->Copy(scratch);
            papers.push_back(std::move(form));
            ++added;
            show.SetStatusText(PaperLoadStatusText(added));
            if (added % kWaitDotEvery == 0) {
                waitText += " .";
                show.SetWaitText(waitText);
            }
        }
    }

    show.SetStatusText({});
    show.SetWaitText({});
    show.End();
    // Counts this load alone: forms that were already in papers do not make it true.
    return added > 0;
}

bool IsEmptyPaperDefinitionFile(const std::string& path)
{
    CTextBuffFile file(kReadBatchLines);
    if (!file.ReadWhole(path.c_str()))
        return false;
    const std::vector<std::string>& lines = file.GetLines();
    std::size_t position = 0;
    WORD version = 0;
    if (!FindPaperDefinitionVersion(lines, position, version))
        return false;
    bool ended = false;
    for (; position < lines.size(); ++position) {
        std::string_view line = SkipBlanks(lines[position]);
        // The carriage return is stripped too, so that "END" compares equal however the line was
        // split.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        // A record line, or a second "END", shows that the file is not an empty one.
        if (line != "END" || ended)
            return false;
        ended = true;
    }
    return ended;
}

std::string PaperDefinitionText(const PaperList& papers)
{
    std::string text;
    for (const char* line : kHeaderLines)
        AppendLine(text, line);
    AppendLine(text, "");
    std::vector<std::string> lines;
    for (const std::unique_ptr<CFormData>& form : papers) {
        lines.clear();
        // Null entries and forms that write no lines leave no trace, not even the blank separator
        // line.
        if (!form || form->WriteDefinition(lines) == 0)
            continue;
        for (const std::string& line : lines)
            AppendLine(text, line);
        AppendLine(text, "");
    }
    // Written for an empty list as well, so that the result then passes
    // IsEmptyPaperDefinitionFile.
    AppendLine(text, "END");
    return text;
}

bool SavePaperDefinitions(const std::string& path, const PaperList& papers)
{
    return platform::WriteWholeFileAtomically(path, PaperDefinitionText(papers));
}
