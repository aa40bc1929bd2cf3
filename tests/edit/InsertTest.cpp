/*
 * Runs the insert commands of the layout view from the command id, through a dialog or a callback
 * that answers for it, to the part on the page. A command either arms a tool with a template part,
 * which a click or drag then places, or puts the finished part on the page at once. Real modal
 * dialogs are answered by zero-delay timers queued before the command, since the command blocks
 * while they are open. Undo counts are taken after the lists are cleared, and the page is fetched
 * from the view again after Undo.
 */
#include "app/PondrelView.h"

#include "edit/LayoutViewFixture.h"
#include "edit/NewTextSheet.h"
#include "model/KxEventDefine.h"
#include "parts/KxBackGround.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "parts/KxQRcodeParts.h"
#include "parts/KxWmfParts.h"
#include "parts/QrPartsTestSupport.h"
#include "parts/dialogs/BarcodeQRpage.h"
#include "parts/dialogs/HyouInfoPage.h"
#include "parts/dialogs/PolyDlg.h"
#include "support/MetafileBuilder.h"
#include "support/QrDecode.h"
#include "text/PondrelTextParts.h"
#include "text/FontList.h"
#include "ui/DialogOpeners.h"
#include "ui/PropertySheet.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace layouttest;

// The text sheet answering OK with a text, or Cancel.
class FakeTextSheet : public NewTextSheet
{
public:
    // Counts every opening, cancelled ones included, and copies the values before the text goes
    // in, so that seen holds what the view passed. On Cancel the values are left as they came.
    bool EditNewText(QWidget*, Values& values) override
    {
        ++opened;
        seen = values;
        if (!ok)
            return false;
        values.text = text;
        return true;
    }
    bool ok = true;
    std::string text = "abc";
    int opened = 0;
    Values seen;
};

// Lends its own text sheet to the view for the length of a test. The view keeps a plain pointer,
// so TearDown sets it to null before the sheet member is destroyed.
class InsertTest : public LayoutViewFixture
{
protected:
    void SetUp() override
    {
        LayoutViewFixture::SetUp();
        CPondrelView::SetNewTextSheet(&sheet);
    }
    // Returns the first part of the given class in page order, or null when the page has none.
    template <class Part> Part* FindPart()
    {
        for (CKxParts* part : page->GetParts()) {
            if (auto* found = dynamic_cast<Part*>(part))
                return found;
        }
        return nullptr;
    }
    void TearDown() override { CPondrelView::SetNewTextSheet(nullptr); }
    std::string WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile closes as the function returns, which writes out its buffer, so the caller can
        // open the path at once.
        return path.toStdString();
    }
    std::string WritePng(const char* name, int w, int h, QColor colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path.toStdString();
    }

    FakeTextSheet sheet;
};

