#pragma once

#include "app/MainFrame.h"
#include "app/PlaceholderView.h"
#include "app/PondrelView.h"
#include "app/SDIDocTemplate.h"
#include "app/SDIWinApp.h"
#include "document/PondrelDoc.h"
#include "platform/profile/Profile.h"
#include "support/RecordingAppServices.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace frametest {

// The framework with the layout view as first template and an empty second view, making the main
// frame the test asks for.
class FrameApp : public CSDIWinApp
{
public:
    FrameApp()
    {
        AddDocTemplate(std::make_unique<CSDIDocTemplate>(
            128, QStringLiteral("ペルノバ２\n無題 \n\n\n\n\n"), &CPondrelView::staticMetaObject,
            [](QWidget* parent) { return new CPondrelView(parent); }));
        AddDocTemplate(std::make_unique<CSDIDocTemplate>(
            128, QStringLiteral("ペルノバ２\n無題 \n\n\n\n\n"), &PlaceholderView::staticMetaObject,
            [](QWidget* parent) { return new PlaceholderView(parent); }));
    }

    std::function<std::unique_ptr<CSDIFrameWnd>()> makeFrame;

protected:
    std::unique_ptr<DocumentBase> CreateDocument() override { return std::make_unique<CPondrelDoc>(); }
    std::unique_ptr<CSDIFrameWnd> CreateFrame() override
    {
        return makeFrame ? makeFrame() : std::make_unique<CMainFrame>();
    }
};

inline void ProcessEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A profile of its own, the model's services recorded, and a plain A4 sheet for new documents.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(QStringLiteral("p.ini"))));
        m_paper.form.m_dSheetWidth = 2100.0;
        m_paper.form.m_dSheetHeight = 2970.0;
        services.newDocumentPaper = &m_paper;
        // As the application: the caption's mark follows the document's flag.
        services.onModifiedFlagChanged = [this] {
            if (CSDIFrameWnd* frame = app.GetMainWnd())
                frame->UpdateModifiedMark();
        };
    }

    // A new document shown in a frame; null when the frame could not be made.
    CMainFrame* Open()
    {
        if (!app.OpenNewDocument())
            return nullptr;
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        ProcessEvents();
        return frame;
    }

    CPondrelDoc* Document() { return static_cast<CPondrelDoc*>(app.GetDocument()); }
    platform::Profile& Profile() { return platform::AppProfile(); }

    RecordingAppServices services;
    FrameApp app;

private:
    QTemporaryDir m_dir;
    NewDocumentPaper m_paper;
};

} // namespace frametest
