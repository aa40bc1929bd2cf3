/*
 * Checks how paper definition text is read into CFormData objects and written back. Most tests
 * build a record as UTF-8 lines, convert it to CP932, write it to a file in a temporary folder and
 * load that file with LoadPaperDefinitions. A refused record shows up as a missing list entry, so
 * many checks simply compare the size of the list. The round-trip tests save the loaded forms
 * again and compare their serialized bytes, which covers whatever Serialize stores without naming
 * single fields. The damage test skips the files and hands lines straight to ReadDefinition.
 */
#include "forms/PaperDefinitions.h"

#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// CP932 lines from UTF-8 ones.
Lines Cp932(const Lines& utf8)
{
    Lines out;
    for (const std::string& line : utf8)
        out.push_back(platform::FromUtf8(line));
    return out;
}

// Ends every line with CR LF, the last one included, so the result can be compared directly with a
// whole written file.
std::string Cp932Text(const Lines& utf8)
{
    std::string text;
    for (const std::string& line : Cp932(utf8))
        text += line + "\r\n";
    return text;
}

// Turns a form into its archive bytes, so that two forms can be compared in one step. The
// const_cast is needed because Serialize is not a const method, while callers pass forms they only
// want to look at.
QByteArray Store(const CFormData& form)
{
    platform::Archive ar;
    const_cast<CFormData&>(form).Serialize(ar);
    return ar.bytes();
}

// The smallest record the tests rely on as accepted. Failing cases are made by taking one line
// away or replacing it, so a change here shifts the meaning of many cases. The second SheetType
// value is the layout kind; 0 needs no layout lines.
const Lines kPlain = {"GroupName = 定型",  "CompanyName = 定型",  "ProductName = A4",
                      "SheetSurfaces = 1", "SheetType = 0,0,2,0", "SheetSize = 210,297"};

// Puts a header of layout kind 1 in front of the given layout lines. Called with an empty list it
// gives a record that is refused, since kind 1 needs at least one block with positions.
Lines FixedRecord(const Lines& layout)
{
    Lines lines = {"GroupName = ラベル", "CompanyName = 汎用",  "ProductName = 12面",
                   "SheetSurfaces = 12", "SheetType = 0,1,2,0", "SheetSize = 210,297"};
    lines.insert(lines.end(), layout.begin(), layout.end());
    return lines;
}