TEST_F(InsertTest, FigureToolsArmTheirToolWithDefaultRecords)
{
    // Distinctive values set before any command, so that finding them in a template below proves
    // that the line style came from the document's defaults.
    document.m_figureDefaults.line.color = 0x123456;
    document.m_figureDefaults.line.width = 7.0;
    struct Case
    {
        int id;
        const char* className;
        int shapeKind; // -1: not a figure
        int tool;
        // The check marks follow the shape of the armed template and not the command that was
        // sent. 32807 and 32808 both arm a rounded rectangle, so either one checks both, and the
        // sector and arc commands share their marks with 32812 in the same way.
        std::vector<int> checked; // commands checked afterwards
    };
    const Case cases[] = {
        {32806, "CKxLineParts", -1, CKxToolManager::kRect, {32806}},
        {32807, "CKxFigParts", KXFIG_ROUNDRECT, CKxToolManager::kRect, {32807, 32808}},
        {32808, "CKxFigParts", KXFIG_ROUNDRECT, CKxToolManager::kRect, {32807, 32808}},
        {32809, "CKxFigParts", KXFIG_POLYGON, CKxToolManager::kRect, {32809}},
        {32810, "CKxFigParts", KXFIG_ELLIPSE, CKxToolManager::kRect, {32810}},
        {32811, "CKxFigParts", KXFIG_SECTOR, CKxToolManager::kRect, {32811, 32812, 32813}},
        {32813, "CKxFigParts", KXFIG_ARC, CKxToolManager::kRect, {32811, 32812, 32813}},
        {32814, "CKxPolyParts", -1, CKxToolManager::kPoint, {32814}},
        {32815, "CKxPolyParts", -1, CKxToolManager::kRect, {32815}},
        {32816, "CKxBezierParts", -1, CKxToolManager::kPoint, {32816}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Command(c.id);
        ASSERT_EQ(Manager().GetToolKind(), c.tool);
        // Each tool keeps its own template, so the part has to be read from the tool that the case
        // expects.
        CKxParts* part = c.tool == CKxToolManager::kRect ? Manager().GetRectTool().GetTemplate()
                                                         : Manager().GetPointTool().GetTemplate();
        ASSERT_NE(part, nullptr);
        EXPECT_STREQ(part->GetRuntimeClass().name, c.className);
        if (c.shapeKind >= 0) {
            EXPECT_EQ(dynamic_cast<CKxFigParts*>(part)->GetShapeKind(), c.shapeKind);
        }
        if (auto* polygon = dynamic_cast<CKxPolyParts*>(part)) {
            // 32814 and 32815 arm the same class, and this flag, together with the tool kind,
            // tells them apart.
            EXPECT_EQ(polygon->m_bFreehand, c.id == 32815 ? 1 : 0);
        }
        LINE_STYLE line{};
        ASSERT_TRUE(part->GetAttribute(KXATTR_LINE, &line, 0));
        EXPECT_EQ(line.color, 0x123456u);
        EXPECT_EQ(line.width, 7.0);
        // Goes over the whole id range, so a mark on a command outside the expected list fails
        // too. Every command stays enabled whichever tool is armed.
        for (int id = 32806; id <= 32826; ++id) {
            const bool expected = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
            EXPECT_EQ(State(id).second, expected) << id;
            EXPECT_TRUE(State(id).first);
        }
    }
    // 32812 and the bar's extra buttons make nothing.
    Command(32803);
    Command(32812);
    // 32803 first dropped the bezier tool left by the last case, so finding the select tool here
    // shows that 32812 armed nothing.
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
}

TEST_F(InsertTest, CheckPolyStyleAsksEachTimeAndOkWritesTheThreeValues)
{
    int asked = 0;
    view->askPolygonStyle = [&asked](CPondrelView::PolygonStyle& style) {
        ++asked;
        style = CPondrelView::PolygonStyle{7, 1, 45};
        return true;
    };
    Command(CPondrelView::kPolygonToolCommand);
    // Without the profile setting the polygon tool is armed straight from the defaults and no
    // question is asked.
    EXPECT_EQ(asked, 0);
    // The setting takes effect at the next command, with no reload of the view's options.
    platform::AppProfile().WriteProfileInt("Config", "CheckPolyStyle", 1);
    Command(CPondrelView::kPolygonToolCommand);
    Command(CPondrelView::kPolygonToolCommand);
    // The second command asks again although the polygon tool is already armed.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(document.m_figureDefaults.shape.vertexCount, 7);
    EXPECT_EQ(document.m_figureDefaults.shape.starFlag, 1);
    EXPECT_EQ(document.m_figureDefaults.shape.starRatio, 45.0);
    auto* figure = dynamic_cast<CKxFigParts*>(Manager().GetRectTool().GetTemplate());
    ASSERT_NE(figure, nullptr);
    // The answer reaches the armed template as well as the document's defaults, so the polygon
    // about to be drawn already has seven vertices.
    EXPECT_EQ(figure->GetShapeStyle().vertexCount, 7);

    // A refused question must arm nothing. The select tool is taken first so that the polygon tool
    // of the earlier commands cannot be mistaken for a new one.
    view->askPolygonStyle = [](CPondrelView::PolygonStyle&) { return false; };
    Command(32803);
    Command(CPondrelView::kPolygonToolCommand);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    // Stored ratios beyond an int saturate.
    EXPECT_EQ(CPondrelView::SaturatedRatio(1e300), 2147483647);
    // Written as a difference because 2147483648 does not fit an int, so the lowest int cannot be
    // spelled as a negated int literal.
    EXPECT_EQ(CPondrelView::SaturatedRatio(-1e300), -2147483647 - 1);
    // In range the fraction is cut off and not rounded, so 38.9 gives 38.
    EXPECT_EQ(CPondrelView::SaturatedRatio(38.9), 38);
}

TEST_F(InsertTest, ThePolygonDialogOpensOnTheDefaultsAndOkWritesThemBack)
{
    platform::AppProfile().WriteProfileInt("Config", "CheckPolyStyle", 1);
    // Both values change by merely opening the dialog and accepting it: 100 vertices are shown and
    // stored as 60, and the ratio 38.5 passes through an int and comes back as 38.
    document.m_figureDefaults.shape.vertexCount = 100;
    document.m_figureDefaults.shape.starRatio = 38.5;
    QString shownVertices;
    // The timer fires inside the dialog's own event loop. It has to be queued before the command,
    // which returns only after the dialog has closed.
    QTimer::singleShot(0, [&shownVertices] {
        auto* dialog = qobject_cast<CPolyDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownVertices = dialog->VertexEdit()->text();
        dialog->accept();
    });
    Command(CPondrelView::kPolygonToolCommand);
    EXPECT_EQ(shownVertices, QStringLiteral("60"));
    EXPECT_EQ(document.m_figureDefaults.shape.vertexCount, 60);
    EXPECT_EQ(document.m_figureDefaults.shape.starRatio, 38.0);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kRect);

    Command(32803);
    // Closing the window counts as Cancel, so no tool is armed.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    Command(CPondrelView::kPolygonToolCommand);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
}

