// The sheet operations of the store: names proposed, and the current sheet after each change.
#include "document/SheetStore.h"

#include "PondrelDocTestSupport.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace doctest;

// A digit typed straight after \xC4 in the literal would be read as part of the hex escape, so
// numbers are appended with + instead.
const std::string kSheet = "\xBC\xB0\xC4"; // "ｼｰﾄ"

TEST(MakeNewSheetName, TakesTheSmallestFreeNumberOfNamesOfTheBaseAndDigits)
{
    struct Case
    {
        std::vector<std::string> names;
        std::string expected;
    };
    // With 1, 3 and x taken, the gap at 2 is filled instead of going on to 4. In the last row a
    // letter after the digit, a space before it or another base all leave 1 free.
    const Case cases[] = {
        {{}, kSheet + "1"},
        {{kSheet + "1", kSheet + "3", kSheet + "x"}, kSheet + "2"},
        // The base alone counts as 0 and blocks nothing.
        {{kSheet}, kSheet + "1"},
        {{kSheet + "1", kSheet + "2", kSheet + "02"}, kSheet + "3"},
        // Numbers past 50 and long digit runs are not counted.
        {{kSheet + "1", kSheet + "51", kSheet + "99999999999999"}, kSheet + "2"},
        {{"A1", kSheet + "1a", kSheet + " 1"}, kSheet + "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetStore::MakeNewSheetName(kSheet, c.names), c.expected);
}

// Three sheets named a, b and c, sheet i holding i + 1 parts on its one page; a is current.
class SheetCommandsTest : public DocumentTest
{
protected:
    // The test framework calls this once and the table test calls it again for each case, so it
    // has to rebuild everything: the store is emptied and the new document supplies the one sheet
    // that becomes a.
    void SetUp() override
    {
        DocumentTest::SetUp();
        app.sheets.Clear();
        NewDocumentPaper paper{PlainForm(), 1, 1};
        app.newDocumentPaper = &paper;
        ASSERT_TRUE(doc.OnNewDocument());
        // The paper is local to this method, so the pointer must not outlast it.
        app.newDocumentPaper = nullptr;
        sheets().RenameCurrentSheet("a");
        AddParts(1);
        // InsertSheet makes the new sheet current, so each AddParts call fills the sheet named
        // just before it.
        sheets().InsertSheet(1, "b");
        AddParts(2);
        sheets().InsertSheet(2, "c");
        AddParts(3);
        ASSERT_TRUE(sheets().SwitchToSheet(0, false));
        // Cleared last, so that a later IsModified tells of the operation under test and not of
        // this setup.
        doc.SetModifiedFlag(false);
    }

    SheetStore& sheets() { return app.sheets; }
    void AddParts(int n)
    {
        for (int i = 0; i < n; ++i)
            doc.GetPage(0)->AddPart(Rect(10.0 * i, 0, 10.0 * i + 50, 40));
    }

    // The sheets' names, and the current one told by the parts in the document.
    std::vector<std::string> Names() const { return app.sheets.GetSheetNames(); }
    // The counts 1, 2 and 3 tell a, b and c apart, and a freshly inserted sheet has 0.
    std::size_t DocumentParts() const { return doc.GetPage(0)->GetParts().size(); }

    // The document, the current number and the selected index name the same sheet.
    void ExpectConsistent(const std::string& currentName, std::size_t parts)
    {
        // The current number counts from 1 and the selected index from 0.
        const int index = sheets().GetCurrentSheet() - 1;
        EXPECT_EQ(sheets().GetSelectedSheetIndex(), index);
        EXPECT_EQ(sheets().GetSheetName(index), currentName);
        EXPECT_EQ(DocumentParts(), parts);
        EXPECT_TRUE(doc.IsModified());
    }

    CPondrelDoc doc;
};

TEST_F(SheetCommandsTest, EachOperationLeavesTheDocumentOnTheSheetItNames)
{
    struct Case
    {
        const char* what;
        std::function<void(SheetStore&)> run;
        std::vector<std::string> names;
        std::string current;
        std::size_t parts;
    };
    // Copying puts a copy of the current sheet a at index 2, hence one part. Deleting a selects
    // its follower b, deleting the last sheet falls back to the one before it, and a move target
    // past the end, such as 9, ends at the last place.
    const Case cases[] = {
        {"add at the end", [](SheetStore& s) { s.InsertSheet(3, "d"); }, {"a", "b", "c", "d"}, "d", 0},
        {"add in front", [](SheetStore& s) { s.InsertSheet(0, "d"); }, {"d", "a", "b", "c"}, "d", 0},
        {"copy after", [](SheetStore& s) { s.CopySheet(2, "a2"); }, {"a", "b", "a2", "c"}, "a2", 1},
        {"delete the first", [](SheetStore& s) { s.DeleteCurrentSheet(); }, {"b", "c"}, "b", 2},
        {"delete the last",
         [](SheetStore& s) {
             s.SwitchToSheet(2, false);
             s.DeleteCurrentSheet();
         },
         {"a", "b"},
         "b",
         2},
        {"move to the back", [](SheetStore& s) { s.MoveCurrentSheet(2); }, {"b", "c", "a"}, "a", 1},
        {"move past the end", [](SheetStore& s) { s.MoveCurrentSheet(9); }, {"b", "c", "a"}, "a", 1},
        {"move to the front",
         [](SheetStore& s) {
             s.SwitchToSheet(2, false);
             s.MoveCurrentSheet(0);
         },
         {"c", "a", "b"},
         "c",
         3},
        {"rename", [](SheetStore& s) { s.RenameCurrentSheet("z"); }, {"z", "b", "c"}, "z", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.run(sheets());
        EXPECT_EQ(Names(), c.names);
        ExpectConsistent(c.current, c.parts);

        // Saved and read again, every sheet keeps its name and its parts.
        std::vector<std::size_t> partsBefore;
        // The counts below come from the sheet records, while the current sheet's parts are in the
        // document, so its record is brought up to date first.
        sheets().GetCurrentSheetRecord()->SaveFromDocument();
        for (int i = 0; i < sheets().GetSheetCount(); ++i)
            partsBefore.push_back(sheets().GetSheet(i)->GetPage(0)->GetParts().size());
        platform::Archive out;
        doc.Serialize(out);
        // With the store emptied, the names and counts compared below can only come from the
        // archive.
        sheets().Clear();
        platform::Archive in(out.bytes());
        doc.Serialize(in);
        EXPECT_EQ(Names(), c.names);
        std::vector<std::size_t> partsAfter;
        for (int i = 0; i < sheets().GetSheetCount(); ++i)
            partsAfter.push_back(sheets().GetSheet(i)->GetPage(0)->GetParts().size());
        // Compared in sheet order: after deleting a, both lists are 2, 3.
        EXPECT_EQ(partsAfter, partsBefore);
    }
}

TEST_F(SheetCommandsTest, DeletingMovingOrRenamingNothingChangesNothing)
{
    EXPECT_FALSE(sheets().MoveCurrentSheet(0));
    EXPECT_FALSE(doc.IsModified());
    sheets().RenameCurrentSheet("a");
    EXPECT_FALSE(doc.IsModified());
    // Removes a and then b, which leaves c with its 3 parts; the third call is refused because one
    // sheet has to remain.
    sheets().DeleteCurrentSheet();
    sheets().DeleteCurrentSheet();
    EXPECT_FALSE(sheets().DeleteCurrentSheet());
    ASSERT_EQ(sheets().GetSheetCount(), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"c"});
    EXPECT_EQ(DocumentParts(), 3u);
}

} // namespace