// Drops every line that starts with the prefix, matching case exactly. A short prefix can hit more
// than intended: "Sheet" would remove SheetSurfaces, SheetType and SheetSize together. The list is
// taken by value, so shared constants such as kPlain stay unchanged.
Lines Without(Lines lines, const std::string& prefix)
{
    std::erase_if(lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return lines;
}

// Appends at the end. A line removed by Without and added again here therefore moves behind the
// others, which matters where the order of lines is part of the case.
Lines With(Lines lines, const Lines& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

class PaperDefinitionsTest : public testing::Test
{
protected:
    std::string Path(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a string. After a failed write the test goes on with the path.
    std::string WriteBytes(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        EXPECT_TRUE(platform::WriteWholeFileAtomically(path, bytes));
        return path;
    }

    // A file with the version line, the records each followed by a blank line, and "END".
    std::string WriteRecords(const std::vector<Lines>& records) const
    {
        // The ID line has to come before the records: without it the loader takes no forms at all,
        // as the version test shows.
        Lines lines = {"; comment", "ID = 1.0", ""};
        for (const Lines& r : records) {
            lines.insert(lines.end(), r.begin(), r.end());
            // The blank line completes the record. If END followed the last record line directly,
            // that record would be dropped.
            lines.push_back("");
        }
        lines.push_back("END");
        // The file name is fixed, so each call replaces the file of the call before. A test that
        // needs two files at once must choose its own names.
        return WriteBytes("records.sft", Cp932Text(lines));
    }

    // Ignores the result of the load on purpose: a refused record makes it false, and callers see
    // the same thing as an empty list.
    PaperList LoadRecords(const std::vector<Lines>& records) const
    {
        PaperList papers;
        LoadPaperDefinitions(WriteRecords(records), true, papers);
        return papers;
    }

    // GoogleTest builds a new fixture for each test, so each test gets its own folder, which is
    // deleted along with its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Loads one record per case and expects either one form or none. A record that breaks a rule is
// left out as a whole; no partly filled form reaches the list.
TEST_F(PaperDefinitionsTest, CompletenessRulesDecideWhichRecordsAreTaken)
{
    struct Case
    {
        const char* name;
        Lines record;
        bool taken;
    };
    const Lines fixed = FixedRecord({"Fixed = 1,50,30,0", "FixedHorzPos = 10", "FixedVertPos = 20"});
    // Swaps the SheetType line for one of kind 2, because FixedRecord writes kind 1. A FreePos
    // line holds the x and y of one label, unlike the separate column and row lists of a Fixed
    // block.
    const Lines free = With(Without(FixedRecord({}), "SheetType"),
                            {"SheetType = 0,2,2,0", "Free = 1,50,30,0", "FreePos = 10,20"});
    // For a repeated key the last line decides: a FixedDeco with four fields refuses the record,
    // but the same line followed by one with five fields is accepted. The numbers must also be
    // finite and of a size paper can have, so 1e12, 1e300, nan and 1e999 are refused.
    const Case cases[] = {
        {"plain sheet without layout lines", kPlain, true},
        {"plain sheet without SheetSize", Without(kPlain, "SheetSize"), false},
        {"plain sheet of width 0", With(Without(kPlain, "SheetSize"), {"SheetSize = 0,297"}), false},
        {"plain sheet without CompanyName", Without(kPlain, "CompanyName"), false},
        {"plain sheet with a sheet decoration", With(kPlain, {"SheetDeco = 1,0,0,10,10"}), true},
        {"plain sheet with a short sheet decoration", With(kPlain, {"SheetDeco = 1,0,0,10"}), false},
        {"plain sheet with an unknown line", With(kPlain, {"Junk = 1"}), false},
        {"plain sheet whose kind is not 0 needs a layout line",
         With(Without(kPlain, "SheetType"), {"SheetType = 0,7,2,0"}), false},
        {"SheetType with three values", With(Without(kPlain, "SheetType"), {"SheetType = 0,0,2"}), false},
        {"keys in any case, no blanks",
         {"groupname=A", "COMPANYNAME=B", "productName=C", "sheetsurfaces=", "SHEETTYPE=0,0,2,0",
          "sheetsize=1,1"},
         true},
        {"Fixed record", fixed, true},
        {"Fixed record without a Fixed line", FixedRecord({}), false},
        // A block of no labels would give a sheet of no pages, which no document file can hold.
        {"Fixed block without position lines", FixedRecord({"Fixed = 1,50,30,0"}), false},
        {"Fixed block with columns but no rows", FixedRecord({"Fixed = 1,50,30,0", "FixedHorzPos = 10"}),
         false},
        {"second Fixed block without positions", With(fixed, {"Fixed = 4,50,30,0", "FixedDeco = 1,0,0,5,5"}),
         false},
        {"Fixed width beyond any paper",
         FixedRecord({"Fixed = 1,1e12,30,0", "FixedHorzPos = 10", "FixedVertPos = 20"}), false},
        {"sheet size beyond any paper", With(Without(kPlain, "SheetSize"), {"SheetSize = 210,1e300"}), false},
        {"Fixed record without a usable size", With(Without(fixed, "SheetSize"), {"SheetSize = 210,-1"}),
         false},
        {"Fixed line with three fields", FixedRecord({"Fixed = 1,50,30"}), false},
        {"positions before any Fixed line", FixedRecord({"FixedHorzPos = 10"}), false},
        {"last FixedDeco with four fields", With(fixed, {"FixedDeco = 1,0,0,5"}), false},
        {"a correct FixedDeco after a short one",
         With(fixed, {"FixedDeco = 1,0,0,5", "FixedDeco = 1,0,0,5,5"}), true},
        {"Fixed width that is not a number", FixedRecord({"Fixed = 1,nan,30,0"}), false},
        {"Fixed bleed beyond any double", FixedRecord({"Fixed = 1,50,30,1e999"}), false},
        {"layout line before the required values",
         {"Fixed = 1,50,30,0", "GroupName = A", "CompanyName = B", "ProductName = C", "SheetSurfaces = 1",
          "SheetType = 0,1,2,0", "SheetSize = 210,297"},
         false},
        {"Free record", free, true},
        {"Free record whose last FreePos has one field", With(free, {"FreePos = 10"}), false},
        {"FreeDeco before any Free line",
         With(Without(FixedRecord({}), "SheetType"), {"SheetType = 0,2,2,0", "FreeDeco = 1,0,0,5,5"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file holds a single record, so the size of the list is 1 if it was taken and 0 if
        // not.
        EXPECT_EQ(LoadRecords({c.record}).size(), c.taken ? 1u : 0u);
    }
}

// Follows each header and layout value to its field, with mixed key case, extra blanks, repeated
// position lines and two blocks in one record.
TEST_F(PaperDefinitionsTest, HeaderValuesAreTakenAsWritten)
{
    const PaperList papers = LoadRecords({
        {"  GroupName =   ラベル", "CompanyName = 汎用", "ProductName = 名刺  ", "SheetUse = 名刺用",
         "SheetSurfaces = 10面", "SheetType = 1,1,9,3", "SheetSize = 1200.5, 1300", "PrintOffset = 0.5,0.25",
         "MEDIATYPEE = 123abc", "mediatypec = 45", "Banner = 1", "Fixed = 4,1160,1160,0.5,{150}",
         "FixedHorzPos = 1,2", "FixedHorzPos = 3", "FixedVertPos = 4", "Fixed = 2, 10, 20, 0",
         "FixedHorzPos = 5", "FixedVertPos = 6, 7", "FixedDeco = 4,1,2,3,4"},
        With(kPlain, {"PrintOffset = -1,5"}),
    });
    // An ASSERT, because the lines below index into the list and would read past its end if a
    // record had been refused.
    ASSERT_EQ(papers.size(), 2u);
    const CFormData& f = *papers[0];
    EXPECT_EQ(f.m_strGroupName, platform::FromUtf8("ラベル"));
    EXPECT_EQ(f.m_strProductName, platform::FromUtf8("名刺  ")); // trailing blanks stay
    EXPECT_EQ(f.m_strSheetUse, platform::FromUtf8("名刺用"));
    EXPECT_EQ(f.m_strMediaE, "123abc");
    EXPECT_EQ(f.m_strMediaC, "45");
    // The four SheetType values 1,1,9,3 land in order in the unit, the layout kind, the paper code
    // and the reserved field.
    EXPECT_EQ(f.m_nUnit, 1);
    EXPECT_EQ(f.m_nLayoutKind, 1);
    EXPECT_EQ(f.m_nPaperCode, 9);
    EXPECT_EQ(f.m_nReserved, 3);
    EXPECT_EQ(f.m_nBanner, 1);
    EXPECT_EQ(f.m_dSheetWidth, 1200.5);
    EXPECT_EQ(f.m_dSheetHeight, 1300);
    EXPECT_EQ(f.m_dOffsetX, 0.5);
    EXPECT_EQ(f.m_dOffsetY, 0.25);
    ASSERT_EQ(f.m_fixed.size(), 2u);
    EXPECT_EQ(f.m_fixed[0].shape, 4);
    EXPECT_EQ(f.m_fixed[0].width, 1160);
    EXPECT_EQ(f.m_fixed[0].height, 1160);
    // The bleed is kept as a whole number of hundredths: 0.5 in the file becomes 50.
    EXPECT_EQ(f.m_fixed[0].bleed, 50u);
    EXPECT_EQ(f.m_fixed[0].hole.diameter, 150);
    // A second FixedHorzPos line in the same block extends the list instead of replacing it: "1,2"
    // and then "3" give three columns.
    EXPECT_EQ(f.m_fixed[0].horzPos, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(f.m_fixed[1].hole.diameter, 0); // no fifth field
    EXPECT_EQ(f.m_fixed[1].vertPos, (std::vector<double>{6, 7}));
    ASSERT_EQ(f.m_fixed[1].decos.size(), 1u);
    EXPECT_EQ(f.m_fixed[1].decos[0].kind, 4);
    EXPECT_EQ(f.m_fixed[1].decos[0].y2, 4);
    // Each block counts columns times rows. The first has 3 columns and 1 row, the second 1 column
    // and 2 rows, so 3 + 2 = 5.
    EXPECT_EQ(f.GetLabelCount(), 5);

    // One negative value sets both offsets to 0.
    EXPECT_EQ(papers[1]->m_dOffsetX, 0);
    EXPECT_EQ(papers[1]->m_dOffsetY, 0);
}

// The hole diameter is read from the fifth field of a Fixed line, and only if an opening brace is
// followed by a closing one. A missing or reversed brace gives diameter 0 but does not cost the
// record its place in the list.
TEST_F(PaperDefinitionsTest, HoleFieldNeedsABracePair)
{
    struct Case
    {
        const char* fixedLine;
        double hole;
        std::uint32_t bleed;
    };
    // The bleed of 0.29 checks rounding: as a double, 0.29 * 100 comes out just below 29, so
    // cutting off the fraction would give 28. A negative bleed such as -2 is stored as 0.
    const Case cases[] = {
        {"Fixed = 0,117,117,0,{41}", 41, 0},
        {"Fixed = 0,117,117,0.29,{ 22.5}", 22.5, 29},
        {"Fixed = 0,117,117,0,41", 0, 0},
        {"Fixed = 0,117,117,0,{41", 0, 0},
        {"Fixed = 0,117,117,0,}41{", 0, 0},
        {"Fixed = 0,117,117,-2,{}", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedLine);
        // One column and one row at 0 keep the 117 by 117 label well inside the 210 by 297 sheet,
        // so nothing but the hole and the bleed varies between cases.
        const PaperList papers =
            LoadRecords({FixedRecord({c.fixedLine, "FixedHorzPos = 0", "FixedVertPos = 0"})});
        ASSERT_EQ(papers.size(), 1u);
        EXPECT_EQ(papers[0]->m_fixed[0].hole.diameter, c.hole);
        EXPECT_EQ(papers[0]->m_fixed[0].bleed, c.bleed);
    }
    // A bleed past the range of the record (held at its end) reaches beyond any sheet: not a paper.
    EXPECT_TRUE(LoadRecords({FixedRecord({"Fixed = 0,117,117,1e12,{1}", "FixedHorzPos = 0", "FixedVertPos = 0"})})
                    .empty());
}

// Covers the frame around the records: which line counts as the version, what closes a record and
// where reading stops.
TEST_F(PaperDefinitionsTest, VersionLineAndEndDecideWhatIsRead)
{
    struct Case
    {
        const char* name;
        Lines lines;
        std::size_t forms;
        WORD version;
    };
    // The version packs the first number into the high byte and the second into the low byte: 1.0
    // gives 256, 2.5 gives 2 * 256 + 5 = 517 and 3-1 gives 769. The ID key must be in capitals,
    // while END is found in either case. A record is closed by a blank line or the end of the
    // file, but not by END. A comment inside a record does not split it.
    const Case cases[] = {
        {"no ID line", With(With({""}, kPlain), {"", "END"}), 0, 0},
        {"lower-case id", With(With({"id = 1.0", ""}, kPlain), {"", "END"}), 0, 0},
        {"ID 1.0", With(With({"ID = 1.0", ""}, kPlain), {"", "END"}), 1, 256},
        {"ID without digits, then ID 2.5", With(With({"ID = x", "  ID = 2.5"}, kPlain), {""}), 1, 517},
        {"ID whose digits end the line is skipped", With(With({"ID = 12", "ID=3-1"}, kPlain), {""}), 1, 769},
        {"record followed directly by END", With(With({"ID = 1.0"}, kPlain), {"END"}), 0, 256},
        {"lower-case end after a blank line", With(With({"ID = 1.0"}, kPlain), {"", "  end", "", "x"}), 1,
         256},
        {"end of file ends the record", With({"ID = 1.0", "", ""}, kPlain), 1, 256},
        {"comments and blank lines around records",
         With(With({"ID = 1.0", "", "; note", ""},
                   With({kPlain[0], "  ; inside"}, Without(kPlain, "GroupName"))),
              {"", "", ";", ""}),
         1, 256},
        {"two records, the second cut by END",
         With(With(With({"ID = 1.0"}, kPlain), {""}), With(kPlain, {"END"})), 1, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaperList papers;
        // Starts at 0, the value expected in the cases where no ID line is accepted.
        WORD version = 0;
        const bool any =
            LoadPaperDefinitions(WriteBytes("v.sft", Cp932Text(c.lines)), true, papers, &version);
        // The result says whether a form was taken, not whether the file could be opened. A file
        // with a good ID line but no finished record returns false and still reports its version.
        EXPECT_EQ(any, c.forms > 0);
        EXPECT_EQ(papers.size(), c.forms);
        EXPECT_EQ(version, c.version);
    }
}

// Makes a form that the writer accepts. The group name alone marks a form as a user sheet: later
// tests set nothing else on loaded papers before saving them. Callers still have to set the sheet
// size, without which the record would not read back.
CFormData UserSheet(const std::string& productUtf8)
{
    CFormData f;
    f.Reset();
    f.m_strGroupName = kUserSheetGroup;
    f.m_strCompanyName = kUserSheetGroup;
    f.m_strProductName = platform::FromUtf8(productUtf8);
    return f;
}

// Checks the exact text written for a plain user sheet, then sends the same form through a file
// and compares the result with the original.
TEST_F(PaperDefinitionsTest, PostcardUserSheetWritesNineLinesAndReadsBack)
{
    CFormData card = UserSheet("はがき");
    card.m_dSheetWidth = 100;
    card.m_dSheetHeight = 148;
    card.m_nBanner = 1;
    // Holds a line already, to show that WriteDefinition appends. It returns the number of lines
    // it added, 9, and not the resulting length of 10.
    Lines lines = {"kept"};
    EXPECT_EQ(card.WriteDefinition(lines), 9);
    // Empty values still get their line, and sizes and offsets are written with three decimals.
    // The expected lines go through CP932 because the writer produces bytes in that encoding.
    const Lines expected =
        Cp932({"kept", "GroupName = ﾕｰｻﾞｰｼｰﾄ", "CompanyName = ﾕｰｻﾞｰｼｰﾄ", "ProductName = はがき",
               "SheetUse = ", "SheetSurfaces = ", "SheetType = 0,0,0,0", "SheetSize = 100.000,148.000",
               "PrintOffset = 0.000,0.000", "Banner = 1"});
    EXPECT_EQ(lines, expected);

    PaperList papers;
    papers.push_back(std::make_unique<CFormData>());
    // Copied rather than moved in, so that card is still there for the comparison after loading.
    papers.back()->Copy(card);
    const std::string path = Path("USER.SFT");
    ASSERT_TRUE(SavePaperDefinitions(path, papers));
    PaperList loaded;
    ASSERT_TRUE(LoadPaperDefinitions(path, true, loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(Store(*loaded[0]), Store(card));

    // Only the user's own sheets are written.
    Lines none;
    EXPECT_EQ(CFormData().WriteDefinition(none), 0);
    EXPECT_TRUE(none.empty());
}

// Saves a Fixed, a Free and a plain user sheet, loads them, and saves the loaded ones again. The
// forms must match the originals and the two files must be identical, so repeated saving cannot
// slowly change a user's sheets.
TEST_F(PaperDefinitionsTest, UserSheetsSurviveWriteAndReadByteForByte)
{
    PaperList papers;
    papers.push_back(std::make_unique<CFormData>()); // a standard paper: not written
    auto fixed = std::make_unique<CFormData>(UserSheet("A4 12面 余白"));
    fixed->m_nLayoutKind = FORMLAYOUT_FIXED;
    fixed->m_nPaperCode = 2;
    fixed->m_dSheetWidth = 210;
    fixed->m_dSheetHeight = 297;
    fixed->m_dOffsetX = 1.25;
    fixed->m_strSheetUse = platform::FromUtf8("宛名");
    // Two blocks on one sheet, each with two rows. The second row starts where the first ends,
    // 21.6 + 42.3 = 63.9, and the lowest label ends at 192.3 + 42.3 = 234.6, inside the height of
    // 297. Labels running off the sheet would get the record refused on loading.
    for (const auto& [top, next] : {std::pair{21.6, 63.9}, std::pair{150.0, 192.3}}) {
        FORMDATA_FIXED& r = fixed->m_fixed.emplace_back();
        r.shape = 7;
        r.width = 86.4;
        r.height = 42.3;
        r.bleed = 29;
        r.hole.diameter = 3.5;
        r.horzPos = {18.6, 105};
        r.vertPos = {top, next};
        FORMDATA_DECO d;
        d.kind = 4;
        d.x1 = 1;
        d.y2 = 2.125;
        r.decos.push_back(d);
    }
    papers.push_back(std::move(fixed));
    auto free = std::make_unique<CFormData>(UserSheet("自由"));
    free->m_nLayoutKind = FORMLAYOUT_FREE;
    free->m_dSheetWidth = 100;
    free->m_dSheetHeight = 148;
    // The labels start at x = 5, 35 and 65, so the last ends at 90 on a sheet 100 wide. They carry
    // 0, 1 and 2 decorations, which shows that each decoration returns to its own label.
    for (int i = 0; i < 3; ++i) {
        FORMDATA_FREE& r = free->m_free.emplace_back();
        r.shape = i;
        r.x = 5 + 30 * i;
        r.y = 7;
        r.width = 25;
        r.height = 40;
        r.bleed = 150;
        r.decos.resize(static_cast<std::size_t>(i));
    }
    papers.push_back(std::move(free));
    auto plain = std::make_unique<CFormData>(UserSheet("無地"));
    plain->m_dSheetWidth = 182;
    plain->m_dSheetHeight = 257;
    plain->m_sheetDecos.resize(1);
    plain->m_sheetDecos[0].x2 = 50;
    papers.push_back(std::move(plain));

    const std::string first = Path("first.sft");
    ASSERT_TRUE(SavePaperDefinitions(first, papers));
    PaperList loaded;
    ASSERT_TRUE(LoadPaperDefinitions(first, true, loaded));
    ASSERT_EQ(loaded.size(), 3u);
    // The index is shifted by one because papers[0] is the standard paper that was not written.
    for (std::size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(Store(*loaded[i]), Store(*papers[i + 1])) << "form " << i;

    // Written from the loaded forms, not the originals, so a value that changes on its way through
    // the text would show up as a difference between the files.
    const std::string second = Path("second.sft");
    ASSERT_TRUE(SavePaperDefinitions(second, loaded));
    std::string a;
    std::string b;
    ASSERT_TRUE(platform::ReadWholeFile(first, a));
    ASSERT_TRUE(platform::ReadWholeFile(second, b));
    EXPECT_EQ(a, b);
}

// An empty list still yields a complete file: banner, version line, blank line and END.
TEST_F(PaperDefinitionsTest, WrittenFileHasTheExactHeaderAndEnd)
{
    const std::string text = PaperDefinitionText({});
    const Lines header = {";=============================================;",
                          "; ペルノバ                                    ;",
                          ";                  用紙定義ファイル           ;",
                          ";                  TORVEL Inc.                ;",
                          ";=============================================;",
                          "ID = 1.0",
                          "",
                          "END"};
    EXPECT_EQ(text, Cp932Text(header));
    std::size_t start = 0;
    // Measures the five banner lines in bytes, not characters. The full-width Japanese characters
    // take two bytes each in CP932, so the closing semicolons line up at 47 bytes although the
    // character counts differ.
    for (int i = 0; i < 5; ++i) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_EQ(end - start, 47u) << "line " << i;
        start = end + 2;
    }
}

// The third argument of the loader decides what happens to forms already in the list: false keeps
// them and appends, true clears them, even if the file then turns out not to be readable.
TEST_F(PaperDefinitionsTest, FailedReadsAndWritesReportFalse)
{
    PaperList papers;
    papers.push_back(std::make_unique<CFormData>());
    EXPECT_FALSE(LoadPaperDefinitions(Path("missing.sft"), false, papers));
    EXPECT_EQ(papers.size(), 1u);
    EXPECT_FALSE(LoadPaperDefinitions(Path("missing.sft"), true, papers));
    EXPECT_TRUE(papers.empty());
    EXPECT_FALSE(LoadPaperDefinitions(m_dir.path().toStdString(), true, papers)); // a folder

    // Appending keeps what the list held.
    papers.push_back(std::make_unique<CFormData>());
    EXPECT_TRUE(LoadPaperDefinitions(WriteRecords({kPlain}), false, papers));
    EXPECT_EQ(papers.size(), 2u);

    // Saving does not create missing folders; it returns false and leaves no file behind.
    EXPECT_FALSE(SavePaperDefinitions(Path("no/such/folder/USER.SFT"), papers));
    EXPECT_FALSE(platform::FileExists(Path("no/such/folder/USER.SFT")));
}

// Notes the callbacks of the loader in the order they arrive. Status texts come once per form, so
// they are counted and sampled instead of being added to the event list.
class RecordingProgress : public PaperLoadProgress
{
public:
    void Begin(const std::string& text) override { events.push_back("begin:" + text); }
    void SetWaitText(const std::string& text) override { events.push_back("wait:" + text); }
    void SetStatusText(const std::string& text) override
    {
        ++statusCount;
        lastStatus = text;
        // The first status call clears the text, so the second one carries the message for form 1.
        if (statusCount == 2)
            firstStatus = text;
    }
    void End() override { events.push_back("end"); }

    Lines events;
    int statusCount = 0;
    std::string firstStatus;
    std::string lastStatus;
};

// With 250 forms the wait text changes at 100 and at 200, which gives two dots. The base text ends
// in a dot of its own, and the added ones are each preceded by a blank. Repeating the same record
// 250 times also shows that duplicates are all kept.
TEST_F(PaperDefinitionsTest, ProgressShowsTheCountAndADotEveryHundredForms)
{
    const std::vector<Lines> records(250, kPlain);
    RecordingProgress progress;
    PaperList papers;
    ASSERT_TRUE(LoadPaperDefinitions(WriteRecords(records), true, papers, nullptr, &progress));
    EXPECT_EQ(papers.size(), 250u);
    const std::string wait = platform::FromUtf8("用紙情報を読込み中です.");
    EXPECT_EQ(progress.events,
              (Lines{"begin:" + wait, "wait:" + wait + " .", "wait:" + wait + " . .", "wait:", "end"}));
    EXPECT_EQ(progress.firstStatus, platform::FromUtf8("1件目のﾃﾞｰﾀを処理中..."));
    EXPECT_EQ(progress.statusCount, 1 + 250 + 1); // cleared before and after
    EXPECT_EQ(progress.lastStatus, "");
    EXPECT_EQ(PaperLoadStatusText(250), platform::FromUtf8("250件目のﾃﾞｰﾀを処理中..."));
}

// Every prefix of every line of a good file, and lines of damaged bytes, read without a crash; what is
// taken is a usable form.
TEST(PaperDefinitionsDamageTest, TruncatedAndDamagedLinesNeverBreakTheReader)
{
    const Lines good =
        Cp932(FixedRecord({"Fixed = 4,116,116,0.5,{15}", "FixedHorzPos = 10, 60", "FixedVertPos = 20",
                           "FixedDeco = 4,1,2,3,4", "PrintOffset = 1,2"}));
    // Raw bytes that are not passed through the converter, among them lead bytes without their
    // second half, unclosed braces and very long lines.
    const Lines damaged = {"\x81",
                           "\xFF\xFE=",
                           "Fixed = 1,2,3,4,{",
                           "Fixed = 1,2,3,4,{\x81}",
                           "Fixed=,,,,",
                           "FixedHorzPos = \x82",
                           "SheetSize = 1e999,1",
                           "=",
                           "Fixed = 1,2,3,4,{1,2}",
                           std::string(100000, ','),
                           "FixedVertPos = " + std::string(5000, '1'),
                           "Fixed = 1,2,3,4," + std::string(300, '{') + "9}"};
    std::vector<Lines> inputs;
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Starts at length 1, because an empty line would end the record and the reader would stop
        // before the last line, against the position check below.
        for (std::size_t n = 1; n <= good[i].size(); ++n) {
            Lines lines = good;
            lines[i].resize(n);
            inputs.push_back(lines);
        }
    }
    // Added at the end, where the damaged line is the last one for its key and so has the final
    // say.
    for (const std::string& bad : damaged)
        inputs.push_back(With(good, {bad}));
    for (const Lines& lines : inputs) {
        CFormData form;
        std::size_t position = 0;
        int counter = 0;
        int complete = -1;
        // The return value tells that lines were consumed; whether they form an acceptable record
        // comes back separately through complete. Position and counter move on by one for each
        // line, damaged ones included.
        EXPECT_TRUE(form.ReadDefinition(lines, position, counter, &complete));
        EXPECT_EQ(position, lines.size());
        EXPECT_EQ(counter, static_cast<int>(lines.size()));
        // Started at -1, so a 0 or 1 here proves that the reader set it.
        ASSERT_TRUE(complete == 0 || complete == 1);
        if (!complete)
            continue;
        EXPECT_GT(form.m_dSheetWidth, 0);
        EXPECT_TRUE(std::isfinite(form.m_dSheetHeight));
        form.ConvertToTenthMm();
        DRect r;
        // Every index below the count must give a finite rectangle, and the check after the loop
        // expects the count itself to be refused as an index.
        for (int k = 0; k < form.GetLabelCount(); ++k) {
            ASSERT_TRUE(form.GetLabelRect(k, &r));
            EXPECT_TRUE(std::isfinite(r.right) && std::isfinite(r.bottom));
        }
        EXPECT_FALSE(form.GetLabelRect(form.GetLabelCount(), &r));
    }

    // Reading at the end gives FALSE and an incomplete record.
    CFormData form;
    std::size_t position = good.size();
    int counter = 0;
    int complete = -1;
    EXPECT_FALSE(form.ReadDefinition(good, position, counter, &complete));
    EXPECT_EQ(complete, 0);
}

} // namespace

TEST_F(PaperDefinitionsTest, ALaterSheetTypeLineKeepsTheLayoutKindOfACompleteRecord)
{
    // A second SheetType after the layout lines: the record stays Fixed, so it is written with its
    // layout lines and reads back instead of dropping out of the user's sheets.
    const Lines record =
        With(FixedRecord({"Fixed = 1,50,30,0", "FixedHorzPos = 10, 70", "FixedVertPos = 20"}),
             {"SheetType = 0,7,2,0"});
    PaperList papers = LoadRecords({record});
    ASSERT_EQ(papers.size(), 1u);
    // The later SheetType line names kind 7, yet the kind set by the first one stays in force.
    EXPECT_TRUE(papers[0]->IsFixed());
    EXPECT_EQ(papers[0]->GetLabelCount(), 2);
    // Makes the loaded paper a user sheet; with its old group name the writer would skip it.
    papers[0]->m_strGroupName = kUserSheetGroup;
    const std::string path = Path("user.sft");
    ASSERT_TRUE(SavePaperDefinitions(path, papers));
    PaperList loaded;
    ASSERT_TRUE(LoadPaperDefinitions(path, true, loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(Store(*loaded[0]), Store(*papers[0]));
}

// Runs one record of each layout through load, save and load, and expects the same serialized form
// both times.
TEST_F(PaperDefinitionsTest, EveryShapeOfRecordLoadsWritesBackAndLoadsTheSame)
{
    const Lines fixed = FixedRecord({"Fixed = 7,86.4,42.3,0.29,{3.5}", "FixedHorzPos = 18.6, 105",
                                     "FixedVertPos = 21.6,63.9", "FixedDeco = 4,1,0,0,2.125",
                                     "Fixed = 1,50,30,0", "FixedHorzPos = 10", "FixedVertPos = 150,200"});
    const Lines free = With(Without(FixedRecord({}), "SheetType"),
                            {"SheetType = 0,2,2,0", "Free = 1,50,30,1.5,{2}", "FreePos = 10,20",
                             "FreeDeco = 2,0,0,5,5", "Free = 0,25,40,0", "FreePos = 60,20"});
    // Eight records of which the last two are refused, hence the six forms expected below. The
    // record of unknown kind 7 is accepted because it has a SheetDeco line; the same header
    // without a layout line is refused in the completeness test.
    const std::vector<Lines> records = {
        kPlain,
        With(kPlain, {"SheetDeco = 1,0,0,10,10", "SheetUse = 宛名", "PrintOffset = 1.25,0.5", "Banner = 1"}),
        fixed,
        With(fixed, {"SheetType = 0,2,2,0"}), // a later SheetType keeps the kind
        free,
        With(Without(kPlain, "SheetType"), {"SheetType = 2,7,2,0", "SheetDeco = 3,1,2,3,4"}), // unknown kind
        FixedRecord({"Fixed = 1,50,30,0"}),                          // no labels: refused
        With(Without(kPlain, "SheetType"), {"SheetType = 0,1,2,0"}), // Fixed without a block: refused
    };
    PaperList papers = LoadRecords(records);
    ASSERT_EQ(papers.size(), 6u);
    for (auto& form : papers)
        form->m_strGroupName = kUserSheetGroup;
    const std::string path = Path("every.sft");
    ASSERT_TRUE(SavePaperDefinitions(path, papers));
    PaperList loaded;
    ASSERT_TRUE(LoadPaperDefinitions(path, true, loaded));
    ASSERT_EQ(loaded.size(), papers.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(Store(*loaded[i]), Store(*papers[i])) << "record " << i;
        // Plain sheets count as at least one label too, so no accepted record ends up as a sheet
        // of no pages.
        EXPECT_GE(loaded[i]->GetLabelCount(), 1) << "record " << i;
    }
}

TEST_F(PaperDefinitionsTest, ALoneCarriageReturnInAValueReadsBackAsItWasRead)
{
    // The reader keeps a lone CR inside a line; written as a blank it would be dropped at the start
    // of the value and the user sheet would change with every save.
    PaperList papers =
        LoadRecords({With(Without(kPlain, "SheetSurfaces"), {"SheetSurfaces = \rq1", "SheetUse = a\rb\r"})});
    ASSERT_EQ(papers.size(), 1u);
    // The blanks after the equals sign are dropped, but the CR that follows them is kept as part
    // of the value.
    EXPECT_EQ(papers[0]->m_strSheetSurfaces, "\rq1");
    papers[0]->m_strGroupName = kUserSheetGroup;
    // Set directly on the form, since a line feed could not come from a file: the reader would
    // have split the line there.
    papers[0]->m_strProductName = "line\nfeed";
    const std::string path = Path("cr.sft");
    ASSERT_TRUE(SavePaperDefinitions(path, papers));
    PaperList loaded;
    ASSERT_TRUE(LoadPaperDefinitions(path, true, loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->m_strSheetSurfaces, "\rq1");
    EXPECT_EQ(loaded[0]->m_strSheetUse, "a\rb\r");
    EXPECT_EQ(loaded[0]->m_strProductName, "line feed"); // a line feed cannot stay inside its line
}

// A record no paper can hold is not taken: the 270-label name paper with its sheet size cut, or with a
// label off its sheet. A user-sheet file of such records yields no sheet and is not an empty file, so
// the program tells the user it could not be read and keeps it.
TEST_F(PaperDefinitionsTest, RecordsNoPaperCanHoldAreNotTaken)
{
    // The 10 columns and 27 rows give 270 labels. The last column ends at 187.45 + 17.8 = 205.25
    // and the last row at 273.5 + 10 = 283.5, so the intact record fits its sheet of 210 by 297.
    const Lines names = {"GroupName = 名前ラベル",
                         "CompanyName = 汎用",
                         "ProductName = A4 名前ラベル 270面 (17.8×10)",
                         "SheetUse = 名前ラベル",
                         "SheetSurfaces = 270面",
                         "SheetType = 0,1,2,0",
                         "SheetSize = 210,297",
                         "PrintOffset = 0,0",
                         "Banner = 0",
                         "Fixed = 7,17.8,10,0",
                         "FixedHorzPos = 4.75,25.05,45.35,65.65,85.95,106.25,126.55,146.85,167.15,187.45",
                         "FixedVertPos = 13.5,23.5,33.5,43.5,53.5,63.5,73.5,83.5,93.5,103.5,113.5,123.5,133.5,"
                         "143.5,153.5,163.5,173.5,183.5,193.5,203.5,213.5,223.5,233.5,243.5,253.5,263.5,273.5"};
    const PaperList intact = LoadRecords({names});
    ASSERT_EQ(intact.size(), 1u);
    EXPECT_EQ(intact[0]->GetLabelCount(), 270);
    // Returns a copy of the record with each line that starts with the key exchanged. The key
    // "Fixed = " includes the equals sign so that it does not also hit FixedHorzPos and
    // FixedVertPos.
    auto replaced = [&](const std::string& key, const std::string& line) {
        Lines lines = names;
        for (std::string& l : lines) {
            if (l.rfind(key, 0) == 0)
                l = line;
        }
        return lines;
    };
    // Each entry breaks the fit in one place: on a sheet 21 wide the second column at 25.05 is
    // already outside, a label 400 high exceeds the height of 297, and a column at 250.5 lies
    // beyond the width of 210.
    const std::vector<Lines> damaged = {
        replaced("SheetSize", "SheetSize = 210,2"),
        replaced("SheetSize", "SheetSize = 21,297"),
        replaced("SheetSize", "SheetSize = 210,1000000"),
        replaced("Fixed = ", "Fixed = 7,17.8,400,0"),
        replaced("FixedHorzPos", "FixedHorzPos = 4.75,250.5"),
    };
    // On failure it prints the size, Fixed and FixedHorzPos lines, where the damage was made.
    for (const Lines& record : damaged)
        EXPECT_TRUE(LoadRecords({record}).empty()) << record[6] << " " << record[9] << " " << record[10];
    const std::string user = WriteRecords({damaged[0]});
    PaperList papers;
    // Loading fails because no form was taken, and the second check tells this case apart from a
    // file that simply holds no records.
    EXPECT_FALSE(LoadPaperDefinitions(user, true, papers));
    EXPECT_FALSE(IsEmptyPaperDefinitionFile(user));
}
