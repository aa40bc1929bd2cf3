// The pages of the text sheet: the rules each one keeps while the user edits.
#include "FontSheetTestSupport.h"

#include "platform/cp932/Cp932.h"
#include "text/EnabledFontFile.h"
#include "calendar/PondrelYearParts.h"
#include "ui/ColorButton.h"
#include "ui/IconButton.h"
#include "ui/DialogIds.h"
#include "ui/FontColorPage.h"
#include "ui/FontComboBox.h"
#include "ui/FontHenkeiPage.h"
#include "ui/FontInputPage.h"
#include "ui/FontOutlinePage.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontShadowPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Lets two face lists be compared as sets with duplicates, where their order is not part of the
// rule.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class FontSheetPagesTest : public ::testing::Test, public FontSheetFixture
{
protected:
    // Replaces the previous sheet, so page references taken from an earlier Open are dead once
    // this returns. The records are arranged before show(), because the pages take their starting
    // values from them.
    CFontSheet& Open(int page = 0)
    {
        sheet = MakeSheet();
        arrange(*sheet);
        sheet->show();
        EXPECT_TRUE(sheet->SetActivePage(page));
        return *sheet;
    }
    // Stays in force for later Opens in the same test until it is assigned again.
    std::function<void(CFontSheet&)> arrange = [](CFontSheet&) {};
    std::unique_ptr<CFontSheet> sheet;
};

} // namespace

TEST_F(FontSheetPagesTest, TextModeThreeKeepsTheTextHorizontal)
{
    // The frame asks for direction 0 while text mode 3 forbids it. The page shows the other choice
    // at once, and OK writes direction 1 although the user touched nothing.
    arrange = [](CFontSheet& s) {
        s.m_frame.direction = 0;
        s.m_layout.textMode = 3;
    };
    CFontStylePage& page = Open(1).StylePage();
    EXPECT_FALSE(page.Radio(1010)->isEnabled());
    EXPECT_TRUE(page.Radio(1011)->isChecked());
    EXPECT_FALSE(page.Check(1083)->isEnabled());
    sheet->SendCommand(IDOK);
    EXPECT_EQ(sheet->m_frame.direction, 1);
}

TEST_F(FontSheetPagesTest, AStoredWidthModeOutsideItsChoicesIsShownAsStandardAndKept)
{
    // 7 matches none of the width radios, so 1644 stands in for it on screen. Since the user makes
    // no choice, OK must hand back the 7 and not the value behind the radio shown.
    arrange = [](CFontSheet& s) { s.m_style.glyphShape = 7; };
    CFontStylePage& page = Open(1).StylePage();
    EXPECT_TRUE(page.Radio(1644)->isChecked());
    sheet->SendCommand(IDOK);
    EXPECT_EQ(sheet->m_style.glyphShape, 7);
}

TEST_F(FontSheetPagesTest, EnabledFacesFileFirstRunMissingAndDamaged)
{
    const std::string path = EnabledFontFile::PathIn(services.workFolder);
    const std::vector<std::string> all = EnabledFontFile::AllFaces(services.fonts);
    {
        // The first opening finds no list to restrict it, enables every face and writes the file
        // itself. The Load after the block reads what the sheet left on disk.
        CFontStylePage& page = Open(1).StylePage();
        EXPECT_EQ(Sorted(page.m_enabledFonts), Sorted(all));
        EXPECT_EQ(platform::AppProfile().GetProfileInt("Config", "Working", 0), 1);
        sheet.reset();
    }
    std::vector<std::string> stored;
    ASSERT_EQ(EnabledFontFile::Load(path, services.fonts, stored), EnabledFontFile::Result::Loaded);
    EXPECT_EQ(Sorted(stored), Sorted(all));

    // Only the enabled faces are offered.
    ASSERT_TRUE(EnabledFontFile::Save(path, {"ipagothic"}));
    EXPECT_EQ(Open(1).StylePage().m_enabledFonts, std::vector<std::string>{"ipagothic"});
    sheet.reset();

    // A missing file is handled like a first run: all faces are enabled again and the file is
    // written anew.
    QFile::remove(QString::fromStdString(path));
    EXPECT_EQ(Sorted(Open(1).StylePage().m_enabledFonts), Sorted(all));
    sheet.reset();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The intact contents are kept in memory, because each round below overwrites the file and the
    // sheet then repairs it.
    const QByteArray whole = file.readAll();
    file.close();
    // The cuts run from an empty file to one that lacks just its last byte, so a loss at either
    // end has to be noticed.
    for (int cut : {0, 3, 4, 7, static_cast<int>(whole.size()) - 1}) {
        // Reset in every round; otherwise the 2 written by the previous round's recovery would
        // satisfy the check below.
        platform::AppProfile().WriteProfileInt("Config", "FontType", 0);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(cut));
        file.close();
        messages.clear();
        CFontStylePage& page = Open(1).StylePage();
        ASSERT_EQ(messages.size(), 1u) << cut;
        EXPECT_EQ(messages[0], QStringLiteral("フォント名ファイルの読み込みに失敗しました。"
                                              "全てのフォントを使用するようにして、続行します。"));
        EXPECT_EQ(page.m_nFontType, 2);
        EXPECT_EQ(platform::AppProfile().GetProfileInt("Config", "FontType", 0), 2);
        sheet.reset();
        // Recovery reaches the disk as well: the file loads again with every face, so the next
        // opening would not complain a second time.
        ASSERT_EQ(EnabledFontFile::Load(path, services.fonts, stored), EnabledFontFile::Result::Loaded)
            << cut;
        EXPECT_EQ(Sorted(stored), Sorted(all));
    }
}

