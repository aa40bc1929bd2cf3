/*
 * Checks how the font box builds and answers for its list, using an in-memory font source and a
 * settable recent list instead of the machine's own. Each test starts with twelve loaded faces,
 * sets the recent names, calls FillFonts and reads the rows back through GetItemFaceName. The rows
 * form two groups: a short top group with the requested and recent faces, then the full list, so a
 * face can stand in both. EnumFonts has to run before FillFonts, since filling picks from the
 * faces it loaded.
 */
#include "ui/FontComboBox.h"

#include "platform/fonts/FontSource.h"
#include "support/RecordingAppServices.h"

#include <QAbstractItemView>

#include <gtest/gtest.h>

namespace {

class FakeSource : public platform::FontSource
{
public:
    std::vector<platform::FontFamily> families;
    std::vector<platform::FontFamily> Families() const override { return families; }
};

platform::FontFamily Family(const char* name, bool japanese)
{
    platform::FontFamily f;
    f.names = {{name, "en"}};
    f.scalable = true;
    f.trueType = true;
    f.japanese = japanese;
    return f;
}

class RecentFontServices : public RecordingAppServices
{
public:
    std::vector<std::string> recent;
    std::vector<std::string> GetRecentFonts() const override { return recent; }
};

class FontComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Six Japanese faces and six others: the unfiltered list has 12 rows and either kind
        // filter leaves 6. The expected counts and indexes below depend on this split.
        for (const char* name : {"Jp1", "Jp2", "Jp3", "Jp4", "Jp5", "Jp6"})
            source.families.push_back(Family(name, true));
        for (const char* name : {"Arial", "Courier", "We1", "We2", "We3", "We4"})
            source.families.push_back(Family(name, false));
        ASSERT_TRUE(combo.EnumFonts(source));
    }

    std::vector<std::string> Items() const
    {
        std::vector<std::string> names;
        // Reads through the box's own query, so the result holds both groups in row order.
        // Dereferencing is valid because i stays below count().
        for (int i = 0; i < combo.count(); ++i)
            names.push_back(*combo.GetItemFaceName(i));
        return names;
    }

    FakeSource source;
    RecentFontServices services;
    CFontComboBox combo;
};

TEST_F(FontComboBoxTest, RequestedAndRecentFacesStandOnTopAndAgainInTheFullList)
{
    services.recent = {"Courier", "Jp2", "Gone"};
    // The result counts the full list without the top group: 12 returned, but 12 + 2 = 14 rows in
    // the box. "Gone" is not installed and gets no row, and Jp2, both requested and recent, stands
    // once on top.
    EXPECT_EQ(combo.FillFonts("Jp2", CFontComboBox::kAllFaces, nullptr), 12);
    EXPECT_EQ(combo.GetTopGroupSize(), 2);
    const std::vector<std::string> items = Items();
    ASSERT_EQ(items.size(), 14u);
    const std::vector<std::string> top(items.begin(), items.begin() + 4);
    EXPECT_EQ(top, (std::vector<std::string>{"Jp2", "Courier", "Jp1", "Jp2"}));
    // Japanese faces first, then the others, each group in name order.
    EXPECT_EQ(items[8], "Arial");
    EXPECT_EQ(items.back(), "We4");
    // Courier is also in the full list, at 2 + 6 + 1 = 9, but the search gives the first match, in
    // the top group. The match is case-sensitive.
    EXPECT_EQ(combo.FindFace("Courier"), 1);
    EXPECT_EQ(combo.FindFace("courier"), -1);
}

TEST_F(FontComboBoxTest, TopGroupHoldsTheRequestedFaceAndTheNineNewestRecentFaces)
{
    // The last entry is the newest. We4 takes the first row and the nine newest follow from We2
    // back to Jp2, which pushes out Jp1, the oldest of the ten.
    services.recent = {"Jp1", "Jp2", "Jp3", "Jp4", "Jp5", "Jp6", "Arial", "Courier", "We1", "We2"};
    combo.FillFonts("We4", CFontComboBox::kAllFaces, nullptr);
    EXPECT_EQ(combo.GetTopGroupSize(), 10);
    const std::vector<std::string> items = Items();
    const std::vector<std::string> top(items.begin(), items.begin() + 10);
    EXPECT_EQ(top, (std::vector<std::string>{"We4", "We2", "We1", "Courier", "Arial", "Jp6", "Jp5", "Jp4",
                                             "Jp3", "Jp2"}));
}

