#pragma once

#include "edit/RulerMarks.h"
#include "edit/ViewZoom.h"
#include "model/ViewHost.h"
#include "platform/gdi/XorOverlay.h"
#include "platform/geometry/Geometry.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <QCursor>

#include <functional>
#include <vector>

class CKxParts;
class CPondrelDoc;
class RulerBar;

// What the layout view and the sheet view do alike: a scroll area over the desk (DeskMapping) at a
// zoom, the screen resolution of the mapping, the back buffer each paint draws and the overlay of
// inverting feedback it composites, the status panes, the ruler marks, the zoom steps, the printable
// frame and the re-dating of calendars, years and months.
class DeskScrollView : public QAbstractScrollArea, public ViewHost
{
    Q_OBJECT
public:
    static constexpr int kCursorPane = 3;
    static constexpr int kZoomPane = 4;
    static constexpr int kZoomInCommand = 32877;
    static constexpr int kZoomOutCommand = 32878;

    // The zoom in percent by the zoom mode; writes the zoom pane as the view shows it.
    virtual double CalcZoom() = 0;
    // Scroll range of the desk at the zoom; with centre the point (document units; null: the page
    // centre) comes to the middle of the window.
    void UpdateScrollSizes(bool centre, const DPoint* point);
    // Zoom steps about a point (null: the page centre); false when refused with a message.
    virtual bool ZoomIn(const DPoint* point);
    virtual bool ZoomOut(const DPoint* point);
    // The zoom mode (fit width, height or page); the page comes to the centre.
    void SetZoomMode(int mode);
    const ViewZoom& GetZoomState() const { return m_zoom; }
    int GetDpiX() const { return m_dpiX; }
    int GetDpiY() const { return m_dpiY; }
    // Pins the resolution of the mapping (tests; the screen's logical resolution otherwise).
    void SetResolution(int dpiX, int dpiY);
    // A repaint of the whole client area.
    virtual void InvalidateAll() { viewport()->update(); }
    virtual void SetClickMode(int mode) = 0;
    // The client area as a paint shows it, overlay included.
    virtual QImage RenderClient() = 0;

    // The rulers whose marks follow the mouse; null when the rulers are hidden.
    void SetRulers(RulerBar* horizontal, RulerBar* vertical);
    // The rulers were repainted: no mark is shown any more.
    void ResetRulerMarks();
    // The printer's printable area as a dotted frame; with banner the frame reaches the paper's far
    // edge along the paper. Nothing without printer metrics.
    static void DrawPrintableFrame(platform::DeviceContext& dc, const CPondrelDoc& document, COLORREF color,
                                   bool banner);
    // The cursors of the desk's own tools (grab, hand, zoom in, zoom out); false for other ids.
    static bool LoadDeskCursor(int id, QCursor& cursor);
    // The year and month dialog of the re-dating; tests replace it. False: cancelled.
    std::function<bool(int& year, int& month)> askYearMonth;

    // ViewHost.
    void ReleaseClientDC(platform::DeviceContext& dc) override;
    void PrepareDC(platform::DeviceContext& dc) override { PrepareMapping(dc); }
    // Maps dc from document units to the client area, the desk scrolled by the scroll bars.
    void PrepareMapping(platform::DeviceContext& dc) const;
    CRect GetClientRect() const override;
    double GetZoom() const override;
    void InvalidateRect(const RECT* rect, bool erase) override;
    void InvalidateRgn(const platform::Region& region, bool erase) override;

signals:
    // A status-bar pane's new text.
    void statusTextChanged(int pane, const QString& text);
    // The mapping or the visible part of the desk changed: the rulers recompute.
    void mappingChanged();

protected:
    explicit DeskScrollView(QWidget* parent);

    // The size of the page the zoom fits; false when there is none.
    virtual bool GetFitPageSize(DPoint& size) const = 0;
    // How far a click beside the scroll bars' sliders moves them.
    virtual QSize ScrollPageStep() const = 0;
    virtual void Message(int stringId) = 0;
    ViewZoom::FitInput MakeFitInput() const;
    // A zoom step taken, or its refusal shown (the click mode ends then): false when refused.
    bool ApplyZoomStep(const ViewZoom::Step& step, const DPoint* point);
    // Zoom in and zoom out; false for other ids.
    bool OnZoomStepCommand(int id);
    void ShowZoomText(double zoom);
    // The panes belong to the view on screen; a hidden view's page and zoom are not what shows.
    void SetStatus(int pane, const QString& text);
    QPoint ScrollPosition() const;
    // Draws into the back buffer (the client size, made anew when the size changed: true then) with
    // the screen mapping.
    bool FitBackBuffer();
    void DrawBackBuffer(const std::function<void(platform::DeviceContext& dc)>& draw);
    // Counts a label the page drawing drew into counters: [1] labels, [2] labels the document counts.
    static void CountLabel(int* counters, const CPondrelDoc* document, int kind);
    // The year and month the re-dating moves to, asked from this month on; false when cancelled.
    bool AskReDateMonth(int& year, int& month);
    // Moves the dated parts to the year and month; texts whose frame follows them take their new size.
    void ReDateParts(const std::vector<CKxParts*>& parts, int year, int month);

    void paintEvent(QPaintEvent* event) override;

    ViewZoom m_zoom;
    int m_dpiX = 96;
    int m_dpiY = 96;
    RulerMarks m_rulerMarks;
    QImage m_backBuffer;
    platform::XorOverlay m_overlay;
};
