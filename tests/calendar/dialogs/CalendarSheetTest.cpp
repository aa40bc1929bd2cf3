// The calendar sheet: defaults in the profile, the two roads, OK's checks and the restore after Apply.
#include "calendar/dialogs/SheetTestSupport.h"

#include "calendar/CellImageItem.h"
#include "calendar/dialogs/CalendarFormat.h"
#include "calendar/dialogs/CalendarOption.h"
#include "calendar/dialogs/CalendarPaintPage.h"
#include "calendar/dialogs/CalendarStyle.h"
#include "image/DIB.h"
#include "ui/DialogIds.h"
#include "ui/PositionPage.h"

#include "MarkPackage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstring>

namespace {

// Makes a CDIB from a QImage by way of a global memory block holding the packed bitmap. The block
// is not freed here after it has been handed to Attach.
std::unique_ptr<CDIB> DibOf(const QImage& picture)
{
    const std::string packed = markpackage::PackBitmap(picture);
    platform::HGLOBAL block = platform::GlobalAlloc(packed.size());
    std::memcpy(platform::GlobalLock(block), packed.data(), packed.size());
    // The lock is needed only for the copy and is given up before the block is handed on.
    platform::GlobalUnlock(block);
    auto dib = std::make_unique<CDIB>();
    // Attach answers 0 on success. This has to be EXPECT, because ASSERT returns without a value
    // and does not compile in a function that returns one.
    EXPECT_EQ(dib->Attach(block), 0);
    return dib;
}

// A 4 by 4 red picture, enough for tests that care whether an image is present and not what it
// shows. The caller owns the result.
std::unique_ptr<CCellImageItem> SmallCellImage()
{
    auto image = std::make_unique<CCellImageItem>();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image->SetBitmap(DibOf(picture));
    image->SetKind(CCellImageItem::kBitmap);
    return image;
}

} // namespace

using CalendarSheetDefaults = SheetTest;

// Saves and loads the defaults through the application profile, first with proper records and then
// with values of the wrong length.
TEST_F(CalendarSheetDefaults, SaveWritesEachRecordAtItsSizeAndLoadTakesOnlyWholeRecords)
{
    {
        // The sheet lives only in this block, so what is checked afterwards can come from the
        // profile alone.
        CCalendarSheet sheet(QStringLiteral("カレンダー"));
        sheet.WorkingPart().m_style.year = 2015;
        sheet.WorkingPart().m_nImageType = 1;
        sheet.SaveDefaults();
    }
    platform::Profile& profile = platform::AppProfile();
    // These byte counts are part of the stored format. A field added to one of the records changes
    // its size and shows up here.
    const std::pair<const char*, std::size_t> sizes[] = {{"Style", 344},  {"Fill", 136},  {"Style2", 108},
                                                         {"Style3", 308}, {"Style5", 28}, {"Style6", 140}};
    for (const auto& [name, size] : sizes) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(profile.GetProfileBinary("CalenderParts", name, bytes)) << name;
        EXPECT_EQ(bytes.size(), size) << name;
    }
    EXPECT_EQ(profile.GetProfileInt("CalenderParts", "ImageType", 0), 1);

    // A longer value gives its first bytes; a shorter one is passed over.
    CALENDAR_STYLE longer = DefaultCalendarStyle(2020, 7);
    // The first bytes are a real style for July 2020 and the rest is filler up to 400, more than
    // the 344 a style takes. Loading must use the front part and ignore the filler.
    std::vector<std::uint8_t> bytes(400, 0xEE);
    std::memcpy(bytes.data(), &longer, sizeof longer);
    profile.WriteProfileBinary("CalenderParts", "Style", bytes.data(), bytes.size());
    std::vector<std::uint8_t> shorter(200, 0x11);
    // Half of 200 is 100 bytes, short of the 108 that Style2 needs, so the record in the sheet has
    // to stay as it was.
    profile.WriteProfileBinary("CalenderParts", "Style2", shorter.data(), shorter.size() / 2);
    // With the value gone, loading falls back to image type 3, not to the 1 saved above.
    profile.DeleteProfileValue("CalenderParts", "ImageType");
    CCalendarSheet sheet(QStringLiteral("カレンダー"));
    const CALENDAR_STYLE2 before = sheet.WorkingPart().m_style2;
    sheet.LoadDefaults();
    EXPECT_EQ(sheet.WorkingPart().m_style.year, 2020);
    EXPECT_EQ(sheet.WorkingPart().m_style.month, 7);
    EXPECT_EQ(std::memcmp(&sheet.WorkingPart().m_style2, &before, sizeof before), 0);
    EXPECT_EQ(sheet.WorkingPart().m_nImageType, 3);
}

