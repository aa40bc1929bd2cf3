// The format and text pages: what they write into the working calendar and what they refuse.
#include "calendar/dialogs/SheetTestSupport.h"

#include "calendar/dialogs/CalendarFormat.h"
#include "calendar/dialogs/CalendarPreview.h"
#include "calendar/dialogs/CalendarStyle.h"
#include "ui/ColorButton.h"
#include "ui/DialogIds.h"
#include "ui/SpinButtonCtrl.h"
#include "support/CutTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

// Fixture for the format and text pages. A test assigns setup if it needs a special starting
// calendar, calls Open, then drives the controls and compares them with the working part, which
// the pages write to as the user goes.
class PagesTest : public SheetTest
{
protected:
    // Starts on the format page and turns to another page only when one is asked for. The ASSERT
    // inside leaves Open alone, not the calling test, so a failed page change is reported while
    // the test body still runs on.
    void Open(int page = CCalendarSheet::kFormatPage, bool newCalendar = true)
    {
        sheet = std::make_unique<CCalendarSheet>(QStringLiteral("カレンダー"));
        sheet->m_bNewCalendar = newCalendar ? 1 : 0;
        // The working part is filled before show, so the pages open on these values. Filled later,
        // the controls would still hold the defaults and the corrections made at opening would go
        // untested.
        setup(sheet->WorkingPart());
        sheet->show();
        Process();
        if (page != CCalendarSheet::kFormatPage) {
            ASSERT_TRUE(sheet->SetActivePage(page));
        }
        Process();
    }
    CKxCalendarParts& Part() { return sheet->WorkingPart(); }
    CCalendarFormat& Format() { return sheet->FormatPage(); }
    CCalendarStyle& Style() { return sheet->StylePage(); }
    // Selecting first makes the keys replace the old text. The keys arrive one by one, so the page
    // also sees each partial value: "2010" passes through 2, 20 and 201, which lie outside the
    // year range.
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Does nothing unless a test replaces it, and a replacement has to be in place before Open,
    // which calls it once.
    std::function<void(CKxCalendarParts&)> setup = [](CKxCalendarParts&) {};
    std::unique_ptr<CCalendarSheet> sheet;
};

} // namespace

// Starts in list layout 1 with image backgrounds that this layout does not keep, then switches to
// grid layout 0 and follows what the layout change does to the unit, the lists and the placements.
TEST_F(PagesTest, GridLayoutForcesAMonthAndListLayoutsDropCellImages)
{
    setup = [](CKxCalendarParts& part) {
        part.m_style.layout = 1;
        part.m_style.unit = 3;
        part.m_style.weekdayText.backgroundKind = 3;
        part.m_style.dateText.backgroundKind = 5;
    };
    Open();
    // Opening alone has set kinds 3 and 5 to 0; no control has been touched yet.
    EXPECT_EQ(Part().m_style.weekdayText.backgroundKind, 0);
    EXPECT_EQ(Part().m_style.dateText.backgroundKind, 0);
    EXPECT_EQ(Format().Combo(1002)->count(), 14);
    EXPECT_FALSE(Format().Combo(1004)->isVisible());
    EXPECT_EQ(Format().Item<QLabel>(1854)->text(), QStringLiteral("配置方法"));
    EXPECT_EQ(Format().Item<QLabel>(1818)->text(), QStringLiteral("週分作成する　　"));
    EXPECT_TRUE(Format().Edit(1538)->isEnabled());

    // The grid shows one month, so unit 3 becomes 0 and its list is locked on that entry. The
    // placement list is refilled as well, from 14 entries to 10.
    Format().Combo(1000)->setCurrentIndex(0);
    EXPECT_EQ(Part().m_style.layout, 0);
    EXPECT_EQ(Part().m_style.unit, 0);
    EXPECT_EQ(Format().Combo(1007)->currentText(), QStringLiteral("一ヶ月"));
    EXPECT_FALSE(Format().Combo(1007)->isEnabled());
    EXPECT_EQ(Format().Combo(1002)->count(), 10);
    EXPECT_TRUE(Format().Combo(1004)->isVisible());
    EXPECT_FALSE(Format().Edit(1538)->isEnabled());
    EXPECT_EQ(Format().Item<QLabel>(1818)->text(), QStringLiteral("ヶ月分作成する　"));

    // Back and forth resets both placements to the first entry.
    Format().Combo(1004)->setCurrentIndex(4);
    // Under the grid layout this list writes gridWeekdayPlacement, while list 1004 writes
    // placement. Both get a non-zero value here so that the later reset can be seen.
    Format().Combo(1002)->setCurrentIndex(3);
    EXPECT_EQ(Part().m_style.placement, 4);
    EXPECT_EQ(Part().m_style3.gridWeekdayPlacement, 3);
    Format().Combo(1000)->setCurrentIndex(2);
    Format().Combo(1000)->setCurrentIndex(0);
    EXPECT_EQ(Part().m_style.placement, 0);
    EXPECT_EQ(Part().m_style3.gridWeekdayPlacement, 0);
    EXPECT_EQ(Format().Combo(1002)->currentText(), QStringLiteral("文字のみ"));
}

