#pragma once

#include "image/dialogs/DibPage.h"
#include "platform/geometry/Geometry.h"

#include <QImage>

#include <functional>
#include <vector>

class QPainter;

// " 型抜き ": the cut-out shape of the working record: a grid of 55 shape icons picks the kind, and a
// frame with eight handles over the preview sets its size (10 to 100 %) and offset (-50 to 50 %) in
// percent of the picture.
class CDibFrame : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 418;
    static constexpr int kGridId = 1109;
    static constexpr int kCell = 35;
    static constexpr int kGridColumns = 8;
    static constexpr int kGridRows = 7;

    explicit CDibFrame(QWidget* parent = nullptr);

    // Told a rectangle in 0.1 mm whenever the part's cut size changes (the sheet's call back).
    std::function<void(const RECT& rect)> m_reportCut;

    // Set by the picture-part callers before the page is shown: the live part's corners.
    void SetPartCorners(const DPoint* corners, int count);
    // The part's rectangle before cutting, and the last cut rectangle reported.
    RECT GetFullRect() const { return m_full; }
    RECT GetLastCut() const { return m_lastCut; }
    // The cut rectangle of a full rectangle (0.1 mm) for the record's shape.
    static RECT CutRect(const RECT& full, const IMAGE_EFFECT& effect);
    // A full rectangle from the part's rectangle, which is cut when a shape is set.
    static RECT FullRect(const DRect& part, const IMAGE_EFFECT& effect);

    // The grid cell under a point of the grid area, -1 for none.
    static int CellAt(QPoint point);
    // The name of the shape under a point of the grid area, empty for none.
    static QString ToolTipAt(QPoint point);
    QWidget* Grid() const { return m_grid; }
    RECT GetImageRect() const { return m_imageRect; }
    RECT GetFrameRect() const { return m_frame; }
    bool IsDragging() const { return m_bDragging; }
    QString ValueText(int index) const { return m_texts[index]; }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void DrawPreview(platform::DeviceContext& dc) override;
    void OnPreviewMouse(QMouseEvent* event) override;

private:
    void OnGridMouse(QMouseEvent* event);
    void PaintGrid(QPainter& painter);
    void ChooseCell(int cell);
    void LayOutFrame();
    void ReportCut();
    void BeginDrag(QPoint point);
    void DragTo(QPoint point);
    void EndDrag(bool cancel);
    void UpdateValues();
    void SetValue(int index, int value);
    void Hover(QPoint point);
    int PercentOfWidth(int length) const;
    int PercentOfHeight(int length) const;

    std::vector<QImage> m_icons;
    QWidget* m_grid = nullptr;
    QString m_texts[4]; // size horizontal, size vertical, offset horizontal, offset vertical
    int m_nCell = -1;
    bool m_bHasPart = false;
    DRect m_partRect{};
    RECT m_full{};
    RECT m_lastCut{};
    RECT m_imageRect{};
    RECT m_frame{};
    RECT m_savedFrame{};
    POINT m_dragPoint{};
    int m_nHandle = -1;
    bool m_bDragging = false;
};
