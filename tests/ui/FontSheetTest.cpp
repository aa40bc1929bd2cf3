// The text sheet: what travels between the sheet and its pages, the order of its checks, Apply and
// its undoing, "デフォルト" and the preview.
#include "FontSheetTestSupport.h"

#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "document/PondrelDoc.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/AppHelp.h"
#include "ui/ColorButton.h"
#include "ui/DialogIds.h"
#include "ui/FontColorPage.h"
#include "ui/FontComboBox.h"
#include "ui/FontHenkeiPage.h"
#include "ui/FontInputPage.h"
#include "ui/FontOutlinePage.h"
#include "ui/FontShadowPage.h"
#include "ui/HelpWindow.h"
#include "ui/PositionPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FontSheetTest : public ::testing::Test, public FontSheetFixture
{
protected:
    void Open(CFontSheet& sheet) { sheet.show(); }
    // Ends on page 0, where the sheet started. An ASSERT here returns from this helper alone, so
    // the calling test goes on after a failure.
    void ShowEveryPage(CFontSheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            ASSERT_TRUE(sheet.SetActivePage(i)) << i;
        ASSERT_TRUE(sheet.SetActivePage(0));
    }
    // Copies the raw memory of a record, padding included, so a comparison also catches fields
    // that no test names.
    static std::vector<unsigned char> Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(p, p + size);
    }
};

// Records with distinct bytes everywhere the pages carry them, and values every page keeps.
struct DistinctRecords
{
    TEXT_STYLE style{};
    TEXT_LAYOUT layout{};
    TEXT_FRAME frame{};

    DistinctRecords()
    {
        // Steps of 7 run through all 256 byte values before repeating: seed 3 gives 3, 10, 17 and
        // so on. A field that is zeroed or moved therefore shows up in the comparison.
        auto fill = [](void* data, std::size_t size, int seed) {
            auto* p = static_cast<unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i)
                p[i] = static_cast<unsigned char>(i * 7 + seed);
        };
        fill(&style, sizeof style, 3);
        fill(&layout, sizeof layout, 5);
        // The pattern bytes don't form a usable face name, so this field comes from the plain
        // style.
        TEXT_STYLE plain = PlainStyle();
        std::memcpy(style.faceName, plain.faceName, sizeof style.faceName);
        // From here on, fields the pages check get values they accept. Pattern bytes would be
        // corrected or refused on OK, and the round trip would fail for a reason other than lost
        // bytes.
        style.size = 105;
        style.decoration = 5;
        style.glyphShape = 1;
        style.condensedRatio = 80;
        style.flattenedRatio = 70;
        for (TEXT_FILL* f : {&style.faceFill, &style.shadowFill}) {
            f->kind = f == &style.faceFill ? 1 : 2;
            f->hatchKind = 3;
            f->gradAngle = 30;
            f->gradOffsetX = 0.25;
            f->gradOffsetY = 0.5;
            f->gradColorNum = 3;
            // Three colours need three positions in rising order from 0 to 100; the entries after
            // them keep their pattern bytes and must survive too.
            f->gradColorPos[0] = 0;
            f->gradColorPos[1] = 40;
            f->gradColorPos[2] = 100;
            f->gradRepeatCount = 2;
            // No pictures are handed to the sheet, so neither fill may refer to one.
            f->imageItem = 0;
        }
        style.shadowOn = 1;
        style.shadowOffsetX = 9;
        style.shadowOffsetY = -4;
        style.outline = 0;
        style.outlineWidth = 120;
        style.ringFlags = 1;
        style.ringCount = 3;
        style.ringJoin = 2;
        // Sets every ring and not just the three that ringCount covers, since the unused entries
        // have to come back unchanged as well.
        for (int i = 0; i < kTextOutlineRingCount; ++i)
            style.rings[i].width = static_cast<std::int16_t>(20 + 10 * i);
        layout.textMode = 2;
        layout.deformPattern = 5;
        layout.deformAmount = 30;
        frame = TEXT_FRAME{1, 2, -7, 12, 1, 0, 0, 1};
    }
};

} // namespace