TEST_F(FontSheetPagesTest, OutlineListRules)
{
    // Each ring gets its own red value, 0 to 3, so a copied entry shows which ring it came from:
    // RGB(3, 0, 0) can only be entry 4.
    arrange = [](CFontSheet& s) {
        s.m_style.ringFlags = 1;
        s.m_style.ringCount = 4;
        for (int i = 0; i < 4; ++i) {
            s.m_style.rings[i].width = static_cast<std::int16_t>(100 + 10 * i);
            s.m_style.rings[i].color = RGB(i, 0, 0);
        }
    };
    CFontOutlinePage& page = Open(4).OutlinePage();
    EXPECT_EQ(page.Mode(), 0);
    // "追加" after entry 2 of 4 copies entry 4 and selects it.
    page.RingList()->setCurrentRow(1);
    QTest::mouseClick(page.Button(1195), Qt::LeftButton);
    EXPECT_EQ(page.RingCount(), 5);
    EXPECT_EQ(page.Selection(), 4);
    EXPECT_EQ(page.m_style.rings[4].color, RGB(3, 0, 0));
    // Deleting the last selects the new last.
    QTest::mouseClick(page.Button(1141), Qt::LeftButton);
    EXPECT_EQ(page.RingCount(), 4);
    EXPECT_EQ(page.Selection(), 3);
    // Ten rings are the limit. The add button goes grey there, which is why the loop stops on the
    // count and not on a click that does nothing.
    while (page.RingCount() < 10)
        QTest::mouseClick(page.Button(1195), Qt::LeftButton);
    EXPECT_FALSE(page.Button(1195)->isEnabled());
    {
        // Clearing the list asks first; the scoped opener answers yes for this block. One ring is
        // left over, and both delete buttons go grey so that the list can't become empty.
        DialogOpeners::ScopedQuestionOpener yes([](QWidget*, const QString&) { return true; });
        QTest::mouseClick(page.Button(1142), Qt::LeftButton);
    }
    EXPECT_EQ(page.RingCount(), 1);
    EXPECT_FALSE(page.Button(1141)->isEnabled());
    EXPECT_FALSE(page.Button(1142)->isEnabled());
    // The single centred outline never shows less than 1 %.
    page.m_style.outlineWidth = 5;
    page.ModeRadio(1)->click();
    EXPECT_EQ(page.WidthEdit()->text(), QStringLiteral("1"));
}

TEST_F(FontSheetPagesTest, DamagedRingCountsAndJoinsOpenSafely)
{
    // One count below and one above the list's range of 1 to 10: 0 is shown as one row and 50 as
    // ten. Join 9 matches none of the three buttons, so none is chosen.
    for (WORD count : {WORD{0}, WORD{50}}) {
        arrange = [count](CFontSheet& s) {
            s.m_style.ringFlags = 1;
            s.m_style.ringCount = count;
            s.m_style.ringJoin = 9;
        };
        CFontOutlinePage& page = Open(4).OutlinePage();
        EXPECT_EQ(page.RingList()->count(), count == 0 ? 1 : 10);
        for (int join = 0; join < 3; ++join)
            EXPECT_FALSE(page.JoinButton(join)->IsChosen());
        sheet->SendCommand(IDOK);
        // The limits apply to the display. Unedited values go back as they came, even those the
        // page can't show.
        EXPECT_EQ(sheet->m_style.ringCount, count);
        EXPECT_EQ(sheet->m_style.ringJoin, 9);
    }
}