// Walks the date fields through values in and out of range. A bad value stays in its edit but not
// in the record, and it blocks leaving the page until it is corrected.
TEST_F(PagesTest, DatesAreTakenOnlyInRangeAndTheDayFollowsTheMonth)
{
    setup = [](CKxCalendarParts& part) {
        part.m_style.year = 2004;
        part.m_style.month = 1;
        part.m_style.day = 31;
    };
    Open();
    // 2004 is a leap year, so February ends on the 29th: the spin's upper limit becomes 29 and the
    // stored day 31 is pulled down to it.
    Type(Format().Edit(1537), QStringLiteral("2"));
    EXPECT_EQ(Part().m_style.month, 2);
    EXPECT_EQ(Format().Spin(1740)->GetUpper(), 29);
    EXPECT_EQ(Part().m_style.day, 29);
    // The day is set back to 31 directly in the record. Left at 29 it would be valid in April too,
    // and the cut to 30 would not show.
    Part().m_style.day = 31;
    Type(Format().Edit(1537), QStringLiteral("4"));
    EXPECT_EQ(Part().m_style.day, 30);

    // None of 1, 19, 199 and 1999 lies in 2001 to 2037, so the record keeps 2004 through the whole
    // typing.
    Type(Format().Edit(1536), QStringLiteral("1999"));
    EXPECT_EQ(Part().m_style.year, 2004);
    EXPECT_FALSE(sheet->SetActivePage(CCalendarSheet::kStylePage));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("年は2001～2037,月は1～12で指定してください。"));

    // The year has to be valid again first, or its message would come up in place of the one about
    // the number of months.
    Type(Format().Edit(1536), QStringLiteral("2010"));
    Type(Format().Edit(1539), QStringLiteral("13"));
    EXPECT_FALSE(sheet->SetActivePage(CCalendarSheet::kStylePage));
    EXPECT_EQ(messages.back(), QStringLiteral("カレンダーの作成月数は1～12で指定して下さい。"));
    // 12 is the last accepted count, so the page lets go and the sheet reports 12 calendars.
    Type(Format().Edit(1539), QStringLiteral("12"));
    EXPECT_TRUE(sheet->SetActivePage(CCalendarSheet::kStylePage));
    EXPECT_EQ(sheet->GetCalendarCount(), 12);
}

// Opened for an existing calendar, where Apply is enabled from the start. The five-week check box
// unlocks the split choices, and the pickers then write to m_style5.
TEST_F(PagesTest, FiveWeekOptionsAndTheirPickers)
{
    Open(CCalendarSheet::kFormatPage, false);
    EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
    EXPECT_FALSE(Format().Item<QRadioButton>(1813)->isEnabled());
    Click(Format().Check(1014));
    EXPECT_EQ(Part().m_style3.fiveWeeks, 1);
    EXPECT_EQ(sheet->ChangeNotices(), 1);
    ASSERT_TRUE(Format().Item<QRadioButton>(1813)->isEnabled());
    // A position left over from the other split style would go unnoticed at 0, so 4 is planted
    // first; changing the style has to put it back to 0.
    Part().m_style5.position = 4;
    Click(Format().Item<QRadioButton>(1813));
    EXPECT_EQ(Part().m_style5.splitStyle, 1);
    EXPECT_EQ(Part().m_style5.position, 0);

    // Each picker call records a flag that follows the split style: true while radio 1813 is
    // chosen, false after 1812. Only the second answer, 2, is compared with the record.
    pickedPosition = 9;
    QTest::mouseClick(Format().Item<QPushButton>(1851), Qt::LeftButton);
    Click(Format().Item<QRadioButton>(1812));
    pickedPosition = 2;
    QTest::mouseClick(Format().Item<QPushButton>(1851), Qt::LeftButton);
    ASSERT_EQ(pickerCalls.size(), 2u);
    EXPECT_TRUE(pickerCalls[0]);
    EXPECT_FALSE(pickerCalls[1]);
    EXPECT_EQ(Part().m_style5.position, 2);

    pickedColor = RGB(1, 2, 3);
    QTest::mouseClick(Format().Item<QPushButton>(1852), Qt::LeftButton);
    EXPECT_EQ(Part().m_style5.lineColor, RGB(1, 2, 3));
    Click(Format().Item<QRadioButton>(1845));
    EXPECT_EQ(Part().m_style5.lineWidth, 2);
}

