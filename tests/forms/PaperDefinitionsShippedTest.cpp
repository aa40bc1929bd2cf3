/*
 * Checks the paper definition files that ship with the program, read from the source tree. Some
 * tests look at the raw bytes, such as line ends, encoding and header, and others at the papers
 * that LoadPaperDefinitions makes of them: sizes, label layout, overlap and groups. Two tests
 * compare a whole file with text produced again, one from the list of papers and one from the
 * loaded forms. Names in loaded papers are CP932 and are converted to UTF-8 before they meet the
 * literals here.
 */
#include "forms/PaperDefinitions.h"

#include "PaperList.h"

#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The shipped files sit in data/ at the top of the source tree, beside tests/.
std::string DataFile(const char* name)
{
    // The last part of the path is cut off, so a value ending in tests/fixtures leads to tests,
    // from which ../data is reached. With a trailing slash only the slash would go.
    const std::string fixtures = PV2_FIXTURES_DIR;
    const std::string tests = fixtures.substr(0, fixtures.rfind('/'));
    return platform::JoinPath(platform::JoinPath(tests, "../data"), name);
}

std::string Utf8(const std::string& cp932)
{
    return platform::ToUtf8(cp932);
}

// Lines of a file in the shipped form: CP932 with CR LF, no other line ends.
std::vector<std::string> CheckedLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line without CR LF";
            // Without this break npos + 2 would wrap to 1, and the scan would start again near the
            // beginning.
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        // A lone CR or LF does not end a line in this scan, so it stays inside the text and is
        // found here.
        EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << "line " << lines.size();
        start = end + 2;
    }
    bool ok = false;
    platform::ToUnicode(bytes, &ok);
    EXPECT_TRUE(ok) << "not CP932";
    return lines;
}

PaperList LoadShipped(const char* name, WORD* version = nullptr)
{
    PaperList papers;
    LoadPaperDefinitions(DataFile(name), true, papers, version);
    return papers;
}

TEST(PaperDefinitionsShippedTest, EveryFileHasTheHeaderAndLosesNoRecord)
{
    const std::string header = PaperDefinitionText({});
    // An empty list gives the header and END, so cutting off the END line leaves what a file must
    // start with.
    const std::string headerLines = header.substr(0, header.size() - std::string("END\r\n").size());
    for (const char* name : {kStandardPaperFile, kDefaultUserPaperFile, kUserPaperFile}) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(DataFile(name), bytes));
        const std::vector<std::string> lines = CheckedLines(bytes);
        EXPECT_EQ(bytes.substr(0, headerLines.size()), headerLines);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "END");
        EXPECT_EQ(lines[lines.size() - 2], "");
        std::size_t records = 0;
        // Records are counted in the raw text by the lines that begin with GroupName. A record
        // that the loader drops makes the two numbers differ.
        for (const std::string& line : lines)
            records += line.rfind("GroupName", 0) == 0 ? 1 : 0;
        WORD version = 0;
        EXPECT_EQ(LoadShipped(name, &version).size(), records);
        EXPECT_EQ(version, 256);
    }
    std::string user;
    // The user file ships without papers, so it equals the text of an empty list.
    ASSERT_TRUE(platform::ReadWholeFile(DataFile(kUserPaperFile), user));
    EXPECT_EQ(user, header);
}