TEST_F(FontSheetPagesTest, ShadowOffsets)
{
    CFontShadowPage& page = Open(3).ShadowPage();
    // Turning the shadow on while both offsets are zero gives each a starting value of 7; a shadow
    // without an offset counts as no shadow, as the end of this test shows.
    ClickBox(page.ShadowCheck());
    EXPECT_EQ(page.OffsetEdit(false)->text(), QStringLiteral("7"));
    EXPECT_EQ(page.OffsetEdit(true)->text(), QStringLiteral("7"));
    EXPECT_EQ(page.m_style.shadowOffsetY, 7);
    // 60 is out of range, so the slider and the record both stay at the last accepted value, 7.
    // The argument false selects the X offset and true the Y offset.
    page.OffsetEdit(false)->setText(QStringLiteral("60"));
    EXPECT_EQ(page.OffsetSlider(false)->value(), 7);
    EXPECT_EQ(page.m_style.shadowOffsetX, 7);
    page.OffsetEdit(false)->setText(QStringLiteral("0"));
    page.OffsetEdit(true)->setText(QStringLiteral("0"));
    // Leaving the page is what settles it: with both offsets at 0 the shadow is switched off, both
    // in the box and in the record.
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_FALSE(page.ShadowCheck()->isChecked());
    EXPECT_EQ(page.m_style.shadowOn, 0);
}

TEST_F(FontSheetPagesTest, ColourPageKindsColoursAndImages)
{
    arrange = [](CFontSheet& s) {
        s.m_style.faceFill.kind = 0;
        s.m_style.faceFill.color = RGB(10, 20, 30);
        s.m_style.faceFill.backColor = RGB(40, 50, 60);
    };
    CFontColorPage& page = Open(2).ColorPage();
    EXPECT_TRUE(page.Panel()->Radio(0)->isChecked());
    // Pattern swaps which button shows which colour; the record keeps both.
    ClickBox(page.Panel()->Radio(0));
    ClickBox(page.Panel()->Radio(3));
    EXPECT_EQ(page.Panel()->FaceButton()->GetColor(), RGB(40, 50, 60));
    EXPECT_EQ(page.Fill().color, RGB(10, 20, 30));
    EXPECT_EQ(page.Fill().backColor, RGB(40, 50, 60));

    // A second picture lets go of the first.
    auto* first = new CKxImageItem;
    // One use is for the page and one for the test. The page takes over the use it is handed
    // without adding another, so dropping the picture brings the count from 2 to 1, and the test
    // can still read the object before releasing its own use.
    first->m_useCount = 2;
    std::vector<CKxImageItem*> offered{first, new CKxImageItem};
    std::vector<int> contents;
    // Hands out the offered pictures in order, one a click, so the two clicks below use up the
    // list. The content flag of each call is recorded for the check that follows.
    DialogOpeners::ScopedImageChooserOpener chooser(
        [&offered, &contents](QWidget*, int content, CKxImageItem** item) {
            contents.push_back(content);
            *item = offered.front();
            offered.erase(offered.begin());
            return true;
        });
    ClickBox(page.Panel()->Radio(1));
    emit page.Panel()->ImageButton()->clicked();
    EXPECT_EQ(page.m_image.get(), first);
    emit page.Panel()->ImageButton()->clicked();
    EXPECT_EQ(first->m_useCount, 1);
    CKxImageItem::Release(first);
    // The chooser is asked with the background flag, as the figure fills ask it.
    EXPECT_EQ(contents, (std::vector<int>{1, 1}));
    sheet->SendCommand(IDOK);
    // An image fill is stored as kind 4, although it is the panel's Radio(1). The picture itself
    // travels beside the record, through GetFillImages.
    EXPECT_EQ(sheet->m_style.faceFill.kind, 4);
    EXPECT_EQ(sheet->m_style.faceFill.imageItem, 1u);
    EXPECT_NE(sheet->GetFillImages().face, nullptr);
}

TEST_F(FontSheetPagesTest, ColourPageKindZeroIsWrittenAsColour)
{
    // Kind 0 is shown as plain colour but is not kept: opening the page and pressing OK is enough
    // to turn it into 1.
    arrange = [](CFontSheet& s) { s.m_style.faceFill.kind = 0; };
    Open(2);
    sheet->SendCommand(IDOK);
    EXPECT_EQ(sheet->m_style.faceFill.kind, 1);
}