TEST_F(InsertTest, TableAndQrCodeArmThePointToolFromTheirSheetAndAClickPlacesThem)
{
    HYOU_INFO asked{};
    view->askTableInfo = [&asked](HYOU_INFO& info) {
        info.rows = 3;
        info.columns = 4;
        asked = info;
        return true;
    };
    QRCODE_SETTING seenSetting;
    view->askQrCode = [&seenSetting](QRCODE_SETTING& setting, QRCODE_PARAM& param) {
        // Copied before the module size is changed, so the checks at the end see the values the
        // sheet opened with: 0.38 here, while the placed code has 0.5.
        seenSetting = setting;
        setting.moduleSize = 0.5;
        param.kind = QRCODE_PARAM::kKindText;
        param.strings[QRCODE_PARAM::kText] = "PelNovar2";
        return true;
    };
    struct Case
    {
        int id;
        const char* className;
    };
    const Case cases[] = {{CPondrelView::kTableCommand, "CKxHyouParts"},
                          {CPondrelView::kQrCodeCommand, "CKxQRcodeParts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // These two commands are enabled but never show a check mark, unlike the figure tools.
        EXPECT_EQ(State(c.id), std::make_pair(true, false));
        // The table stays on the page while the QR code is placed, so each round compares with the
        // count before its own click.
        const std::size_t before = page->GetParts().size();
        Command(c.id);
        ASSERT_EQ(Manager().GetToolKind(), CKxToolManager::kPoint);
        CKxParts* part = Manager().GetPointTool().GetTemplate();
        ASSERT_NE(part, nullptr);
        EXPECT_STREQ(part->GetRuntimeClass().name, c.className);
        // The command only arms the tool. The part joins the page with this single click, and no
        // drag is needed.
        Click(DPoint{500, 500});
        ASSERT_EQ(page->GetParts().size(), before + 1);
    }
    auto* table = FindPart<CKxHyouParts>();
    ASSERT_NE(table, nullptr);
    // Read from the placed table and not from the template, which shows that the sheet's rows and
    // columns survive the placing.
    HYOU_INFO info{};
    table->GetTableInfo(&info);
    EXPECT_EQ(info.rows, 3);
    EXPECT_EQ(info.columns, 4);
    auto* qr = FindPart<CKxQRcodeParts>();
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->GetParam().strings[QRCODE_PARAM::kText], "PelNovar2");
    EXPECT_EQ(qr->GetSetting().moduleSize, 0.5);
    // The sheet opens on the new code's settings.
    EXPECT_EQ(seenSetting.sizePreset, 1);
    EXPECT_EQ(seenSetting.quietZone, 4);
    EXPECT_EQ(seenSetting.version, 6);
    EXPECT_EQ(seenSetting.moduleSize, 0.38);
}

