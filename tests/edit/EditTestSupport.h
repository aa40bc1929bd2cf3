/*
 * Lets editing tools be tested without a window. FakeEditView is both the drawing host and the
 * editing view of the tool manager it holds: Press, Move, Release and Key pass events straight to
 * the manager, the manager's questions are answered from public fields that a test sets, and
 * requests such as capture, timer, cursor and commands are recorded in others. EditFixture
 * installs a fresh profile, creates a document and connects its first page to the view; until
 * SetUp has done so, the view's document and page are null.
 */
#pragma once

#include "document/PondrelDoc.h"
#include "edit/EditingView.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "model/ViewHost.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "platform/profile/Profile.h"
#include "support/PageBytes.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace edittest {

// A page view over a white image: one pixel is one document unit, the page centre lies at the
// image centre when nothing is scrolled. What is drawn on client device contexts lands on the image,
// so the image stays white when every feedback was erased. Scrolling drops the drawn feedback, as the
// layout view does.
class FakeEditView : public ViewHost, public EditingView
{
public:
    // A new QImage has undefined pixels, so it is filled white before anything is compared. The
    // manager gets this object twice, as host and as editing view, together with the event
    // context.
    explicit FakeEditView(int width = 400, int height = 400) : m_image(width, height, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
        manager.Attach(this, this, &context);
        context.SetEditingView(this);
    }

    // ViewHost.
    platform::DeviceContext GetClientDC() override { return platform::DeviceContext(m_image); }
    // There is no window context to give back, so releasing only flushes the drawing.
    void ReleaseClientDC(platform::DeviceContext& dc) override { dc.Flush(); }
    // Equal window and viewport extents make one unit one pixel. With a 400 x 400 image and no
    // scrolling, document point (0, 0) falls on pixel (200, 200); scrolling x by 10 moves it to
    // 190. The map mode comes first because GDI ignores extents in modes with a fixed scale.
    void PrepareDC(platform::DeviceContext& dc) override
    {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(0, 0);
        dc.SetWindowExt(1000, 1000);
        dc.SetViewportExt(1000, 1000);
        dc.SetViewportOrg(m_image.width() / 2 - scroll.x, m_image.height() / 2 - scroll.y);
    }
    CRect GetClientRect() const override { return CRect(0, 0, m_image.width(), m_image.height()); }
    double GetZoom() const override { return 100.0; }
    // Invalidation is only counted and nothing is repainted, so feedback that a tool forgets to
    // erase stays on the image.
    void InvalidateRect(const RECT*, bool) override { ++invalidations; }
    void InvalidateRgn(const platform::Region&, bool) override { ++invalidations; }
    // The null result says that no other host held the capture before.
    ViewHost* SetCapture() override
    {
        captured = true;
        return nullptr;
    }
    void ReleaseCapture() override { captured = false; }

    // EditingView.
    CPondrelDoc* GetEditDocument() const override { return document; }
    CKxPartsContainer* GetEditPage() const override { return page; }
    // The interface asks for a changeable manager from a const method, hence the cast.
    CKxToolManager* GetToolManager() const override { return const_cast<CKxToolManager*>(&manager); }
    std::vector<double>* GetHorzGuides() override { return &horzGuides; }
    std::vector<double>* GetVertGuides() override { return &vertGuides; }
    bool IsGuideSnapOn() const override { return guideSnap; }
    bool IsGridShown() const override { return gridShown; }
    bool IsGridFit() const override { return gridFit; }
    int GetGridPitch() const override { return gridPitch; }
    DRect GetViewPageRect() const override { return pageRect; }
    bool IsRulerCentreOrigin() const override { return rulerCentre; }
    bool IsContinueParts() const override { return continueParts; }
    // Read from the profile at each call, so a value written with SetConfig("Undo", n) counts at
    // once; without one the depth is 1.
    int GetUndoDepth() const override { return platform::AppProfile().GetProfileInt("Config", "Undo", 1); }
    int GetClickMode() const override { return clickMode; }
    void SetClickMode(int mode) override { clickMode = mode; }
    POINT GetScrollPosition() const override { return scroll; }
    void OnHScroll(int code, int position) override { ScrollTo(code, position, true); }
    void OnVScroll(int code, int position) override { ScrollTo(code, position, false); }
    // Records the id but starts no clock, so no tick ever comes from here; 0 stands for no running
    // timer.
    unsigned StartTimer(unsigned id, int) override
    {
        timer = id;
        return id;
    }
    void StopTimer(unsigned) override { timer = 0; }
    void SetEditCursor(int id) override { cursor = id; }
    void SendCommand(int id) override { commands.push_back(id); }
    bool ZoomIn(const DPoint*) override
    {
        ++zoomIns;
        return zoomAnswer;
    }
    bool ZoomOut(const DPoint*) override { return zoomAnswer; }

