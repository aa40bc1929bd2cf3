/*
 * Tests a frame that keeps one view for each document template and shows one of them at a time.
 * TwoViewApp registers two templates, and its overrides supply a bare document and a frame that
 * counts menu loads. OpenNewDocument has to succeed before a test reads the frame or the views.
 * The shown view is checked in two places that must agree: the frame's active view, and the
 * controlId property, which is kFirstPaneId on the shown view and 0 on the hidden one.
 */
#include "app/LayoutPlaceholderView.h"
#include "app/SDIDocTemplate.h"
#include "app/SDIFrameWnd.h"
#include "app/SDIWinApp.h"
#include "app/SheetTabPlaceholderView.h"
#include "document/DocumentBase.h"

#include <QMenuBar>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Counts the menus it loads.
class CountingFrame : public CSDIFrameWnd
{
public:
    int menuLoads = 0;

protected:
    // Counts before it delegates, so a load counts whatever the base class returns for the id.
    QMenuBar* LoadMenuResource(int resourceId) override
    {
        ++menuLoads;
        return CSDIFrameWnd::LoadMenuResource(resourceId);
    }
};

class TestDocument : public DocumentBase
{
};

class TwoViewApp : public CSDIWinApp
{
public:
    explicit TwoViewApp(int secondResourceId = 128)
    {
        // Fields are separated by line feeds. The first one appears after the dash in the caption,
        // and the second names a document without a path. The second ends in a blank, yet the
        // captions expected below have none before the mark.
        const QString docString = QStringLiteral("ペルノバ２\n無題 \n\n\n.pv2\n\n");
        AddDocTemplate(std::make_unique<CSDIDocTemplate>(
            128, docString, &LayoutPlaceholderView::staticMetaObject,
            [](QWidget* parent) { return new LayoutPlaceholderView(parent); }));
        AddDocTemplate(std::make_unique<CSDIDocTemplate>(
            secondResourceId, docString, &SheetTabPlaceholderView::staticMetaObject,
            [](QWidget* parent) { return new SheetTabPlaceholderView(parent); }));
    }
    // The unchecked cast holds because CreateFrame below makes nothing but a CountingFrame.
    CountingFrame* frame() const { return static_cast<CountingFrame*>(GetMainWnd()); }

protected:
    std::unique_ptr<DocumentBase> CreateDocument() override { return std::make_unique<TestDocument>(); }
    std::unique_ptr<CSDIFrameWnd> CreateFrame() override { return std::make_unique<CountingFrame>(); }
};

QWidget* ViewOf(const CSDIWinApp& app, int index)
{
    return app.GetTemplates()[static_cast<std::size_t>(index)]->m_pView;
}

TEST(SDIFrameworkTest, TheFrameShowsTheFirstTemplatesViewWithMenu128)
{
    TwoViewApp app;
    ASSERT_NE(app.OpenNewDocument(), nullptr);
    CountingFrame* frame = app.frame();
    QWidget* layout = ViewOf(app, 0);
    QWidget* sheets = ViewOf(app, 1);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(frame->GetActiveView(), layout);
    EXPECT_EQ(layout->property("controlId").toInt(), CSDIFrameWnd::kFirstPaneId);
    EXPECT_EQ(sheets->property("controlId").toInt(), 0);
    EXPECT_EQ(frame->GetHelpId(), 128);
    ASSERT_FALSE(frame->menuBar()->actions().isEmpty());
    EXPECT_EQ(frame->menuBar()->actions().front()->text(), QStringLiteral("ファイル(&F)"));
    // The raw title still holds Qt's [*] placeholder; Qt turns it into the modified mark, or drops
    // it, only in the title it gives the native window.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題[*] - ペルノバ２"));
    EXPECT_EQ(app.GetFirstTemplate(), app.GetTemplates()[0].get());
}