TEST_F(InsertTest, AQrCodeTypedInItsPageAndPlacedWithOneClickDecodes)
{
    CQRmakerPro control;
    services.qrControl = &control;
    const qrtest::TempDirScope work(m_dir.path().toStdString());
    // Collected because a message box opened during the command would otherwise wait for an
    // answer. Each one is reported as a failure with its text after the command.
    std::vector<QString> dialogMessages;
    const DialogOpeners::ScopedMessageOpener recordMessages(
        [&dialogMessages](QWidget*, const QString& text) { dialogMessages.push_back(text); });
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        auto* qrPage = qobject_cast<CBarcodeQRpage*>(sheet->GetPage(0));
        ASSERT_NE(qrPage, nullptr);
        qrPage->PurposeRadio(QRCODE_PARAM::kPurposeGeneral)->click();
        QTest::keyClicks(qrPage->TextEdit(), QStringLiteral("PelNovar2"));
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        // If OK is refused the sheet keeps its modal loop running and the command never returns.
        // Rejecting it turns a hang into a plain failure.
        if (sheet->isVisible()) {
            ADD_FAILURE() << "the sheet stayed open";
            sheet->reject();
        }
    });
    Command(CPondrelView::kQrCodeCommand);
    for (const QString& message : dialogMessages)
        ADD_FAILURE() << message.toStdString();
    ASSERT_EQ(Manager().GetToolKind(), CKxToolManager::kPoint);
    Click(DPoint{300, 400});
    ASSERT_EQ(page->GetParts().size(), 1u);
    auto* qr = dynamic_cast<CKxQRcodeParts*>(Front());
    ASSERT_NE(qr, nullptr);
    const DRect box = Bounds(qr);
    // The click marks the centre of the code and not a corner. Two kPixel of slack are allowed.
    EXPECT_NEAR((box.left + box.right) / 2, 300, 2 * kPixel);
    EXPECT_NEAR((box.top + box.bottom) / 2, 400, 2 * kPixel);

    // The placed part as the printer gets it, at 300 dpi around its centre.
    QImage image = qrtest::WhiteImage(600, 600, 300);
    platform::DeviceContext dc(image);
    dc.SetPrinting(true);
    dc.SetMapMode(MM_ANISOTROPIC);
    // 254 units are one inch and map to 300 pixels, the resolution of the image. The 600 pixel
    // image therefore shows 508 units each way, and the part's centre is moved to its middle at
    // 300, 300.
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
    dc.SetWindowOrg(static_cast<int>((box.left + box.right) / 2),
                    static_cast<int>((box.top + box.bottom) / 2));
    dc.SetViewportOrg(300, 300);
    CKxEventDefine ctx;
    qr->Draw(dc, &ctx);
    dc.Flush();
    // Decoding the drawn pixels checks the whole road from the typed text to the print, which
    // comparing the part's fields would not do.
    EXPECT_EQ(qrtest::DecodeQr(image), std::optional<std::string>("PelNovar2"));
}

