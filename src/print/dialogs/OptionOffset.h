#pragma once

#include "ui/PropertyPage.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class CPondrelDoc;
class PrinterState;
class QScrollBar;

namespace platform {
class DeviceContext;
}

// The print-position page: shifts the whole print by up to 20.0 mm each way in 0.1 mm steps, with
// two scroll bars or by dragging the paper in its preview, which also shows the printable area.
class COptionOffset : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 445;
    static constexpr int kPreviewId = 1075;
    static constexpr int kVerticalBarId = 1187;
    static constexpr int kHorizontalBarId = 1186;
    static constexpr int kHorizontalTextId = 1216;
    static constexpr int kVerticalTextId = 1217;
    static constexpr int kResetId = 1137;
    static constexpr int kLimit = 200;

    explicit COptionOffset(QWidget* parent = nullptr);

    // The value a scroll code gives a bar at value (thumb: the position of codes 4 and 5).
    static int ScrollValue(int code, int value, int thumb);
    // The offset text of one direction.
    static QString OffsetText(int offset, bool horizontal);

    // A scroll action on one of the two bars.
    void OnScroll(bool horizontal, int code, int thumb);
    // Mouse messages in the page's coordinates.
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    bool IsDragging() const { return m_bDragging; }
    // Both offsets back to 0; also on Cancel.
    void OnReset();
    void OnCancel() override;

    // The preview as the page paints it, for a preview of the given size.
    QImage RenderPreview(const QSize& size) const;
    QRect PreviewRect() const { return m_rcPreview; }

    // The document whose sheet is shown; set by the sheet.
    CPondrelDoc* m_pDoc = nullptr;
    // The printer whose printable area is framed; none shows no frame.
    PrinterState* m_pPrinterState = nullptr;
    QString m_strOffsetX;
    QString m_strOffsetY;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateTexts();
    void PlaceThumbs();
    void RepaintPreview();
    bool InHotArea(const QPoint& point) const;
    void DrawPrintableFrame(platform::DeviceContext& dc, const QRect& area) const;

    QScrollBar* m_horizontal = nullptr;
    QScrollBar* m_vertical = nullptr;
    QRect m_rcPreview;
    bool m_bDragging = false;
    QPoint m_dragStart;
    int m_nDragOffsetX = 0;
    int m_nDragOffsetY = 0;
};