TEST_F(FontSheetPagesTest, TransformFamiliesAndGrid)
{
    // Text mode 2 opens as family 1, and 60 is the last pattern, so its cell lies in the grid's
    // last row.
    arrange = [](CFontSheet& s) {
        s.m_layout.textMode = 2;
        s.m_layout.deformPattern = 60;
        s.m_layout.deformAmount = 40;
        s.m_frame.direction = 0;
    };
    CFontHenkeiPage& page = Open(5).HenkeiPage();
    EXPECT_EQ(page.m_nFamily, 1);
    EXPECT_FALSE(page.FamilyRadio(2)->isEnabled());
    EXPECT_GE(page.VisibleRows(), 1);
    // The last row holds pattern 60 and two empty cells.
    page.GridBar()->setValue(page.GridBar()->maximum());
    // With three cells to a row, pattern 60 is in row 60 / 3 = 20, column 0. Subtracting the first
    // visible row turns that into a row on screen. Columns 1 and 2 there are empty, and a click on
    // them must leave the selection alone.
    const int lastRow = 20 - page.FirstRow();
    ASSERT_LT(lastRow, page.VisibleRows());
    for (int column : {1, 2}) {
        QTest::mouseClick(&page, Qt::LeftButton, {}, page.CellRect(column, lastRow).center());
        EXPECT_EQ(page.SelectedPattern(), 60);
    }
    QTest::mouseClick(&page, Qt::LeftButton, {}, page.CellRect(0, 0).center());
    // After scrolling, the top left cell stands for the first visible row times three, not for
    // pattern 0.
    EXPECT_EQ(page.SelectedPattern(), page.FirstRow() * 3);
    // Family 0 means no transformation: the mode becomes 0 and the pattern -1, while the amount of
    // 40 survives for a later choice.
    ClickBox(page.FamilyRadio(0));
    ASSERT_TRUE(sheet->SetActivePage(0));
    sheet->SendCommand(IDOK);
    EXPECT_EQ(sheet->m_layout.textMode, 0);
    EXPECT_EQ(sheet->m_layout.deformPattern, -1);
    EXPECT_EQ(sheet->m_layout.deformAmount, 40);

    // Text mode 1 can't be combined with a transformation family, so the page locks all three
    // radios. This Open also destroys the sheet that `page` belonged to.
    arrange = [](CFontSheet& s) { s.m_layout.textMode = 1; };
    CFontHenkeiPage& arc = Open(5).HenkeiPage();
    for (int family = 0; family < 3; ++family)
        EXPECT_FALSE(arc.FamilyRadio(family)->isEnabled());
}

TEST_F(FontSheetPagesTest, InputPageNumbersAndLimits)
{
    // Fixes the page's idea of today, because a number of -1 asks for the current year or month.
    // Without it the expected 2015 and March would depend on the day of the run.
    CFontInputPage::s_today = [] { return QDate(2015, 3, 14); };
    arrange = [](CFontSheet& s) {
        s.m_nPartKind = 1;
        s.m_nNumber = -1;
    };
    CFontInputPage& year = Open().InputPage();
    EXPECT_EQ(year.m_nNumber, 2015);
    EXPECT_EQ(year.GetText(), CPondrelYearParts::FormatYear(0, 2015));
    EXPECT_EQ(year.YearEdit()->text(), QStringLiteral("2015"));
    // The era year is counted from the year before the era began: 2015 - 1988 = 27 and, after the
    // edit below, 2026 - 2018 = 8. Typing a year rebuilds the list's texts at once.
    EXPECT_EQ(year.FormatList()->item(6)->text(), QStringLiteral("平成27年"));
    year.YearEdit()->setText(QStringLiteral("2026"));
    EXPECT_EQ(year.FormatList()->item(6)->text(), QStringLiteral("令和8年"));
    EXPECT_EQ(year.FormatList()->item(8)->text(), QStringLiteral("令和8年・午年"));

    arrange = [](CFontSheet& s) {
        s.m_nPartKind = 2;
        s.m_nNumber = -1;
    };
    CFontInputPage& month = Open().InputPage();
    // Button ids start at 0, so March is button 2.
    EXPECT_TRUE(month.MonthButtons()->button(2)->isChecked());
    EXPECT_EQ(month.MonthButtons()->button(2)->text(), QStringLiteral("３月"));
    // The hook is static and outlives the fixture, so the real date has to be put back for the
    // tests that run later.
    CFontInputPage::s_today = [] { return QDate::currentDate(); };

    arrange = [](CFontSheet&) {};
    CFontInputPage& text = Open().InputPage();
    // A cut at 2,048 bytes never splits a character: one more full-width character is left out.
    text.TextEdit()->setPlainText(QStringLiteral("a") + QString(1300, QChar(0x3042)));
    EXPECT_EQ(text.m_strStored.size(), 2047u);
    EXPECT_EQ(platform::ToUnicode(text.m_strStored), QStringLiteral("a") + QString(1023, QChar(0x3042)));
    messages.clear();
    // The stored copy would fit, yet OK still refuses: it warns once and stays open, so the user
    // doesn't lose the end of the text unnoticed.
    sheet->SendCommand(IDOK);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(sheet->isVisible());
    // Line breaks go back as CR LF.
    text.TextEdit()->setPlainText(QStringLiteral("1\n2"));
    sheet->SendCommand(IDOK);
    EXPECT_EQ(sheet->m_strText, "1\r\n2");
}