TEST_F(InsertTest, CancellingTheTableOrQrSheetArmsNoTool)
{
    view->askTableInfo = [](HYOU_INFO&) { return false; };
    view->askQrCode = [](QRCODE_SETTING&, QRCODE_PARAM&) { return false; };
    // Both commands must stop at a refused sheet, leaving the select tool in place and the page
    // empty.
    for (int id : {CPondrelView::kTableCommand, CPondrelView::kQrCodeCommand}) {
        Command(id);
        EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect) << id;
    }
    EXPECT_TRUE(page->GetParts().empty());
}

TEST_F(InsertTest, TheTableSheetGivesItsRowsAndColumnsToTheNewTable)
{
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("表罫線"));
        auto* tablePage = qobject_cast<CHyouInfoPage*>(sheet->GetPage(0));
        ASSERT_NE(tablePage, nullptr);
        // Selecting the shown number first makes the typed 5 replace it. Without this the digit
        // would be added to what is already there.
        tablePage->RowsEdit()->selectAll();
        QTest::keyClicks(tablePage->RowsEdit(), QStringLiteral("5"));
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    });
    Command(CPondrelView::kTableCommand);
    // The table has not been placed yet, so it is read from the point tool's template.
    auto* table = dynamic_cast<CKxHyouParts*>(Manager().GetPointTool().GetTemplate());
    ASSERT_NE(table, nullptr);
    HYOU_INFO info{};
    table->GetTableInfo(&info);
    EXPECT_EQ(info.rows, 5);
}

TEST_F(InsertTest, NewTextMakesTheCentredBoxThroughTheSheetWithOneUndoPoint)
{
    Context().ClearUndoLists();
    EXPECT_TRUE(State(CPondrelView::kNewTextCommand).first);
    Command(CPondrelView::kNewTextCommand);
    EXPECT_EQ(sheet.opened, 1);
    // 254 units to the inch makes a unit a tenth of a millimetre, and the sheet is told this
    // scale.
    EXPECT_EQ(sheet.seen.unitsPerInch, 254.0);
    ASSERT_EQ(page->GetParts().size(), 1u);
    auto* text = dynamic_cast<CPondrelTextParts*>(page->GetParts().front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "abc");
    const DRect box = Bounds(text);
    // Half the width of the starting box: 2100 * 0.4 = 840, so the box spans 1680 units, or 80
    // percent of the page. The finished text may be narrower than that but not wider.
    const double b = 2100 * 0.4;
    EXPECT_LE(box.right - box.left, 2 * b + 1e-6);
    EXPECT_NEAR(box.left + box.right, 0, 1e-6);
    EXPECT_NEAR(box.top + box.bottom, 0, 1e-6);
    EXPECT_EQ(Context().GetUndoCount(), 1);
    // The new text is selected, and nothing else is.
    EXPECT_EQ(page->GetSelection(), CKxPartList{text});
}

// A page 1000 units wide: the new box is 800 x 200 around the centre.
class NarrowPageInsertTest : public InsertTest
{
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so that the page made there can take this width.
        m_paperWidth = 1000.0;
        InsertTest::SetUp();
    }
};

// The box spans 1000 * 0.8 = 800 units. Only upper limits are checked for the size, because a
// short text ends up smaller than the box it started from, while the centring must hold exactly.
TEST_F(NarrowPageInsertTest, NewTextStartsFromTheBoxOfEightyPercentAndIsCentred)
{
    Command(CPondrelView::kNewTextCommand);
    ASSERT_EQ(page->GetParts().size(), 1u);
    const DRect box = Bounds(Front());
    EXPECT_LE(box.right - box.left, 800 + 1e-6);
    EXPECT_LE(box.bottom - box.top, 200 + 1e-6);
    EXPECT_NEAR(box.left + box.right, 0, 1e-6);
    EXPECT_NEAR(box.top + box.bottom, 0, 1e-6);
}