TEST_F(FontSheetTest, UnshownOrUneditedPagesGiveBackEveryByte)
{
    // The first pass presses OK with just the opening page seen, the second after every page has
    // been to the front. Pages that were not shown must not write defaults, and pages that were
    // must not round or normalise what they displayed.
    for (bool showPages : {false, true}) {
        const DistinctRecords records;
        auto sheet = MakeSheet();
        sheet->m_style = records.style;
        sheet->m_layout = records.layout;
        sheet->m_frame = records.frame;
        Open(*sheet);
        if (showPages)
            ShowEveryPage(*sheet);
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        ASSERT_EQ(sheet->result(), QDialog::Accepted) << showPages;
        EXPECT_EQ(Bytes(&sheet->m_style, sizeof(TEXT_STYLE)), Bytes(&records.style, sizeof(TEXT_STYLE)))
            << showPages;
        EXPECT_EQ(Bytes(&sheet->m_layout, sizeof(TEXT_LAYOUT)), Bytes(&records.layout, sizeof(TEXT_LAYOUT)))
            << showPages;
        EXPECT_EQ(Bytes(&sheet->m_frame, sizeof(TEXT_FRAME)), Bytes(&records.frame, sizeof(TEXT_FRAME)))
            << showPages;
    }
    // Covers both passes: neither the page changes nor OK had anything to object to in these
    // values.
    EXPECT_TRUE(messages.empty());
}

TEST_F(FontSheetTest, StylePageEditsGiveExactBytes)
{
    auto sheet = MakeSheet();
    // The two ratios differ, so the check after the change of width mode can tell which one is
    // shown.
    sheet->m_style.glyphShape = 1;
    sheet->m_style.condensedRatio = 80;
    sheet->m_style.flattenedRatio = 100;
    const TEXT_STYLE before = sheet->m_style;
    Open(*sheet);
    ASSERT_TRUE(sheet->SetActivePage(1));
    CFontStylePage& page = sheet->StylePage();
    const int face = page.FaceCombo()->FindFace("IPAPGothic");
    ASSERT_GE(face, 0);
    page.FaceCombo()->setCurrentIndex(face);
    // Qt sends activated() for a user's choice and not for setCurrentIndex, so the test emits it
    // to make the page take the face.
    emit page.FaceCombo()->activated(face);
    page.SizeCombo()->setCurrentText(QStringLiteral("10.55"));
    ClickBox(page.Check(1066));
    ClickBox(page.Check(1083));
    // Changing the mode carries the ratio over: the edit box still shows 80, and OK stores it as
    // flattenedRatio, replacing the 100.
    ClickBox(page.Radio(1646));
    EXPECT_EQ(page.Edit(1483)->text(), QStringLiteral("80"));
    // 60 is above the largest spacing, so the text is corrected to 50 while it is being entered,
    // and 50 is what reaches the frame.
    page.Edit(1477)->setText(QStringLiteral("60"));
    EXPECT_EQ(page.Edit(1477)->text(), QStringLiteral("50"));
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->result(), QDialog::Accepted);

    // Starts from the style as it was before the edits, so any other change within the compared
    // bytes counts as a failure.
    TEXT_STYLE expected = before;
    SetFace(expected, "IPAPGothic");
    // Sizes are stored in tenths. 10.55 would be 105.5 and is cut to 105, which the second sheet
    // below shows as 10.5.
    expected.size = 105;
    expected.decoration = 1 | 4;
    expected.glyphShape = 2;
    expected.flattenedRatio = 80;
    EXPECT_EQ(Bytes(&sheet->m_style, 44), Bytes(&expected, 44));
    EXPECT_EQ(sheet->m_frame.charSpacing, 50);
    // Accepting the sheet adds the chosen face to the recent fonts that the services keep.
    EXPECT_EQ(services.recent, std::vector<std::string>{"IPAPGothic"});

    auto again = MakeSheet();
    again->m_style = sheet->m_style;
    Open(*again);
    ASSERT_TRUE(again->SetActivePage(1));
    EXPECT_EQ(again->StylePage().SizeCombo()->currentText(), QStringLiteral("10.5"));
}

