/*
 * Gives the layout view tests a shared setup and a small vocabulary of input. SetUp installs a
 * private profile, creates the document, attaches a shown view to it and keeps the page that the
 * other helpers work on. The mouse helpers take document coordinates and convert them to viewport
 * pixels at the moment of the call, so the events take the usual Qt route into the view. Leftover
 * feedback is found by comparing the view's rendered client area with a fresh drawing of the page.
 */
#pragma once

#include "app/LayoutViewInput.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace layouttest {

constexpr int kZoom100Command = 32783;

// Whether the view shows its page as a paint draws it without any feedback: true when its overlay is
// empty.
inline bool ShowsNoFeedback(CPondrelView& view)
{
    // Image equality covers size and format as well as pixels, so this image is made in the
    // viewport's size.
    QImage plain(view.viewport()->size(), QImage::Format_RGB32);
    platform::DeviceContext dc(plain);
    view.PrepareDC(dc);
    view.DrawContents(dc);
    dc.Flush();
    return view.RenderClient() == plain;
}

// A layout view over a new A4 document at 100 % and 96 dpi, driven with QTest through its viewport.
class LayoutViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // GoogleTest builds a new fixture object for each test, so options written to this ini
        // file do not carry over to the next test.
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(QStringLiteral("p.ini"))));
        // Sizes are in tenths of a millimetre: 2100 by 2970 is an A4 sheet.
        m_paper.form.m_dSheetWidth = m_paperWidth;
        m_paper.form.m_dSheetHeight = 2970.0;
        services.newDocumentPaper = &m_paper;
        ASSERT_TRUE(document.OnNewDocument());
        view = std::make_unique<CPondrelView>();
        view->SetResolution(96, 96);
        view->showMessage = [this](const std::string& text) { messages.push_back(text); };
        view->SetDocument(&document);
        view->resize(640, 480);
        view->show();
        Process();
        view->OnInitialUpdate(0);
        view->SetZoomPreset(kZoom100Command);
        view->setFocus();
        Process();
        page = view->GetPage();
        ASSERT_NE(page, nullptr);
    }

    static void Process()
    {
        // Several passes also deliver events that were posted while earlier ones were handled.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    LayoutViewInput& Input() { return view->GetInput(); }
    CPondrelEvent& Context() { return Input().GetContext(); }
    CKxToolManager& Manager() { return Input().GetManager(); }
    QWidget* Port() { return view->viewport(); }

    QPoint Client(DPoint p) { return view->DocToClient(p).toPoint(); }
    void Press(DPoint p, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseEvent(QTest::MousePress, Port(), Qt::LeftButton, m, Client(p));
    }
    void Move(DPoint p, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, m, Client(p));
    }
    void Release(DPoint p, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseEvent(QTest::MouseRelease, Port(), Qt::LeftButton, m, Client(p));
    }
    void Drag(DPoint from, DPoint to, Qt::KeyboardModifiers m = {})
    {
        Press(from, m);
        // A drag arrives as two moves: from (0, 0) to (400, 250) the first one stops at (200,
        // 125).
        Move(DPoint{(from.x + to.x) / 2, (from.y + to.y) / 2}, m);
        Move(to, m);
        Release(to, m);
    }
    void Click(DPoint p, Qt::KeyboardModifiers m = {})
    {
        Press(p, m);
        Release(p, m);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(view.get(), key, m); }

    CKxRectParts* AddRect(double l, double t, double r, double b)
    {
        auto* part = new CKxRectParts;
        const DPoint points[2] = {DPoint{l, t}, DPoint{r, b}};
        part->SetStoredPoints(points, 2);
        part->RecalcRotated();
        page->AddPart(part);
        return part;
    }
    // Takes the box around the four corners of the part, so the order in which its points were
    // stored does not matter.
    static DRect Bounds(CKxParts* part)
    {
        DPoint quad[4];
        part->GetQuad(quad, 0);
        DRect r;
        BoundingDRect(&r, quad, 4);
        return r;
    }
    CKxParts* Front() { return page->GetParts().front(); }

    // A view command, and its update rule's enabling and check.
    void Command(int id) { view->OnCommand(id); }
    std::pair<bool, bool> State(int id)
    {
        // Both start as false, so a rule that leaves one untouched reports it as off.
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(view->OnUpdateCommand(id, &enabled, &checked));
        return {enabled, checked};
    }
    bool Enabled(int id) { return State(id).first; }

    bool OverlayIsEmpty() { return ShowsNoFeedback(*view); }

    // One pixel at 100 % and 96 dpi is 254 / 96 document units; points round-trip within that.
    static constexpr double kPixel = 254.0 / 96.0 + 0.01;

    QTemporaryDir m_dir;
    // The sheet width a derived fixture may set before SetUp.
    double m_paperWidth = 2100.0;
    NewDocumentPaper m_paper;
    RecordingAppServices services;
    // Declared before the view and so destroyed after it, because the view is given this object's
    // address.
    CPondrelDoc document;
    std::unique_ptr<CPondrelView> view;
    CKxPartsContainer* page = nullptr;
    std::vector<std::string> messages;
};

} // namespace layouttest