TEST(SDIFrameworkTest, SwitchingShowsTheOtherViewAndSwitchingToTheVisibleOneChangesNothing)
{
    TwoViewApp app;
    ASSERT_NE(app.OpenNewDocument(), nullptr);
    CountingFrame* frame = app.frame();
    // Taken after opening, so that loads made while the document opened do not count as switches.
    const int loads = frame->menuLoads;

    frame->SwitchView(&SheetTabPlaceholderView::staticMetaObject);
    EXPECT_EQ(frame->GetActiveView(), ViewOf(app, 1));
    EXPECT_EQ(ViewOf(app, 1)->property("controlId").toInt(), CSDIFrameWnd::kFirstPaneId);
    EXPECT_EQ(ViewOf(app, 0)->property("controlId").toInt(), 0);
    EXPECT_EQ(frame->menuLoads, loads + 1);

    // The sheet view is already shown, so the menu must not load again; a null class must leave
    // the view as it is.
    frame->SwitchView(&SheetTabPlaceholderView::staticMetaObject);
    EXPECT_EQ(frame->menuLoads, loads + 1);
    frame->SwitchView(nullptr);
    EXPECT_EQ(frame->GetActiveView(), ViewOf(app, 1));
}

TEST(SDIFrameworkTest, TemplatesAreFoundByViewAndByViewClass)
{
    TwoViewApp app;
    ASSERT_NE(app.OpenNewDocument(), nullptr);
    EXPECT_EQ(app.FindTemplateByView(ViewOf(app, 1)), app.GetTemplates()[1].get());
    EXPECT_EQ(app.FindTemplateByView(nullptr), nullptr);
    // The common base class matches the first template.
    EXPECT_EQ(app.FindTemplateByViewClass(&PlaceholderView::staticMetaObject), app.GetTemplates()[0].get());
    EXPECT_EQ(app.FindTemplateByViewClass(&QMenuBar::staticMetaObject), nullptr);
}

TEST(SDIFrameworkTest, ATemplateWithoutAMenuLeavesTheDefaultMenu)
{
    // Only the second template gets id 999, so the menu of 128 is there first and has to disappear
    // on the switch, while the help id still follows the template.
    TwoViewApp app(999);
    ASSERT_NE(app.OpenNewDocument(), nullptr);
    CountingFrame* frame = app.frame();
    frame->SwitchView(&SheetTabPlaceholderView::staticMetaObject);
    EXPECT_TRUE(frame->menuBar()->actions().isEmpty());
    EXPECT_EQ(frame->GetHelpId(), 999);
}

} // namespace

namespace {

TEST(SDIFrameworkTest, TheCaptionShowsTheFileNameAndTheModifiedMarkTheDesktopWay)
{
    TwoViewApp app;
    ASSERT_NE(app.OpenNewDocument(), nullptr);
    CSDIFrameWnd* frame = app.frame();
    DocumentBase* document = app.GetDocument();
    struct Case
    {
        const char* path;
        bool modified;
        const char* shown;
    };
    // A [*] inside a file name must come out literally and not be taken for the placeholder: with
    // the modified flag set, x[*]y.pv2 gains its star at the end and not in the middle.
    for (const Case& c : {Case{"", false, "無題 - ペルノバ２"}, Case{"", true, "無題* - ペルノバ２"},
                          Case{"/a/b/card.pv2", false, "card.pv2 - ペルノバ２"},
                          Case{"/a/b/card.pv2", true, "card.pv2* - ペルノバ２"},
                          Case{"/a/x[*]y.pv2", true, "x[*]y.pv2* - ペルノバ２"},
                          Case{"/a/end[*]", false, "end[*] - ペルノバ２"}}) {
        SCOPED_TRACE(c.path);
        document->SetPathName(c.path);
        document->SetModifiedFlag(c.modified);
        app.UpdateFrameTitle();
        // A widget has a window handle only once its native window exists, and the title with the
        // placeholder resolved is read from there.
        ASSERT_NE(frame->windowHandle(), nullptr);
        EXPECT_EQ(frame->windowHandle()->title(), QString::fromUtf8(c.shown));
    }
}

} // namespace