TEST_F(FontSheetTest, ChecksRunInOrderAndTheFirstFailureKeepsTheSheetOpen)
{
    const std::string kilo(1024, 'a');
    // One wrong input and the message expected for it. arrange works on a sheet that is already
    // open, as a user would.
    struct Case
    {
        const char* name;
        std::function<void(CFontSheet&)> arrange;
        QString message;
    };
    const std::vector<Case> cases = {
        {"empty text and a bad size",
         [](CFontSheet& s) {
             // Two faults at once: the text is empty and the size is too small. Getting the text
             // message shows that the text is checked before the size.
             s.InputPage().TextEdit()->clear();
             s.SetActivePage(1);
             s.StylePage().SizeCombo()->setCurrentText(QStringLiteral("0.5"));
         },
         QStringLiteral("文字がありません。")},
        {"2,049 bytes",
         [](CFontSheet& s) { s.InputPage().TextEdit()->setPlainText(QString(2049, QLatin1Char('a'))); },
         QStringLiteral("文字数は 1 ～ 2048 の間で入力してください。")},
        {"size 0.5",
         [](CFontSheet& s) {
             s.SetActivePage(1);
             s.StylePage().SizeCombo()->setCurrentText(QStringLiteral("0.5"));
         },
         QStringLiteral("フォントサイズは 1.0 ～ 999.0 の間で指定してください")},
        {"full width and 1,024 bytes",
         [&kilo](CFontSheet& s) {
             s.InputPage().TextEdit()->setPlainText(QString::fromStdString(kilo));
             s.SetActivePage(1);
             ClickBox(s.StylePage().Check(1480));
         },
         QStringLiteral("半角を全角にする場合、文字数は 1 ～ 1024 の間で入力してください")},
        {"shadow image without an image",
         [](CFontSheet& s) {
             // Again two faults: a shadow picture that was not chosen and an outline width below
             // 1. The shadow is checked first, so its message wins.
             s.SetActivePage(3);
             ClickBox(s.ShadowPage().ShadowCheck());
             ClickBox(s.ShadowPage().Panel()->Radio(1));
             s.SetActivePage(4);
             s.OutlinePage().ModeRadio(1)->click();
             s.OutlinePage().WidthEdit()->setText(QStringLiteral("0.5"));
         },
         QStringLiteral("イラストを指定して下さい")},
        {"outline width 0.5",
         [](CFontSheet& s) {
             s.SetActivePage(4);
             s.OutlinePage().ModeRadio(1)->click();
             s.OutlinePage().WidthEdit()->setText(QStringLiteral("0.5"));
         },
         QStringLiteral("太さは 1 ～ 50 の間で指定してください")},
    };
    for (const Case& c : cases) {
        messages.clear();
        auto sheet = MakeSheet();
        Open(*sheet);
        c.arrange(*sheet);
        sheet->SendCommand(IDOK);
        EXPECT_TRUE(sheet->isVisible()) << c.name;
        ASSERT_FALSE(messages.empty()) << c.name;
        // Compares just the first message, since the order of the checks is what matters here.
        EXPECT_EQ(messages.front(), c.message) << c.name;
    }

    messages.clear();
    auto accepted = MakeSheet();
    Open(*accepted);
    // One character fewer than the refused 1,024. The stored text stays at 1023 bytes because the
    // sheet passes on the wish for full width as a flag and doesn't convert the text itself.
    accepted->InputPage().TextEdit()->setPlainText(QString(1023, QLatin1Char('a')));
    accepted->SetActivePage(1);
    ClickBox(accepted->StylePage().Check(1480));
    accepted->SendCommand(IDOK);
    EXPECT_EQ(accepted->result(), QDialog::Accepted);
    EXPECT_EQ(accepted->m_strText.size(), 1023u);
    EXPECT_EQ(accepted->m_frame.toFullWidth, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FontSheetTest, ApplyOnAYearPartIsUndoneWhenTheSheetCloses)
{
    // Serialising the part gives its whole stored state as bytes, so the undo is checked for
    // position, style and value together.
    auto storedBytes = [](CPondrelYearParts& part) {
        platform::Archive ar;
        part.Serialize(ar);
        return ar.bytes();
    };
    // Cancel and OK must both put the part back. On OK the result stays in the sheet's own fields,
    // and writing it to the part is left to the caller.
    for (bool ok : {false, true}) {
        CPondrelYearParts part;
        const DPoint corners[2] = {{100, 200}, {600, 400}};
        part.SetStoredPoints(corners, 2);
        part.RecalcRotated();
        part.SetCharStyle(PlainStyle(), {});
        part.SetYear(2010);
        const QByteArray before = storedBytes(part);

        CPositionPage position;
        position.m_strLeft = QStringLiteral("30.0");
        position.m_strTop = QStringLiteral("40.0");
        position.m_strWidth = QStringLiteral("50.0");
        position.m_strHeight = QStringLiteral("20.0");
        position.m_strAngle = CPositionPage::AngleText(0);
        position.m_nNoPrint = 0;
        CFontSheet sheet(CFontSheet::kCaptionYear);
        sheet.m_nPartKind = 1;
        sheet.m_nNumber = part.m_nValue;
        sheet.m_strText = part.GetText();
        sheet.m_style = part.GetStyle();
        sheet.m_layout = part.GetLayout();
        sheet.m_frame = part.GetFrame();
        sheet.m_pYearTarget = &part;
        sheet.m_pPositionPage = &position;
        // The sheet's own pages are 0 to 5, so the added position page becomes page 6.
        sheet.AddPage(&position);
        int placed = 0;
        // Stands in for the real placement: it ignores the texts and moves the part to fixed
        // corners. Apply thus changes the position too, and the undo has to restore more than the
        // style.
        sheet.setPartPosition = [&placed](CKxParts* p, const std::string&, const std::string&) {
            const DPoint moved[2] = {{300, 400}, {800, 600}};
            p->SetStoredPoints(moved, 2);
            ++placed;
            return true;
        };
        sheet.show();
        ASSERT_NE(sheet.ApplyButton(), nullptr);
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        sheet.SetActivePage(1);
        sheet.StylePage().SizeCombo()->setCurrentText(QStringLiteral("48"));
        sheet.SetActivePage(6);
        position.Edit(1146)->setText(QStringLiteral("90"));
        ClickBox(position.findChild<QCheckBox*>());
        // Apply writes to the part while the sheet stays open: the size of 48 arrives as 480
        // tenths and the ticked box as NoPrint 1.
        sheet.SendCommand(ID_APPLY_NOW);
        EXPECT_EQ(placed, 1);
        EXPECT_EQ(part.GetStyle().size, 480);
        EXPECT_EQ(part.GetNoPrint(), 1);
        EXPECT_NE(storedBytes(part), before);
        sheet.SendCommand(ok ? IDOK : IDCANCEL);
        EXPECT_EQ(storedBytes(part), before) << ok;
    }
    // A new part cannot apply; a plain text sheet has no Apply at all.
    auto fresh = MakeSheet(CFontSheet::kCaptionMonth);
    Open(*fresh);
    // Without a target part there is nothing to write to, so the button is shown as disabled.
    EXPECT_FALSE(fresh->ApplyButton()->isEnabled());
    auto plain = MakeSheet();
    Open(*plain);
    // The button object exists even here, but it is hidden and the lookup by id doesn't offer it.
    EXPECT_EQ(plain->GetDlgItem(ID_APPLY_NOW), nullptr);
    EXPECT_FALSE(plain->ApplyButton()->isVisible());
}

TEST_F(FontSheetTest, DefaultRefusesImagesAndStoresStyleAndFrame)
{
    CPondrelDoc document;
    // Kept for the last check: storing defaults takes over the style and the frame, and the
    // document's layout has to stay as it was.
    const TEXT_LAYOUT layoutBefore = document.m_textDefaults.layout;
    auto image = std::make_unique<CKxImageItem>();
    struct Case
    {
        int faceKind;
        int shadowKind;
        QString message;
    };
    // In the first case both fills are pictures and the face message comes, so the face is checked
    // before the shadow. Only the third case has no picture and is stored.
    const Case cases[] = {
        {4, 4, QStringLiteral("文字の色がイメージの場合デフォルトとして設定できません")},
        {1, 4, QStringLiteral("影の色がイメージの場合デフォルトとして設定できません")},
        {1, 1, QStringLiteral("現在の設定をデフォルトとして登録しました")},
    };
    for (const Case& c : cases) {
        messages.clear();
        auto sheet = MakeSheet();
        sheet->m_pDocument = &document;
        sheet->m_style.faceFill.kind = static_cast<WORD>(c.faceKind);
        sheet->m_style.shadowOn = 1;
        sheet->m_style.shadowOffsetX = 5;
        sheet->m_style.shadowFill.kind = static_cast<WORD>(c.shadowKind);
        // Passes a picture for each fill of kind 4 and null for the others, so the refusal is due
        // to the kind and not to a picture that is absent.
        sheet->SetFillImages(
            {c.faceKind == 4 ? image.get() : nullptr, c.shadowKind == 4 ? image.get() : nullptr});
        sheet->m_frame.alignment = 2;
        sheet->m_strText = "XYZ";
        Open(*sheet);
        QTest::mouseClick(sheet->DefaultButton(), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
    }
    // The document is shared by the three rounds; the face kind of 1 shows that the first round's
    // picture fill did not get in.
    EXPECT_EQ(document.m_textDefaults.style.faceFill.kind, 1);
    EXPECT_EQ(document.m_textDefaults.style.size, 240);
    EXPECT_EQ(document.m_textDefaults.frame.alignment, 2);
    EXPECT_EQ(std::memcmp(&document.m_textDefaults.layout, &layoutBefore, sizeof layoutBefore), 0);
}

TEST_F(FontSheetTest, PreviewBackgroundSizeAndSampleText)
{
    auto sheet = MakeSheet();
    sheet->m_style.faceFill.color = RGB(230, 210, 255);
    sheet->m_strText = "W";
    Open(*sheet);
    // Paints one preview into an image of its own. With oneToOne at 0 the text is fitted to the
    // rectangle.
    auto draw = [&](CFontSheet& s, int oneToOne) {
        QImage image(200, 120, QImage::Format_RGB32);
        platform::DeviceContext dc(image);
        s.PaintPagePreview(dc, RECT{0, 0, 200, 120}, 0, 0, oneToOne);
        return image;
    };
    QImage image = draw(*sheet, 0);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xA0A0A0u);
    int textPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            textPixels += (image.pixel(x, y) & 0xFFFFFF) == 0xE6D2FFu ? 1 : 0;
    EXPECT_GT(textPixels, 100);
    // Fit mode draws at its own size; the style keeps its own.
    EXPECT_EQ(sheet->m_style.size, 240);
    TEXT_STYLE current{};
    sheet->GetCurrentStyle(current);
    EXPECT_EQ(current.size, 240);

    // The preview reads the text from the input page as it stands, not from m_strText, which still
    // holds "W". Empty text leaves plain background; every seventh pixel each way is sampled.
    sheet->InputPage().TextEdit()->clear();
    image = draw(*sheet, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xA0A0A0u);

    // An empty sample text is "あ" for a Japanese face and "G" for a Western one.
    for (const char* face : {"IPAGothic", "DejaVu Sans"}) {
        auto s = MakeSheet();
        SetFace(s->m_style, face);
        Open(*s);
        // A new QImage has undefined contents, so the two images can be relied on to match only if
        // DrawSample paints the whole rectangle. The inner blocks end each device context before
        // the images are compared.
        QImage empty(120, 120, QImage::Format_RGB32);
        QImage named(120, 120, QImage::Format_RGB32);
        TEXT_STYLE outline = s->m_style;
        {
            platform::DeviceContext dc(empty);
            s->DrawSample(dc, RECT{0, 0, 120, 120}, outline, std::string());
        }
        {
            platform::DeviceContext dc(named);
            const std::string text = std::strcmp(face, "IPAGothic") == 0
                                         ? platform::FromUnicode(QStringLiteral("あ"))
                                         : std::string("G");
            s->DrawSample(dc, RECT{0, 0, 120, 120}, outline, text);
        }
        EXPECT_EQ(empty, named) << face;
    }
}

TEST_F(FontSheetTest, AnUnchangedImagePreviewTakesNoNewCopies)
{
    auto sheet = MakeSheet();
    auto image = std::make_unique<CKxImageItem>();
    sheet->m_style.faceFill.kind = 4;
    sheet->SetFillImages({image.get(), nullptr});
    Open(*sheet);
    QImage target(100, 60, QImage::Format_RGB32);
    platform::DeviceContext dc(target);
    sheet->PaintPagePreview(dc, RECT{0, 0, 100, 60}, 0, 0, 0);
    // The preview part counts the changes to its pictures. A repaint with the same picture must
    // leave both the count and the held pointer alone, which shows that nothing was copied again.
    const unsigned changes = sheet->PreviewPart().GetFillImageChanges();
    const CKxImageItem* held = sheet->PreviewPart().GetFaceImage();
    // Needed for the pointer comparison below, which two null pointers would also pass.
    ASSERT_NE(held, nullptr);
    sheet->PaintPagePreview(dc, RECT{0, 0, 100, 60}, 0, 0, 0);
    EXPECT_EQ(sheet->PreviewPart().GetFillImageChanges(), changes);
    EXPECT_EQ(sheet->PreviewPart().GetFaceImage(), held);
    // Dropping the cache makes the next paint take the picture afresh, so the count has to move.
    sheet->ClearPreviewCache();
    sheet->PaintPagePreview(dc, RECT{0, 0, 100, 60}, 0, 0, 0);
    EXPECT_NE(sheet->PreviewPart().GetFillImageChanges(), changes);
}

TEST_F(FontSheetTest, EditingAMonthPartRecordsTheUndoPointBeforeWriting)
{
    CPondrelMonthParts part;
    const DPoint corners[2] = {{100, 200}, {600, 400}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    part.SetCharStyle(PlainStyle(), {});
    part.SetMonth(4);
    int undoPoints = 0;
    WORD sizeAtUndo = 0;
    std::string placedLeft;
    // Queued before EditPart, which blocks in the sheet's modal loop. The timer fires inside that
    // loop, finds the sheet as the active modal widget and works it until OK ends the loop.
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CFontSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("月の設定"));
        EXPECT_EQ(sheet->GetPageCount(), 7);
        sheet->SetActivePage(0);
        // Button ids start at 0, so button 8 is September, and the part ends with the value 9.
        sheet->InputPage().MonthButtons()->button(8)->click();
        sheet->SetActivePage(1);
        sheet->StylePage().SizeCombo()->setCurrentText(QStringLiteral("36"));
        // Apply followed by OK is the hard case: Apply has already put 360 into the part when OK
        // begins.
        sheet->SendCommand(ID_APPLY_NOW);
        sheet->SendCommand(IDOK);
    });
    const bool ok = CFontSheet::EditPart(
        nullptr, part, nullptr,
        [&placedLeft](CKxParts*, const std::string& left, const std::string&) {
            placedLeft = left;
            return true;
        },
        [&] {
            // Runs before the part is written for good. The size read here is what an undo would
            // bring back, so it must be the 240 from before the sheet opened.
            ++undoPoints;
            sizeAtUndo = part.GetStyle().size;
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(undoPoints, 1);
    // Apply's change was put back before the undo point.
    EXPECT_EQ(sizeAtUndo, 240);
    EXPECT_EQ(part.GetStyle().size, 360);
    EXPECT_EQ(part.m_nValue, 9);
    EXPECT_EQ(part.GetText(), CPondrelMonthParts::FormatMonth(part.m_nFormat, 9));
    // The part's left edge of 100 is in tenths and reaches the placement callback as the text
    // "10.0".
    EXPECT_EQ(placedLeft, "10.0");
}

// The text sheet enables Help: it opens the topic of the page in front and leaves the sheet as it was.
TEST_F(FontSheetTest, HelpOpensTheTopicOfThePageInFront)
{
    // The help folder is shared by the whole program, so it is set here and cleared at the end of
    // the test.
    AppHelp::SetFolder(QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../help")).absolutePath());
    auto sheet = MakeSheet();
    Open(*sheet);
    QPushButton* help = sheet->GetDlgItem(IDHELP);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isEnabled());
    EXPECT_GT(help->x(), sheet->CancelButton()->geometry().right());
    // Two different pages are tried, so a button that opened one fixed topic would fail on the
    // second.
    for (const auto& [page, topic] : {std::pair{0, "text.html#input"}, std::pair{4, "text.html#outline"}}) {
        ASSERT_TRUE(sheet->SetActivePage(page));
        QTest::mouseClick(help, Qt::LeftButton);
        ASSERT_NE(AppHelp::Window(), nullptr);
        EXPECT_EQ(AppHelp::Window()->CurrentPage(), QString::fromLatin1(topic));
    }
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(messages.empty());
    // The help window doesn't close with the sheet, so the test deletes it to keep it from
    // reaching later tests.
    delete AppHelp::Window();
    AppHelp::SetFolder({});
}
