/*
 * Checks what a CPondrelDoc sets up and tears down during construction, destruction,
 * DeleteContents and OnNewDocument, and where its text and figure defaults are read and stored.
 * The cases share the fixture's app object: its sheets hold the page sets a document takes over or
 * creates, its mainWindow flag switches behaviour, and its calls log shows which notifications
 * went out and in what order. Cases that compare the log clear it right before the call under
 * test, so that setup leaves no entries. Current sheet numbers start at 1, whereas GetSheet,
 * GetSheetName and the insert positions start at 0.
 */
#include "document/PondrelDoc.h"

#include "PondrelDocTestSupport.h"
#include "document/ChildDoc.h"
#include "document/ChildView.h"
#include "document/SheetStore.h"
#include "render/LoadVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace doctest;

// "ｼｰﾄ1" in CP932.
const std::string kFirstSheetName = "\xBC\xB0\xC4"
                                    "1";

using PondrelDocLifecycleTest = DocumentTest;

TEST_F(PondrelDocLifecycleTest, ConstructionGivesOnePlainPageAndRegistersTheDocument)
{
    CPondrelDoc doc;
    EXPECT_EQ(doc.m_formData.m_nLayoutKind, FORMLAYOUT_PLAIN);
    EXPECT_EQ(doc.m_formData.m_dSheetWidth, -1.0);
    EXPECT_EQ(doc.m_formData.m_dSheetHeight, -1.0);
    EXPECT_EQ(doc.m_nOrientation, 1);
    EXPECT_EQ(doc.m_nOneDesignPerBlock, 1);
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.GetCurrentPage(), doc.GetPage(0));
    EXPECT_EQ(doc.m_labelPrintFlags, std::vector<unsigned>{1});
    EXPECT_EQ(std::vector<int>(std::begin(doc.m_labelCountFlags), std::end(doc.m_labelCountFlags)),
              (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(std::vector<int>(std::begin(doc.m_labelCountWords), std::end(doc.m_labelCountWords)),
              (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app.sheets.GetCurrentDocument(), &doc);
}

TEST_F(PondrelDocLifecycleTest, DestructionUnregistersTheDocument)
{
    {
        // The inner scope ends the document's life, so the destructor has run by the time the
        // current document is read.
        CPondrelDoc doc;
    }
    EXPECT_EQ(app.sheets.GetCurrentDocument(), nullptr);
}

TEST_F(PondrelDocLifecycleTest, ConstructionWithSheetsTakesTheCurrentSheet)
{
    app.mainWindow = false;
    auto sheet = std::make_unique<CChildDoc>(nullptr);
    sheet->m_formData = ThreeLabelForm();
    sheet->RebuildPages(false);
    // A part on the second page shows that the sheet's real pages arrive in the document. The page
    // count alone could also come from rebuilding the same form.
    sheet->GetPage(1)->AddPart(Rect(0, 0, 10, 10));
    app.sheets.Insert(0, std::move(sheet), "a");
    app.sheets.SetCurrentSheet(1);

    CPondrelDoc doc;
    EXPECT_EQ(doc.GetPageCount(), 3);
    EXPECT_EQ(doc.GetPage(1)->GetParts().size(), 1u);
    CChildDoc* stored = app.sheets.GetSheet(0);
    // The sheet stays in the store with its three pages, but it and its pages must now point to
    // the new document, which did not exist when they were built.
    EXPECT_EQ(stored->m_pDocument, &doc);
    EXPECT_EQ(stored->GetPageCount(), 3);
    EXPECT_EQ(stored->GetPage(0)->GetOwner(), &doc);
}

TEST_F(PondrelDocLifecycleTest, DeleteContentsDropsTheSheetsOnceTheMainWindowExists)
{
    CPondrelDoc doc;
    app.sheets.InsertSheet(0, "a");
    app.sheets.InsertSheet(1, "b");
    app.sheets.SetCurrentSheet(2);

    // This call has to come first: it must leave both sheets in place, so that the second call has
    // something to drop.
    app.mainWindow = false;
    doc.DeleteContents();
    EXPECT_EQ(app.sheets.GetSheetCount(), 2);

    app.mainWindow = true;
    app.calls.clear();
    doc.DeleteContents();
    EXPECT_EQ(app.sheets.GetSheetCount(), 0);
    // With no sheets left the current number goes back from 2 to 1, not to 0.
    EXPECT_EQ(app.sheets.GetCurrentSheet(), 1);
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_TRUE(doc.m_formData.IsPlainSheet());
    EXPECT_EQ(app.callNames(),
              (std::vector<std::string>{"RemoveSheetTabs", "ClearViewPages", "ClearUndoLists"}));
}

TEST_F(PondrelDocLifecycleTest, NewDocumentTakesThePaperChoiceAsItsOneSheet)
{
    // The application gets the address of this object, so it must stay alive until OnNewDocument
    // has returned.
    NewDocumentPaper paper;
    paper.form = ThreeLabelForm();
    paper.form.m_nUnit = FORMUNIT_MM;
    paper.form.m_dSheetWidth = 210.0;
    paper.form.m_dSheetHeight = 297.0;
    paper.form.m_free[0].width = 50.0;
    paper.orientation = 0;
    paper.oneDesignPerBlock = 0;
    app.newDocumentPaper = &paper;
    // The load version is held in two places, and OnNewDocument must bring both back to
    // kCurrentLoadVersion.
    app.loadVersion = 256;
    SetLoadVersion(256);

    CPondrelDoc doc;
    // The old path and the modified flag are set so that the checks below can see them being
    // cleared.
    doc.SetPathName("/tmp/old.pv2");
    doc.SetModifiedFlag();
    app.calls.clear();
    ASSERT_TRUE(doc.OnNewDocument());

    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(GetLoadVersion(), kCurrentLoadVersion);
    EXPECT_EQ(app.loadVersion, kCurrentLoadVersion);
    // Converted to 0.1 mm, then turned for orientation 0.
    EXPECT_EQ(doc.m_formData.m_nUnit, FORMUNIT_TENTH_MM);
    // The sheet height of 297 mm becomes 2970 and the turn makes it the width. In the same way the
    // label's width of 50 mm becomes 500 and ends up as its height.
    EXPECT_EQ(doc.m_formData.m_dSheetWidth, 2970.0);
    EXPECT_EQ(doc.m_formData.m_free[0].height, 500.0);
    EXPECT_EQ(doc.m_nOrientation, 0);
    EXPECT_EQ(doc.m_nOneDesignPerBlock, 0);
    EXPECT_EQ(doc.GetPageCount(), 3);

    ASSERT_EQ(app.sheets.GetSheetCount(), 1);
    EXPECT_EQ(app.sheets.GetCurrentSheet(), 1);
    EXPECT_EQ(app.sheets.GetSheetName(0), kFirstSheetName);
    const CChildDoc* sheet = app.sheets.GetSheet(0);
    // The stored sheet must hold the converted and turned form, not the 210 mm wide one that was
    // passed in.
    EXPECT_EQ(sheet->m_formData.m_dSheetWidth, 2970.0);
    EXPECT_EQ(sheet->GetPageCount(), 3);
    EXPECT_NE(app.sheets.GetPlaceholder(0), nullptr);
    EXPECT_EQ(app.sheets.GetPlaceholder(0)->m_nLabelIndex, 0);

    // The helper gives the position of the first call with a name, or names.size() if there is
    // none. The strict comparisons form a chain that ends below names.size(), so they also prove
    // that all four calls were made.
    const std::vector<std::string> names = app.callNames();
    auto at = [&names](const char* name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(at("RemoveSheetTabs"), at("InsertSheet"));
    EXPECT_LT(at("InsertSheet"), at("SelectDocumentPrinter"));
    EXPECT_LT(at("SelectDocumentPrinter"), at("SetupPrinter(reset)"));
    EXPECT_LT(at("SetupPrinter(reset)"), static_cast<std::ptrdiff_t>(names.size()));
}

TEST_F(PondrelDocLifecycleTest, NewDocumentWithoutAPaperChoiceMakesNoSheet)
{
    CPondrelDoc doc;
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app.sheets.GetSheetCount(), 0);
    EXPECT_EQ(doc.GetPageCount(), 1);
}

TEST_F(PondrelDocLifecycleTest, UpdateAllViewsGoesThroughTheApplication)
{
    CPondrelDoc doc;
    app.calls.clear();
    doc.UpdateAllViews(nullptr, 3);
    EXPECT_EQ(app.callNames(), std::vector<std::string>{"UpdateAllViews"});
    EXPECT_EQ(app.lastHint, 3);
}

TEST_F(PondrelDocLifecycleTest, DefaultsComeFromTheMainFrameOnceItExists)
{
    // Frame and profile get different widths, 7.5 and 2.5, so the value found tells which source
    // was read.
    app.frameFigureDefaults.line.width = 7.5;
    profile().WriteProfileDouble("Settings", "FigPenWidth", 2.5);
    profile().WriteProfileInt("Settings", "TextFontSize", 300);

    CPondrelDoc withFrame;
    EXPECT_EQ(withFrame.m_figureDefaults.line.width, 7.5);
    EXPECT_EQ(withFrame.m_textDefaults.style.size, 240); // the profile is not read

    // With the flag cleared the next document reads the profile, even though withFrame is still
    // alive.
    app.mainWindow = false;
    CPondrelDoc firstDocument;
    EXPECT_EQ(firstDocument.m_figureDefaults.line.width, 2.5);
    EXPECT_EQ(firstDocument.m_textDefaults.style.size, 300);
    // This case stores no colour in the profile, so white is the fallback.
    EXPECT_EQ(firstDocument.m_figureDefaults.fill.stopColors[0], 0xFFFFFFu);
}

TEST_F(PondrelDocLifecycleTest, SettingDefaultsWritesThemAndKeepsTheTextLayout)
{
    app.mainWindow = false;
    CPondrelDoc doc;
    // SetTextDefaults receives just a style and a frame, so the layout must survive from the old
    // defaults. This copy is taken beforehand for a byte comparison.
    const TEXT_LAYOUT layout = doc.m_textDefaults.layout;

    TEXT_STYLE style = doc.m_textDefaults.style;
    style.size = 480;
    // A negative offset checks that the sign survives being written to the profile and read back
    // by the last document below.
    style.shadowOffsetX = -3;
    TEXT_FRAME frame = doc.m_textDefaults.frame;
    // This must come back as 65535, not as the -1 that a signed 16-bit value would give.
    frame.toFullWidth = 65535;
    doc.SetTextDefaults(style, frame);
    EXPECT_EQ(std::memcmp(&doc.m_textDefaults.layout, &layout, sizeof layout), 0);
    EXPECT_EQ(profile().GetProfileInt("Settings", "TextFontSize", 0), 480);
    EXPECT_EQ(profile().GetProfileInt("Settings", "Zenkaku", 0), 65535);

    FIGURE_DEFAULTS figure = doc.m_figureDefaults;
    figure.fill.stopColors[0] = 0x123456;
    doc.SetFigureDefaults(figure);
    EXPECT_EQ(doc.m_figureDefaults.fill.stopColors[0], 0x123456u);
    EXPECT_EQ(profile().GetProfileInt("Settings", "FigGradColortbl0", 0), 0x123456);

    // The main window flag is still false, so this document loads from the profile. It proves that
    // the setters write the same keys that construction reads.
    CPondrelDoc reread;
    EXPECT_EQ(reread.m_textDefaults.style.shadowOffsetX, -3);
    EXPECT_EQ(reread.m_textDefaults.style.size, 480);
    EXPECT_EQ(reread.m_figureDefaults.fill.stopColors[0], 0x123456u);
}

} // namespace