TEST_F(FontComboBoxTest, KindAndEnabledListFilterBothGroups)
{
    services.recent = {"Jp1", "Arial", "Jp3"};
    // The kind filter also drops the requested face: Courier is not Japanese, nor is the recent
    // Arial. That leaves Jp3 and Jp1 on top of the six Japanese faces.
    combo.FillFonts("Courier", CFontComboBox::kJapaneseFaces, nullptr);
    EXPECT_EQ(combo.GetTopGroupSize(), 2);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Jp3", "Jp1", "Jp1", "Jp2", "Jp3", "Jp4", "Jp5", "Jp6"}));

    // Jp3 is requested and recent but not enabled, so neither route brings it in. Arial and Jp1
    // remain on top, newest first, above the three enabled faces.
    const std::vector<std::string> enabled{"Jp1", "Arial", "We1"};
    combo.FillFonts("Jp3", CFontComboBox::kAllFaces, &enabled);
    EXPECT_EQ(combo.GetTopGroupSize(), 2);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Arial", "Jp1", "Jp1", "Arial", "We1"}));

    // An empty enabled list is not the same as nullptr: nullptr turns the filter off, while an
    // empty list lets no face through.
    const std::vector<std::string> none;
    combo.FillFonts("Jp3", CFontComboBox::kAllFaces, &none);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetTopGroupSize(), 0);
}

TEST_F(FontComboBoxTest, ItemQueries)
{
    combo.FillFonts(std::nullopt, CFontComboBox::kWesternFaces, nullptr);
    EXPECT_EQ(combo.GetTopGroupSize(), 0);
    ASSERT_EQ(combo.count(), 6);
    EXPECT_FALSE(combo.GetItemFaceName(6));
    EXPECT_FALSE(combo.GetItemFaceName(-1));
    // Index -1 asks GetItemData for the current row, and with no current row it falls back to the
    // first one. GetItemFaceName has no such rule and gives nothing for -1.
    combo.setCurrentIndex(-1);
    EXPECT_STREQ(combo.GetItemData(-1)->logFont.lfFaceName, "Arial");
    combo.setCurrentIndex(2);
    EXPECT_STREQ(combo.GetItemData(-1)->logFont.lfFaceName, "We1");
    EXPECT_EQ(combo.GetItemData(-1)->fontType, CFontComboBox::kTrueTypeFont);
    EXPECT_FALSE(combo.GetItemData(40));
}

TEST_F(FontComboBoxTest, NoInstalledFacesLeavesTheBoxEmpty)
{
    FakeSource empty;
    // Enumerating again replaces the faces loaded in SetUp; otherwise the fill below would still
    // find Jp1.
    EXPECT_FALSE(combo.EnumFonts(empty));
    EXPECT_EQ(combo.FillFonts("Jp1", CFontComboBox::kAllFaces, nullptr), 0);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(FontComboBoxTest, DoubleLineStandsAboveTheFullList)
{
    // One recent face makes row 0 the top group and row 1 the start of the full list, where the
    // line is drawn. Row 3 lies inside the full list and serves as the comparison.
    services.recent = {"Jp1"};
    combo.FillFonts(std::nullopt, CFontComboBox::kAllFaces, nullptr);
    combo.SetPlainDrawing(true);
    combo.SetItemHeight(24);
    combo.resize(200, 24);
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    const QRect separatorItem = view->visualRect(view->model()->index(1, 0));
    const QRect plainItem = view->visualRect(view->model()->index(3, 0));
    EXPECT_EQ(separatorItem.height(), 24);
    const QImage image = view->viewport()->grab().toImage();
    const QColor ink = view->palette().color(QPalette::Text);
    // Samples close to the right edge, so that the ink found there comes from the line and not
    // from a short name such as Jp1.
    const int x = separatorItem.left() + separatorItem.width() - 4;
    // The two strokes are looked for on the first and third pixel rows of the item, inside its 24
    // pixels, so the line adds no height.
    EXPECT_EQ(image.pixelColor(x, separatorItem.top()), ink);
    EXPECT_EQ(image.pixelColor(x, separatorItem.top() + 2), ink);
    EXPECT_NE(image.pixelColor(x, plainItem.top()), ink);
    combo.hidePopup();
}

} // namespace