// The button has to collect what stands on the pages before storing; the sheet is not closed with
// OK or Apply first.
TEST_F(CalendarSheetDefaults, TheDefaultButtonStoresWhatThePagesShow)
{
    CCalendarSheet sheet(QStringLiteral("カレンダー"));
    sheet.m_bNewCalendar = 1;
    sheet.show();
    Process();
    QLineEdit* year = sheet.FormatPage().Edit(1536);
    year->selectAll();
    QTest::keyClicks(year, QStringLiteral("2030"));
    QTest::mouseClick(sheet.DefaultButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("現在の設定をデフォルトとして登録しました"));
    CALENDAR_STYLE stored{};
    ASSERT_TRUE(platform::AppProfile().GetProfileRecord("CalenderParts", "Style", stored));
    EXPECT_EQ(stored.year, 2030);
    // Left of OK by the distance from OK to Cancel.
    const int step = sheet.CancelButton()->geometry().left() - sheet.OkButton()->geometry().left();
    EXPECT_EQ(sheet.DefaultButton()->geometry().left(), sheet.OkButton()->geometry().left() - step);
}

// Fixture for the insert road and the properties road. The part stands for the one in the drawing:
// the sheet edits a working copy, and tests compare the part after Apply, OK or Cancel.
class CalendarSheetRoads : public SheetTest
{
protected:
    // The starting values differ from the ones the tests set later, so a restore can be told from
    // a change that was not made.
    void SetUp() override
    {
        SheetTest::SetUp();
        part.SetSize(800.0, 600.0, nullptr);
        part.Move(100.0, 200.0);
        part.SetAngle(30.0);
        part.m_style.year = 2010;
        part.m_style.month = 4;
        part.m_style5.textSize = 1;
        part.m_style6.showMoonAge = 0;
    }
    // The properties road: the position page after the four pages; the setter moves to the typed
    // millimetres.
    void OpenProperties(CCalendarSheet& sheet)
    {
        // The page holds millimetres and the part tenths of them, so these texts describe the part
        // as SetUp left it: 10.0 is 100 and 80.0 is 800.
        positionPage.m_strLeft = QStringLiteral("10.0");
        positionPage.m_strTop = QStringLiteral("20.0");
        positionPage.m_strWidth = QStringLiteral("80.0");
        positionPage.m_strHeight = QStringLiteral("60.0");
        positionPage.m_strAngle = CPositionPage::AngleText(part.GetAngle());
        sheet.AddPage(&positionPage);
        // The edited part and its position page are made known and the values loaded before show,
        // so the sheet opens on this part's settings.
        sheet.SetEditedPart(
            nullptr, &part, &positionPage, [](CKxParts& p, const QString& left, const QString& top) {
                // Move takes a distance, so the present corner is taken off the target. With 30.0
                // typed and the corner at 100, the part moves by 300 - 100 = 200.
                const DPoint* corner = p.GetStoredPoints();
                p.Move(left.toDouble() * 10.0 - corner[0].x, top.toDouble() * 10.0 - corner[0].y);
            });
        sheet.LoadFromParts(part);
        sheet.show();
        Process();
    }
    void TypeYear(CCalendarSheet& sheet, const QString& text)
    {
        QLineEdit* year = sheet.FormatPage().Edit(1536);
        year->selectAll();
        QTest::keyClicks(year, text);
    }

    CKxCalendarParts part;
    CPositionPage positionPage;
};