TEST_F(NarrowPageInsertTest, ATextLaidOutWiderThanTheBoxIsNarrowedToItAndCentred)
{
    // Laid out in a real face, so that the text's width follows its size.
    platform::DeviceContext display;
    display.CreateDC("DISPLAY");
    CFontList fonts;
    fonts.Enumerate(&display);
    // Points to a local list, so it must be taken back before the test ends.
    services.installedFonts = &fonts;
    const char gothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e"; // IPAゴシック
    ASSERT_NE(fonts.Find(gothic), nullptr);
    // Clears the whole field first, so that no byte of a longer earlier name stays behind the
    // terminator that strcpy writes.
    std::memset(document.m_textDefaults.style.faceName, 0, sizeof document.m_textDefaults.style.faceName);
    std::strcpy(document.m_textDefaults.style.faceName, gothic);

    struct Case
    {
        std::string text;
        // True when the text at its natural width exceeds the 800 units of the box. It then ends
        // exactly 800 wide, while a narrower text keeps its own width.
        bool wide;
    };
    const Case cases[] = {
        {std::string(60, 'W'), true},
        {"Hello world, a longer line of text here", true},
        // あいうえお three times, and two lines of which the second is the wide one.
        {std::string("\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8").append(20, 'M'), true},
        {"abc\r\nA much longer second line of this text", true},
        {"abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Walks a copy of the list, because RemovePart changes the page's own list during the
        // loop.
        for (CKxParts* part : CKxPartList(page->GetParts()))
            page->RemovePart(part, true);
        Context().ClearUndoLists();
        sheet.text = c.text;
        Command(CPondrelView::kNewTextCommand);
        ASSERT_EQ(page->GetParts().size(), 1u);
        auto* text = dynamic_cast<CPondrelTextParts*>(Front());
        ASSERT_NE(text, nullptr);
        const DRect box = Bounds(text);
        EXPECT_NEAR(box.left + box.right, 0, 1e-6);
        EXPECT_NEAR(box.top + box.bottom, 0, 1e-6);
        EXPECT_EQ(Context().GetUndoCount(), 1);
        // The box keeps sizing itself to its text even when the width had to be limited.
        EXPECT_EQ(text->GetFrame().autoSize, 1);
        if (c.wide) {
            EXPECT_NEAR(box.right - box.left, 800, 1e-6);
            // The text follows the box: condensed at its size.
            EXPECT_EQ(text->GetStyle().glyphShape, 1);
            EXPECT_EQ(text->GetStyle().size, 240);
            // The size stays at 240, so the narrowing has to come from the condensed ratio and not
            // from smaller letters.
            EXPECT_LT(text->GetStyle().condensedRatio, 75);
        } else {
            EXPECT_LT(box.right - box.left, 800);
            EXPECT_EQ(text->GetStyle().glyphShape, 0);
        }
    }
    // The font list is destroyed with this function, so the shared pointer is dropped first.
    services.installedFonts = nullptr;
}

TEST_F(InsertTest, CancellingTheSheetLeavesPageAndUndoListUnchanged)
{
    CKxRectParts* rect = AddRect(0, 0, 100, 100);
    Context().ClearUndoLists();
    // An earlier change the user can undo.
    Context().RecordUndo();
    rect->Move(10, 0);
    // The sheet refuses from here on. The count of 1 below is the user's own undo point: Cancel
    // may neither add one nor use up the one that was there.
    sheet.ok = false;
    Command(CPondrelView::kNewTextCommand);
    EXPECT_EQ(sheet.opened, 1);
    EXPECT_EQ(page->GetParts().size(), 1u);
    EXPECT_EQ(Context().GetUndoCount(), 1);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
}

TEST_F(InsertTest, NewTextNeedsTheSheetAndASmallBoxIsRefused)
{
    CPondrelView::SetNewTextSheet(nullptr);
    // With no sheet installed the command is disabled, since there would be nothing to enter the
    // text with.
    EXPECT_FALSE(State(CPondrelView::kNewTextCommand).first);
    CPondrelView::SetNewTextSheet(&sheet);
    // Draws the text box by hand, the other road to a new text. While this tool is armed the
    // command shows a check mark.
    Manager().BeginTool(CKxToolManager::kRect, page, new CPondrelTextParts);
    EXPECT_TRUE(State(CPondrelView::kNewTextCommand).second);
    // A box of 10 x 10 units is refused before the sheet opens. The tool stays armed so that the
    // user can drag again at once, and the rubber band is gone from the overlay.
    Drag(DPoint{0, 0}, DPoint{10, 10});
    EXPECT_EQ(messages, std::vector<std::string>{"ブロックサイズが小さすぎます"});
    EXPECT_EQ(sheet.opened, 0);
    EXPECT_TRUE(page->GetParts().empty());
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kRect);
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(InsertTest, APictureBoxTakesTheChosenPictureLimitedToTheBox)
{
    const std::string path = WritePng("p.png", 300, 200, Qt::red);
    // Held by pointer so that the opener can be removed in the middle of the test.
    auto chooser = std::make_unique<DialogOpeners::ScopedIllustrationOpener>(
        [&path](QWidget*) -> std::unique_ptr<CKxParts> {
            auto part = std::make_unique<CKxImageParts>();
            // A file that does not load gives a null part, which the view treats like no choice.
            if (!part->LoadFile(path))
                return nullptr;
            return part;
        });
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxImageParts);
    Drag(DPoint{0, 0}, DPoint{200, 500});
    ASSERT_EQ(page->GetParts().size(), 1u);
    auto* picture = dynamic_cast<CKxImageParts*>(page->GetParts().front());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetDib(), nullptr);
    const DRect box = Bounds(picture);
    // The picture is 300 units wide at a unit per pixel, so the 200 wide box forces it to shrink.
    // One kPixel of slack is left on each side length.
    EXPECT_LE(box.right - box.left, 200 + kPixel);
    EXPECT_LE(box.bottom - box.top, 500 + kPixel);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);

    // No choice: the placeholder goes too.
    chooser.reset();
    page->DeleteAll();
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxImageParts);
    Drag(DPoint{0, 0}, DPoint{200, 500});
    EXPECT_TRUE(page->GetParts().empty());
}