TEST(PaperDefinitionsShippedTest, StandardPapersHaveTheirSizes)
{
    struct Paper
    {
        double width;
        double height;
        int code;
    };
    // Sizes are in tenths of a millimetre, so 2100 x 2970 means 210 x 297 mm. Papers are converted
    // before they are compared.
    const std::map<std::string, Paper> expected = {
        {"A3", {2970, 4200, 1}},
        {"A4", {2100, 2970, 2}},
        {"A5", {1480, 2100, 3}},
        {"A6", {1050, 1480, 0}},
        {"B4 (JIS)", {2570, 3640, 4}},
        {"B5 (JIS)", {1820, 2570, 5}},
        {"B6 (JIS)", {1280, 1820, 0}},
        {"レター", {2159, 2794, 9}},
        {"リーガル", {2159, 3556, 10}},
        {"はがき", {1000, 1480, 0}},
        {"往復はがき", {2000, 1480, 0}},
        {"L判 (89×127)", {890, 1270, 0}},
        {"KG判 (102×152)", {1020, 1520, 0}},
        {"2L判 (127×178)", {1270, 1780, 0}},
        {"長形3号 (120×235)", {1200, 2350, 0}},
        {"長形4号 (90×205)", {900, 2050, 0}},
        {"長形40号 (90×225)", {900, 2250, 0}},
        {"角形2号 (240×332)", {2400, 3320, 0}},
        {"角形3号 (216×277)", {2160, 2770, 0}},
        {"洋形1号 (120×176)", {1200, 1760, 0}},
        {"洋形2号 (114×162)", {1140, 1620, 0}},
        {"洋形4号 (105×235)", {1050, 2350, 0}},
    };
    std::set<std::string> seen;
    for (const std::unique_ptr<CFormData>& paper : LoadShipped(kStandardPaperFile)) {
        if (paper->m_strGroupName != kStandardGroup)
            continue;
        const std::string product = Utf8(paper->m_strProductName);
        SCOPED_TRACE(product);
        const auto it = expected.find(product);
        // An unknown name must end the test here, because the lines below read through the
        // iterator. Known names go into a set, so the size check at the end notices a paper
        // missing from the file.
        ASSERT_NE(it, expected.end());
        seen.insert(product);
        paper->ConvertToTenthMm();
        EXPECT_TRUE(paper->IsPlainSheet());
        EXPECT_NEAR(paper->m_dSheetWidth, it->second.width, 1e-9);
        EXPECT_NEAR(paper->m_dSheetHeight, it->second.height, 1e-9);
        EXPECT_EQ(paper->m_nPaperCode, it->second.code);
    }
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(PaperDefinitionsShippedTest, LabelSheetsFitTheirSheetWithoutOverlap)
{
    std::multiset<int> counts;
    int discs = 0;
    for (const std::unique_ptr<CFormData>& paper : LoadShipped(kStandardPaperFile)) {
        if (paper->m_strGroupName == kStandardGroup)
            continue;
        SCOPED_TRACE(Utf8(paper->m_strProductName));
        paper->ConvertToTenthMm();
        ASSERT_TRUE(paper->IsFixed());
        const int n = paper->GetLabelCount();
        counts.insert(n);
        std::vector<DRect> rects;
        for (int k = 0; k < n; ++k) {
            DRect r;
            ASSERT_TRUE(paper->GetLabelRect(k, &r));
            EXPECT_GE(r.left, -1e-6);
            EXPECT_GE(r.top, -1e-6);
            EXPECT_LE(r.right, paper->m_dSheetWidth + 1e-6);
            EXPECT_LE(r.bottom, paper->m_dSheetHeight + 1e-6);
            // A label is compared with the ones before it, so a pair is tested once. The overlap
            // is the smaller right edge minus the larger left one: 0 to 910 beside 910 to 1820
            // gives 0, and a gap gives a negative number. Labels overlap when both directions are
            // positive.
            for (const DRect& other : rects) {
                // Neighbours may touch; the conversion leaves only rounding noise at shared edges.
                const double w = std::min(r.right, other.right) - std::max(r.left, other.left);
                const double h = std::min(r.bottom, other.bottom) - std::max(r.top, other.top);
                EXPECT_FALSE(w > 1e-6 && h > 1e-6) << "label " << k;
            }
            rects.push_back(r);
        }
        if (paper->m_fixed[0].hole.diameter > 0) {
            ++discs;
            EXPECT_EQ(paper->m_fixed[0].shape, 0);
            EXPECT_EQ(paper->m_fixed[0].width, paper->m_fixed[0].height);
        }
    }
    for (int n : {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 21, 24, 27, 30, 33, 40, 44, 52, 65})
        EXPECT_GE(counts.count(n), 1u) << n << " labels";
    EXPECT_GE(discs, 4);
}

TEST(PaperDefinitionsShippedTest, GroupsHoldTheKindsOfPaper)
{
    const PaperList papers = LoadShipped(kStandardPaperFile);
    EXPECT_GE(papers.size(), 100u);
    // The groups hold plain pointers into papers, so papers has to outlive them.
    std::map<std::string, std::vector<const CFormData*>> groups;
    for (const std::unique_ptr<CFormData>& paper : papers)
        groups[Utf8(paper->m_strGroupName)].push_back(paper.get());
    // A missing group must be reported here: the [] lookups below would create it empty, and their
    // loops would then check nothing.
    for (const char* kind : {"定型", "ラベル用紙", "宛名ラベル", "名刺", "CD/DVDラベル", "インデックスラベル",
                             "名前ラベル", "丸形ラベル", "楕円ラベル"})
        EXPECT_TRUE(groups.count(kind)) << kind;
    // Each kind holds what its name promises.
    for (const CFormData* paper : groups["宛名ラベル"]) {
        const int n = paper->GetLabelCount();
        EXPECT_TRUE(n >= 8 && n <= 65) << Utf8(paper->m_strProductName);
    }
    // Nothing is converted in this test, so the card sizes are still in millimetres.
    std::set<std::pair<double, double>> cards;
    for (const CFormData* paper : groups["名刺"]) {
        if (paper->GetLabelCount() == 10)
            cards.insert({paper->m_fixed[0].width, paper->m_fixed[0].height});
    }
    EXPECT_TRUE(cards.count({91, 55}) && cards.count({89, 51}) && cards.count({85, 55}));
    for (const CFormData* paper : groups["CD/DVDラベル"]) {
        const FORMDATA_FIXED& discs = paper->m_fixed[0];
        if (discs.shape != 0)
            continue;
        EXPECT_GT(discs.hole.diameter, 0) << Utf8(paper->m_strProductName);
        EXPECT_LT(discs.hole.diameter, discs.width / 2) << Utf8(paper->m_strProductName);
    }
    for (const CFormData* paper : groups["丸形ラベル"]) {
        EXPECT_EQ(paper->m_fixed[0].shape, 0);
        EXPECT_EQ(paper->m_fixed[0].width, paper->m_fixed[0].height);
    }
    for (const CFormData* paper : groups["楕円ラベル"]) {
        EXPECT_EQ(paper->m_fixed[0].shape, 4);
        EXPECT_NE(paper->m_fixed[0].width, paper->m_fixed[0].height);
    }
}

TEST(PaperDefinitionsShippedTest, ShippedFileIsWrittenFromTheListOfPapers)
{
    std::string list;
    // A change to the list needs the shipped file written again, and an edit made in the file
    // alone fails too.
    ASSERT_TRUE(platform::ReadWholeFile(PV2_PAPER_LIST, list));
    std::string shipped;
    ASSERT_TRUE(platform::ReadWholeFile(DataFile(kStandardPaperFile), shipped));
    EXPECT_EQ(paper_forms::PaperFileText(list), shipped);
}

TEST(PaperDefinitionsShippedTest, ListOfPapersRefusesSheetsThatCannotBe)
{
    // The valid line shows that the format itself is accepted. Below, three labels of 100 at a
    // pitch of 90 overlap by 10, and at a pitch of 100 they need 300 on a sheet 210 wide. An empty
    // list is refused as well.
    const std::string good = "定型 | 定型 | A4 | 普通紙 | 210x297 | 2 | plain\n";
    EXPECT_NO_THROW(paper_forms::PaperFileText(good));
    const char* const bad[] = {
        // labels wider than their pitch overlap
        "L | 汎用 | x | ラベル | 210x297 | 2 | grid shape=1 label=100x50 cols=3 rows=1 pitch=90x0",
        // a grid past the sheet's edge
        "L | 汎用 | x | ラベル | 210x297 | 2 | grid shape=1 label=100x50 cols=3 rows=1 pitch=100x0",
        "L | 汎用 | x | ラベル | 210x297 | 2 | grid label=0x50 cols=1 rows=1",
        "L | 汎用 | x | ラベル | 210xnan | 2 | plain",
        "L | 汎用 | x | ラベル | 210x297 | 2",
        "L | 汎用 | x | ラベル | 210x297 | 2 | grid colour=red",
        "L | 汎用 | \xF0\x9F\x98\x80 | ラベル | 210x297 | 2 | plain",
        "",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_THROW(paper_forms::PaperFileText(line), std::runtime_error);
    }
}

TEST(PaperDefinitionsShippedTest, BusinessCardSheetMatchesTheCardStock)
{
    // Ten 91 x 55 mm cards in two columns of five, centred on A4: 14 mm side and 11 mm top margins.
    const PaperList papers = LoadShipped(kStandardPaperFile);
    const CFormData* cards = nullptr;
    for (const std::unique_ptr<CFormData>& paper : papers) {
        if (Utf8(paper->m_strProductName) == "A4 名刺 10面 (91×55)")
            cards = paper.get();
    }
    ASSERT_NE(cards, nullptr);
    CFormData form;
    // Conversion changes the form, so it is done on a copy.
    form.Copy(*cards);
    form.ConvertToTenthMm();
    EXPECT_EQ(form.m_nPaperCode, 2);
    EXPECT_EQ(form.m_dSheetWidth, 2100);
    EXPECT_EQ(form.m_dSheetHeight, 2970);
    int columns = 0;
    int rows = 0;
    ASSERT_EQ(form.GetLabelCount(&columns, &rows), 10);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 5);
    for (int k = 0; k < 10; ++k) {
        DRect r;
        ASSERT_TRUE(form.GetLabelRect(k, &r));
        // The margins are (2100 - 2 * 910) / 2 = 140 and (2970 - 5 * 550) / 2 = 110. Label 9 is in
        // column 1 and row 4, so it starts at 1050, 2310 and ends at 1960, 2860, which leaves the
        // same margins.
        const double left = 140 + 910 * (k % 2);
        const double top = 110 + 550 * (k / 2);
        EXPECT_NEAR(r.left, left, 1e-9) << k;
        EXPECT_NEAR(r.top, top, 1e-9) << k;
        EXPECT_NEAR(r.right - r.left, 910, 1e-9) << k;
        EXPECT_NEAR(r.bottom - r.top, 550, 1e-9) << k;
    }
}

TEST(PaperDefinitionsShippedTest, DefaultUserSheetsWriteBackUnchanged)
{
    const PaperList papers = LoadShipped(kDefaultUserPaperFile);
    ASSERT_FALSE(papers.empty());
    std::set<std::int32_t> kinds;
    for (const std::unique_ptr<CFormData>& paper : papers) {
        EXPECT_EQ(paper->m_strGroupName, kUserSheetGroup);
        EXPECT_EQ(paper->m_nUnit, FORMUNIT_MM);
        kinds.insert(paper->m_nLayoutKind);
    }
    // Both kinds of label layout must occur, so that the comparison below covers writing fixed and
    // free forms. The papers are not converted first, as that would change the text.
    EXPECT_EQ(kinds, (std::set<std::int32_t>{FORMLAYOUT_FIXED, FORMLAYOUT_FREE}));
    std::string shipped;
    ASSERT_TRUE(platform::ReadWholeFile(DataFile(kDefaultUserPaperFile), shipped));
    EXPECT_EQ(PaperDefinitionText(papers), shipped);
}

} // namespace