// A calendar that is yet to be inserted has no part to apply to, so Apply stays off even after
// changes, and cancelling brings up no message.
TEST_F(CalendarSheetRoads, InsertRoadKeepsApplyOffAndCancelChangesNothing)
{
    CCalendarSheet sheet(QStringLiteral("カレンダー"));
    sheet.m_bNewCalendar = 1;
    sheet.show();
    Process();
    QPushButton* apply = sheet.ApplyButton();
    EXPECT_FALSE(apply->isEnabled());
    TypeYear(sheet, QStringLiteral("2031"));
    Click(sheet.FormatPage().Check(1013));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(sheet.WorkingPart().m_style.year, 2031);
    EXPECT_TRUE(sheet.FormatPage().Edit(1539)->isVisible());
    sheet.reject();
    EXPECT_TRUE(messages.empty());
}

// Applies twice with different changes and then cancels. The part must return to its state before
// the first Apply, not to the one between the two.
TEST_F(CalendarSheetRoads, ApplyThenMoreChangesThenCancelPutsEverythingBack)
{
    // The points are copied because GetStoredPoints returns a pointer into the part, whose points
    // change on Apply.
    const DPoint corners[2] = {part.GetStoredPoints()[0], part.GetStoredPoints()[1]};
    CKxCalendarParts original(part);
    {
        CCalendarSheet sheet(QStringLiteral("カレンダー"));
        OpenProperties(sheet);
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        EXPECT_FALSE(sheet.FormatPage().Edit(1539)->isVisible());
        TypeYear(sheet, QStringLiteral("2020"));
        sheet.WorkingPart().m_style5.textSize = 2;
        positionPage.m_strLeft = QStringLiteral("30.0");
        positionPage.m_strAngle = QStringLiteral("45");
        // One Apply carries over the pages, the working records and the position page. The typed
        // 45 is stored as 360 - 45 = 315, and 30.0 millimetres puts the corner at 300.
        sheet.SendCommand(ID_APPLY_NOW);
        EXPECT_EQ(part.m_style.year, 2020);
        EXPECT_EQ(part.m_style5.textSize, 2);
        EXPECT_DOUBLE_EQ(part.GetAngle(), 315.0);
        EXPECT_DOUBLE_EQ(part.GetStoredPoints()[0].x, 300.0);

        // Changes after the Apply, the five-week and moon-age records among them.
        sheet.SetActivePage(CCalendarSheet::kOptionPage);
        Click(sheet.OptionPage().Check(1028));
        EXPECT_EQ(sheet.WorkingPart().m_style6.showMoonAge, 1);
        sheet.WorkingPart().m_style5.lineWidth = 0;
        sheet.SendCommand(ID_APPLY_NOW);
        EXPECT_EQ(part.m_style6.showMoonAge, 1);
        sheet.SendCommand(IDCANCEL);
    }
    EXPECT_EQ(part.m_style.year, 2010);
    // Whole records are compared byte by byte, so a field that a restore forgets is found even if
    // the test does not name it.
    EXPECT_EQ(std::memcmp(&part.m_style5, &original.m_style5, sizeof original.m_style5), 0);
    EXPECT_EQ(std::memcmp(&part.m_style6, &original.m_style6, sizeof original.m_style6), 0);
    EXPECT_DOUBLE_EQ(part.GetAngle(), 30.0);
    EXPECT_DOUBLE_EQ(part.GetStoredPoints()[0].x, corners[0].x);
    EXPECT_DOUBLE_EQ(part.GetStoredPoints()[1].y, corners[1].y);
}