TEST_F(PagesTest, TheFiveWeekRowsHaveTheirCaptionsAndNoCaptionIsCut)
{
    setup = [](CKxCalendarParts& part) {
        part.m_style.layout = 0;
        part.m_style3.fiveWeeks = 1;
    };
    Open();
    ASSERT_NE(Format().Item<QGroupBox>(1846), nullptr);
    // Control id and caption of each row, in UTF-8. The pointer is asserted before use so that a
    // missing label ends the test with its id rather than a crash.
    const std::pair<int, const char*> captions[] = {
        {1847, "文字サイズ"}, {1848, "中心線"}, {1849, "長さ"}, {1850, "太さ"}};
    for (const auto& [id, text] : captions) {
        ASSERT_NE(Format().Item<QLabel>(id), nullptr) << id;
        EXPECT_EQ(Format().Item<QLabel>(id)->text(), QString::fromUtf8(text));
        EXPECT_TRUE(Format().Item<QLabel>(id)->isVisible());
    }
    // This looks at the whole sheet, not just the five-week rows; an empty list means that no text
    // was found cut.
    EXPECT_EQ(cuttexts::CutTexts(*sheet), QStringList());
}

// The sliders count from 100, so a size of 160 stands at 60 and slider value 70 gives 170. A
// stored size of 5 is replaced by 150 on opening, and that correction does not count as a change.
TEST_F(PagesTest, TextPageTakesOldSizesAndSlidersNotifyOnlyOnChange)
{
    setup = [](CKxCalendarParts& part) {
        part.m_style.weekdayText.size = 5;
        part.m_style.dateText.size = 160;
    };
    Open(CCalendarSheet::kStylePage, false);
    EXPECT_EQ(Part().m_style.weekdayText.size, 150);
    EXPECT_EQ(Style().Slider(1721)->value(), 50);
    EXPECT_EQ(Style().Slider(1722)->value(), 60);
    EXPECT_EQ(sheet->ChangeNotices(), 0);
    // Both calls set a value the slider already has. Qt emits valueChanged only for a new value,
    // so the notice count stays at 0.
    Style().Slider(1724)->setValue(Part().m_style3.weekdayRowHeight);
    Style().Slider(1722)->setValue(60);
    EXPECT_EQ(sheet->ChangeNotices(), 0);
    Style().Slider(1722)->setValue(70);
    EXPECT_EQ(Part().m_style.dateText.size, 170);
    EXPECT_EQ(sheet->ChangeNotices(), 1);

    Click(Style().Check(1027));
    EXPECT_EQ(Part().m_style.weekdayText.bold, 1);
    pickedPosition = 8;
    QTest::mouseClick(Style().Item<QPushButton>(1056), Qt::LeftButton);
    EXPECT_EQ(Part().m_style.dateText.position, 8);
    pickedColor = RGB(9, 8, 7);
    QTest::mouseClick(Style().ColorButton(1037), Qt::LeftButton);
    EXPECT_EQ(Part().m_style.dateText.sundayColor, RGB(9, 8, 7));
}

TEST_F(PagesTest, ImageBackgroundsNeedAPictureAndLeaveWithTheLayout)
{
    Open(CCalendarSheet::kStylePage);
    EXPECT_EQ(Style().Combo(1760)->count(), 6);
    EXPECT_FALSE(Style().ColorButton(1773)->isVisible());
    // No picture chosen: the list falls back to "なし".
    Style().Combo(1760)->setCurrentIndex(5);
    EXPECT_EQ(Part().m_style.dateText.backgroundKind, 0);
    EXPECT_EQ(Style().Combo(1760)->currentText(), QStringLiteral("なし"));

    // Kind 2 needs no picture, so it is kept, shows its two colour buttons, and does not stop the
    // page change that follows.
    Style().Combo(1760)->setCurrentIndex(2);
    EXPECT_TRUE(Style().ColorButton(1018)->isVisible());
    EXPECT_TRUE(Style().ColorButton(1019)->isVisible());
    ASSERT_TRUE(sheet->SetActivePage(CCalendarSheet::kFormatPage));
    // The layout is chosen on the other page, so the test goes there and back to see the text
    // page's lists and buttons adapt to it.
    Format().Combo(1000)->setCurrentIndex(1);
    ASSERT_TRUE(sheet->SetActivePage(CCalendarSheet::kStylePage));
    EXPECT_EQ(Style().Combo(1760)->count(), 5);
    EXPECT_EQ(Style().Combo(1759)->count(), 3);
    EXPECT_TRUE(Style().ColorButton(1773)->isVisible());
}

// Render has to ignore the part's transparency for the picture and still leave the stored value of
// 70 untouched.
TEST_F(PagesTest, PreviewsDrawOpaqueWhateverThePartsTransparency)
{
    Open();
    Part().SetTransparency(70);
    const QImage image = Format().Preview()->Render();
    EXPECT_EQ(Part().GetTransparency(), 70);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    // The calendar lies inside the white ground, 11 pixels in.
    bool drawn = false;
    // Both loop conditions test drawn, so the scan ends at the first pixel that is not white.
    for (int y = 11; y < image.height() - 11 && !drawn; ++y) {
        for (int x = 11; x < image.width() - 11 && !drawn; ++x)
            drawn = image.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_TRUE(drawn);
}
