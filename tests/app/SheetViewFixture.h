#pragma once

#include "app/FrameTestSupport.h"
#include "app/MainFrame.h"
#include "app/PondrelSheetView.h"
#include "app/PondrelView.h"
#include "app/TabCtrlView.h"
#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "document/SheetStore.h"
#include "document/SplitPrintInfo.h"
#include "model/KxPartsContainer.h"
#include "platform/profile/Profile.h"
#include "support/RecordingAppServices.h"
#include "ui/DialogOpeners.h"

#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sheetviewtest {

// The model's services with the application's way of reaching the frame's sheet tabs, and printer
// metrics when the test sets them.
class SheetServices : public RecordingAppServices
{
public:
    CSDIWinApp* app = nullptr;
    std::optional<PrinterMetrics> metrics;

    CMainFrame* Frame() const { return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr; }
    void RemoveSheetTabs() override
    {
        if (CMainFrame* frame = Frame(); frame && frame->GetSheetTabSide())
            frame->GetSheetTabSide()->DeleteAllTabs();
    }
    // As the application: pages about to be deleted leave the layout view first.
    void ClearViewPages() override
    {
        RecordingAppServices::ClearViewPages();
        if (CMainFrame* frame = Frame(); frame && frame->GetLayoutView())
            frame->GetLayoutView()->SetPage(nullptr);
    }
    void InsertSheet(int position, const std::string& name) override
    {
        if (CMainFrame* frame = Frame())
            frame->InsertSheet(position, name);
        else
            sheets.InsertSheet(position, name);
    }
    // As the application: the caption's mark follows the document's flag.
    void ModifiedFlagChanged() override
    {
        if (CMainFrame* frame = Frame())
            frame->UpdateModifiedMark();
    }
    bool GetPrinterMetrics(PrinterMetrics& out) const override
    {
        if (metrics)
            out = *metrics;
        return metrics.has_value();
    }
};

// The layout view and the sheet-tab view, as the program has them.
class SheetApp : public CSDIWinApp
{
public:
    SheetApp()
    {
        const QString docString = QStringLiteral("ペルノバ２\n無題 \n\n\n\n\n");
        AddDocTemplate(
            std::make_unique<CSDIDocTemplate>(128, docString, &CPondrelView::staticMetaObject,
                                              [](QWidget* parent) { return new CPondrelView(parent); }));
        AddDocTemplate(
            std::make_unique<CSDIDocTemplate>(128, docString, &CTabCtrlView::staticMetaObject,
                                              [](QWidget* parent) { return new CTabCtrlView(parent); }));
    }

protected:
    std::unique_ptr<DocumentBase> CreateDocument() override { return std::make_unique<CPondrelDoc>(); }
    std::unique_ptr<CSDIFrameWnd> CreateFrame() override { return std::make_unique<CMainFrame>(); }
};

// A frame on a new document of the given paper, showing the sheet-tab view; questions are answered
// with yes and recorded, messages recorded.
class SheetViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(QStringLiteral("p.ini"))));
        services.app = &app;
    }

    void Open(const CFormData& form, int oneDesignPerBlock = 0)
    {
        // A document of an earlier case goes without the save question.
        if (Document())
            Document()->SetModifiedFlag(false);
        m_paper.form = form;
        m_paper.oneDesignPerBlock = oneDesignPerBlock;
        services.newDocumentPaper = &m_paper;
        ASSERT_TRUE(app.OpenNewDocument());
        frame = services.Frame();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 800);
        frame->ShowSheetTabView();
        frametest::ProcessEvents();
        tabs = dynamic_cast<CTabCtrlView*>(frame->GetSheetTabSide());
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(View(), nullptr);
        Document()->SetModifiedFlag(false);
    }

    CPondrelDoc* Document() { return static_cast<CPondrelDoc*>(app.GetDocument()); }
    SheetStore& Sheets() { return services.sheets; }
    CPondrelSheetView* View() { return tabs->GetCurrentSheetView(); }
    QWidget* Viewport() { return View()->viewport(); }
    // The client pixel of a point given from the paper's top-left corner.
    QPoint OnPaper(double x, double y)
    {
        DPoint paper;
        Document()->GetPaperSize(&paper, false);
        return View()->DocToClient(DPoint{x - paper.x / 2, y - paper.y / 2});
    }

    QTemporaryDir m_dir;
    SheetServices services;
    SheetApp app;
    CMainFrame* frame = nullptr;
    CTabCtrlView* tabs = nullptr;
    std::vector<QString> messages;
    std::vector<QString> questions;
    bool answer = true;
    DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    DialogOpeners::ScopedQuestionOpener recordQuestions{[this](QWidget*, const QString& text) {
        questions.push_back(text);
        return answer;
    }};

private:
    NewDocumentPaper m_paper;
};

} // namespace sheetviewtest