TEST_F(InsertTest, APictureTheChooserSizedKeepsThatSizeOnBothRoads)
{
    // A scan comes from the chooser spanning its real size: here 2.54 units a pixel, 100 dpi.
    const std::string path = WritePng("scan.png", 300, 200, Qt::red);
    const DialogOpeners::ScopedIllustrationOpener chooser([&path](QWidget*) -> std::unique_ptr<CKxParts> {
        auto part = std::make_unique<CKxImageParts>();
        if (!part->LoadFile(path))
            return nullptr;
        // The two corners give the size that the view has to respect: 300 * 2.54 = 762 and 200 *
        // 2.54 = 508.
        const DPoint corners[2] = {DPoint{}, DPoint{762, 508}};
        part->SetStoredPoints(corners, 2);
        return part;
    });
    // Shared by both roads, the command and the dragged box, so they are held to the same size.
    // The half unit of tolerance is far below the gap to the plain pixel size of 300 x 200.
    const auto expectSize = [this](double width, double height) {
        ASSERT_EQ(page->GetParts().size(), 1u);
        const DRect box = Bounds(page->GetParts().front());
        EXPECT_NEAR(box.right - box.left, width, 0.5);
        EXPECT_NEAR(box.bottom - box.top, height, 0.5);
    };
    Command(CPondrelView::kIllustrationCommand);
    expectSize(762, 508);

    // A picture box larger than the scan takes it at that size; a smaller one still limits it.
    page->DeleteAll();
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxImageParts);
    // The box is larger than the scan both ways, so the picture must not be stretched to fill it.
    Drag(DPoint{0, 0}, DPoint{1500, 1500});
    expectSize(762, 508);
    page->DeleteAll();
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxImageParts);
    // 381 is half of 762, so here the width limits the picture, while the height of 1500 leaves it
    // room.
    Drag(DPoint{0, 0}, DPoint{381, 1500});
    ASSERT_EQ(page->GetParts().size(), 1u);
    const DRect box = Bounds(page->GetParts().front());
    EXPECT_LE(box.right - box.left, 381 + kPixel);
}

