#pragma once

#include "forms/FormData.h"
#include "platform/gdi/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Reading and writing whole paper-definition files: the papers the user can choose, in CP932 text
// with CR LF line ends. Paths are file names on disk (UTF-8).

// The paper list of the paper dialog; it owns its forms.
using PaperList = std::vector<std::unique_ptr<CFormData>>;

// The file names of the definition files.
inline constexpr char kStandardPaperFile[] = "Novar2.SFT";
inline constexpr char kWebPaperFile[] = "WEB.SFT";
inline constexpr char kUserPaperFile[] = "USER.SFT";
inline constexpr char kDefaultUserPaperFile[] = "DEFAULT.SFT";

// Where a load shows its progress: the wait box's message and pane 1 of the status bar. The texts
// are CP932. Every function does nothing by default.
class PaperLoadProgress
{
public:
    virtual ~PaperLoadProgress() = default;
    // The wait box appears with its message.
    virtual void Begin(const std::string& /*waitText*/) {}
    virtual void SetWaitText(const std::string& /*text*/) {}
    virtual void SetStatusText(const std::string& /*text*/) {}
    // The wait box goes away.
    virtual void End() {}
};

// "用紙情報を読込み中です."
inline constexpr char kPaperLoadWaitText[] = "\x97p\x8E\x86\x8F\xEE\x95\xF1\x82\xF0\x93\xC7\x8D\x9E\x82\xDD"
                                             "\x92\x86\x82\xC5\x82\xB7.";
// "%d件目のﾃﾞｰﾀを処理中..." with the number of forms read so far.
std::string PaperLoadStatusText(int count);

// Finds the version line from position on ("ID", then major, one separator, minor): true with the
// version (major x 256 + minor) and position just past that line; false when there is none.
bool FindPaperDefinitionVersion(const std::vector<std::string>& lines, std::size_t& position, WORD& version);

// Reads every complete record of the file into papers (emptied first when clearFirst is true).
// version receives the file's version when it has one. True when at least one form was added.
bool LoadPaperDefinitions(const std::string& path, bool clearFirst, PaperList& papers,
                          WORD* version = nullptr, PaperLoadProgress* progress = nullptr);

// True for a definition file that holds no sheet as the program writes it: a version line and "END",
// with nothing but blank or comment lines around them. A file that gives no sheet and is not such a file
// could not be read, and must not be written over.
bool IsEmptyPaperDefinitionFile(const std::string& path);

// The user-sheet file's text: the header, each user sheet of papers followed by a blank line, then
// "END". Each line ends with CR LF.
std::string PaperDefinitionText(const PaperList& papers);
// Writes PaperDefinitionText to path in one piece: the file holds either its old content or all of
// the new. False when it cannot be written.
bool SavePaperDefinitions(const std::string& path, const PaperList& papers);