// The counterpart to cancelling: once OK follows Apply, closing and destroying the sheet must
// leave the applied year in place.
TEST_F(CalendarSheetRoads, ApplyThenOkRestoresNothing)
{
    {
        CCalendarSheet sheet(QStringLiteral("カレンダー"));
        OpenProperties(sheet);
        TypeYear(sheet, QStringLiteral("2022"));
        sheet.SendCommand(ID_APPLY_NOW);
        sheet.SendCommand(IDOK);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    EXPECT_EQ(part.m_style.year, 2022);
}

TEST_F(CalendarSheetRoads, TypedAnglesTurnTheOtherWay)
{
    // The stored angle is 360 less the typed one, with a full turn brought back to 0: 90.5 gives
    // 269.5, while 0 and 360 both give 0.
    const std::pair<const char*, double> cases[] = {{"30", 330.0}, {"0", 0.0}, {"360", 0.0}, {"90.5", 269.5}};
    for (const auto& [typed, expected] : cases) {
        CCalendarSheet sheet(QStringLiteral("カレンダー"));
        OpenProperties(sheet);
        // Set after OpenProperties, which writes the part's present angle into the same text and
        // would overwrite it.
        positionPage.m_strAngle = QString::fromLatin1(typed);
        sheet.ApplyNow(false);
        EXPECT_DOUBLE_EQ(part.GetAngle(), expected) << typed;
        // The rounds share one part, so each sheet is closed with OK before the next one opens on
        // it.
        sheet.SendCommand(IDOK);
    }
}

TEST_F(CalendarSheetRoads, OkRefusesMissingPicturesOnTheirPages)
{
    CCalendarSheet sheet(QStringLiteral("カレンダー"));
    sheet.m_bNewCalendar = 1;
    sheet.show();
    Process();
    // Written straight to the working part, past the controls, because the text page's list does
    // not keep an image kind without a picture.
    sheet.WorkingPart().m_style.weekdayText.backgroundKind = 3;
    sheet.SendCommand(IDOK);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("曜日の背景色のイメージを指定して下さい。"));
    EXPECT_EQ(sheet.GetActiveIndex(), CCalendarSheet::kStylePage);
    EXPECT_NE(sheet.result(), QDialog::Accepted);

    sheet.WorkingPart().m_style.weekdayText.backgroundKind = 0;
    // The sheet is put back on the format page, so that OK's own check answers and not the text
    // page's, which words the message differently.
    ASSERT_TRUE(sheet.SetActivePage(CCalendarSheet::kFormatPage));
    sheet.WorkingPart().m_style.dateText.backgroundKind = 5;
    sheet.SendCommand(IDOK);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], QStringLiteral("日付の背景色のイメージを指定して下さい。"));

    // The text page itself answers with its own wording.
    sheet.SendCommand(IDOK);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], QStringLiteral("日付の背景のイメージを指定して下さい。"));

    // The earlier error is cleared so that OK gets as far as the background fill, and the sheet
    // then turns to the page where the picture is missing.
    sheet.WorkingPart().m_style.dateText.backgroundKind = 0;
    sheet.WorkingPart().m_fill.kind = 4;
    sheet.SendCommand(IDOK);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[3], QStringLiteral("背景の塗り潰しに使うイラストの指定がありません。"));
    EXPECT_EQ(sheet.GetActiveIndex(), CCalendarSheet::kPaintPage);
}

TEST_F(CalendarSheetRoads, ApplyingDropsCellImagesTheBackgroundDoesNotUse)
{
    CCalendarSheet sheet(QStringLiteral("カレンダー"));
    std::unique_ptr<CCellImageItem> image = SmallCellImage();
    // The same raw pointer goes to several setters while the test keeps ownership, so the parts
    // must not take over this object.
    sheet.WorkingPart().SetCellImageA(image.get());
    sheet.WorkingPart().SetCellImageB(image.get());
    // Only the date background asks for an image, so image B is kept. Nothing uses image A, and it
    // is dropped from both the working part and the target.
    sheet.WorkingPart().m_style.dateText.backgroundKind = 5;
    part.SetCellImageA(image.get());
    sheet.ApplyToParts(part);
    EXPECT_EQ(sheet.WorkingPart().GetCellImageA(), nullptr);
    EXPECT_EQ(part.GetCellImageA(), nullptr);
    ASSERT_NE(part.GetCellImageB(), nullptr);
    // The two parts hold separate objects, so one can be changed or destroyed without touching the
    // other's picture.
    EXPECT_NE(part.GetCellImageB(), sheet.WorkingPart().GetCellImageB());
    // The working part keeps its own, so several parts can be made from it.
    CKxCalendarParts second;
    sheet.ApplyToParts(second);
    EXPECT_NE(second.GetCellImageB(), nullptr);
}