TEST_F(InsertTest, DroppedFilesArriveAtTheirSizeAndShiftDropsMakeTheBackground)
{
    const std::string png = WritePng("big.png", 3000, 400, Qt::blue);
    Context().ClearUndoLists();
    view->InsertDroppedFile(png);
    ASSERT_EQ(page->GetParts().size(), 1u);
    DRect box = Bounds(page->GetParts().front());
    // A dropped file keeps its 3000 units although the page is only 2100 wide. The illustration
    // command would have shrunk it to the page.
    EXPECT_NEAR(box.right - box.left, 3000, 1e-6);
    EXPECT_NEAR(box.bottom - box.top, 400, 1e-6);
    EXPECT_NEAR(box.left + box.right, 0, 1e-6);
    EXPECT_EQ(Context().GetUndoCount(), 1);
    Context().Undo();
    EXPECT_TRUE(view->GetPage()->GetParts().empty());
    page = view->GetPage();

    const mftest::Bytes wmf = mftest::Wmf().Placeable(0, 0, 100, 100, 254);
    // The length is passed along because a metafile holds zero bytes, at which a plain C string
    // would end.
    view->InsertDroppedFile(WriteFile("square.wmf", QByteArray(reinterpret_cast<const char*>(wmf.data()),
                                                               static_cast<qsizetype>(wmf.size()))));
    ASSERT_EQ(page->GetParts().size(), 1u);
    ASSERT_NE(dynamic_cast<CKxWmfParts*>(page->GetParts().front()), nullptr);
    box = Bounds(page->GetParts().front());
    EXPECT_NEAR(box.right - box.left, 254, 1e-6);
    EXPECT_NEAR(box.bottom - box.top, 254, 1e-6);

    // Shift without a background: a new one fitted to the page; Undo takes it away.
    Context().ClearUndoLists();
    view->SetBackgroundFromFile(png);
    ASSERT_TRUE(page->HasBackground());
    // The same file that stayed 3000 wide as a dropped picture is brought down to the page width
    // of 2100 as a background.
    EXPECT_EQ(Bounds(page->GetBackground()).right - Bounds(page->GetBackground()).left, 2100);
    Context().Undo();
    page = view->GetPage();
    EXPECT_FALSE(page->HasBackground());

    // With a background the file becomes its frame image; Undo brings the old one back.
    view->SetBackgroundFromFile(png);
    // The background was undone above, so it is made again here to give the next call one to work
    // on.
    page = view->GetPage();
    CKxParts* before = page->GetBackground();
    ASSERT_NE(before, nullptr);
    Context().ClearUndoLists();
    view->SetBackgroundFromFile(WritePng("frame.png", 50, 50, Qt::green));
    page = view->GetPage();
    ASSERT_TRUE(page->HasBackground());
    // Changing the frame image of an existing background is a single step for the user, so it
    // makes one undo point.
    EXPECT_EQ(Context().GetUndoCount(), 1);
    Context().Undo();
    EXPECT_TRUE(view->GetPage()->HasBackground());

    // A file that does not load changes nothing.
    Context().ClearUndoLists();
    view->InsertDroppedFile(WriteFile("bad.png", "not a picture"));
    // A failed load may not leave an undo point, or the next Undo would appear to do nothing.
    EXPECT_EQ(Context().GetUndoCount(), 0);
}

} // namespace