    // Mouse and keys in document units.
    void Press(DPoint p, UINT flags = 0) { manager.OnButtonDown(page, flags, p.x, p.y); }
    void Move(DPoint p, UINT flags = 0) { manager.OnMouseMove(page, flags, p.x, p.y); }
    void Release(DPoint p, UINT flags = 0) { manager.OnButtonUp(page, flags, p.x, p.y); }
    void DoubleClick(DPoint p, UINT flags = 0) { manager.OnDoubleClick(page, flags, p.x, p.y); }
    void Key(UINT key, UINT flags = 0) { manager.OnKey(page, key, 1, flags); }
    // Goes through the midpoint, so a tool sees at least one move before it reaches the end: from
    // (0, 0) to (100, 50) it passes (50, 25). The button is released exactly at the last move's
    // position.
    void Drag(DPoint from, DPoint to, UINT flags = 0)
    {
        Press(from, flags);
        Move(DPoint{(from.x + to.x) / 2, (from.y + to.y) / 2}, flags);
        Move(to, flags);
        Release(to, flags);
    }

    // Nothing drawn is left on the client area.
    bool IsClean() const
    {
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                if ((m_image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return false;
        return true;
    }
    QImage& image() { return m_image; }

    CPondrelEvent context;
    CKxToolManager manager;
    // Borrowed pointers; the fixture's document owns what they point to.
    CPondrelDoc* document = nullptr;
    CKxPartsContainer* page = nullptr;
    std::vector<double> horzGuides;
    std::vector<double> vertGuides;
    bool guideSnap = false;
    bool gridShown = false;
    bool gridFit = false;
    int gridPitch = 100;
    // 2100 by 2970 units, centred on (0, 0).
    DRect pageRect{-1050, -1485, 1050, 1485};
    bool rulerCentre = false;
    bool continueParts = false;
    int clickMode = 0;
    bool captured = false;
    POINT scroll{0, 0};
    unsigned timer = 0;
    int cursor = 0;
    std::vector<int> commands;
    int zoomIns = 0;
    bool zoomAnswer = true;
    int invalidations = 0;

private:
    // Thumb tracking sets the position outright, a line up subtracts 10, and any other code adds
    // 10. No range is applied, so a line up from 0 gives -10.
    void ScrollTo(int code, int position, bool horizontal)
    {
        LONG& value = horizontal ? scroll.x : scroll.y;
        const LONG before = value;
        if (code == kScrollThumbTrack)
            value = position;
        else
            value += code == kScrollLineUp ? -10 : 10;
        // Wiped only when the position really changed; a scroll that stays in place leaves the
        // feedback on the image.
        if (value != before)
            m_image.fill(Qt::white);
    }

    QImage m_image;
};

// A fresh profile and recorded application services for one test, with a document whose first page
// the view shows.
class EditFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The profile lies in the test's own folder and is installed before the document is made,
        // so settings of an earlier test have no effect.
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath("profile.ini")));
        document = std::make_unique<CPondrelDoc>();
        view.document = document.get();
        view.page = document->GetPage(0);
        ASSERT_NE(view.page, nullptr);
    }

    // Writes to the same "Config" section that GetUndoDepth reads.
    static void SetConfig(const char* name, int value)
    {
        platform::AppProfile().WriteProfileInt("Config", name, value);
    }

    // A rectangle part from (l, t) to (r, b) added in front.
    CKxRectParts* AddRect(double l, double t, double r, double b)
    {
        auto* part = new CKxRectParts;
        const DPoint points[2] = {DPoint{l, t}, DPoint{r, b}};
        part->SetStoredPoints(points, 2);
        part->RecalcRotated();
        view.page->AddPart(part);
        return part;
    }

    // The upright box around the four corners, so for a turned part it is larger than the part's
    // own rectangle.
    static DRect Bounds(CKxParts* part)
    {
        DPoint quad[4];
        part->GetQuad(quad, 0);
        DRect r;
        BoundingDRect(&r, quad, 4);
        return r;
    }

    static QByteArray PageBytes(CKxPartsContainer& page) { return pagetest::PageBytes(page); }

    // Members are destroyed from the last to the first, so the view goes before the document it
    // points into, and the folder goes last.
    QTemporaryDir m_dir;
    RecordingAppServices services;
    std::unique_ptr<CPondrelDoc> document;
    FakeEditView view;
};

} // namespace edittest
