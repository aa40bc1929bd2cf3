#pragma once

#include "calendar/CalendarRecords.h"
#include "platform/gdi/WinTypes.h"
#include "calendar/dialogs/CalendarPage.h"

#include <QPoint>
#include <QRect>

class CCalendarSheet;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace platform {
class DeviceContext;
}

// The handle square around a point: (x - 3, y - 3) to (x + 3, y + 3) in device units.
RECT PointHandleRect(int x, int y);

// "表示": which day notes a calendar shows, in which face and colour, vertical or not, their
// alignment and fitting, and in the grid layout where each sits in a day cell: laid out automatically
// or placed with the mouse on a large sample of one cell.
class CCalendarOption : public CCalendarPage
{
    Q_OBJECT
public:
    static constexpr int kItemCount = 9;
    static constexpr int kRowCount = 7;
    static constexpr int kMoonPicture = 8;

    CCalendarOption(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool OnSetActive() override;

    static RECT GetHandleRect(const RECT& rect, int handle);
    static int HitHandle(const RECT& rect, QPoint point);
    int HitSelectedHandle(QPoint point) const;
    bool IsItemShown(int item) const;
    static RECT GetItemRect(const RECT& cell, const CALENDAR_BOX& box);
    RECT GetItemRect(const RECT& cell, int item) const;
    void StoreItemRect(const RECT& cell, int item, const RECT& pixels);
    int HitItem(const RECT& cell, QPoint point) const;
    static void DragHandle(RECT& rect, int handle, int dx, int dy);
    // The per-mille box of an item, null outside 0 to 8.
    CALENDAR_BOX* ItemBox(int item) const;

    void UpdateLayoutControls();
    void UpdateMoonImageCheck();
    void UpdateKanjiCheck();

    // The sample: the day cell and the selection frame, or the whole calendar outside the grid layout.
    void DrawSample(platform::DeviceContext& dc);
    void DrawCellSample(platform::DeviceContext& dc);
    QImage RenderSample();

    QWidget* Sample() const { return m_sample; }
    QRect SampleRect() const { return m_sampleRect; }
    RECT DayCell() const;
    int SelectedItem() const { return m_nSelected; }
    RECT SelectionFrame() const { return m_frame; }
    QGroupBox* PlacementGroup() const { return m_placementGroup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::int32_t* ShowField(int row) const;
    auto FaceField(int row) const -> char (&)[kCalendarFaceBytes];
    COLORREF* ColorField(int row) const;
    std::int32_t* VerticalField(int row) const;
    void LoadRowPlacement();
    void DeselectHiddenItem(int item);
    void SyncSelection();
    RECT CurrentFrame() const;
    void DrawSelectionFeedback(platform::DeviceContext& dc);
    void DrawAutomaticNotes(platform::DeviceContext& dc, const RECT& cell, int t);
    void OnShow(int row);
    void OnMoonImage();
    void OnFont(int row);
    void OnColor(int row);
    void OnVertical(int row);
    void OnPlacementRow(int row);
    void OnAlignment(int alignment);
    void OnAutoFit();
    void OnAutoLayout();
    void OnPress(QPoint point);
    void OnMove(QPoint point);
    void OnRelease();

    QWidget* m_sample = nullptr;
    QGroupBox* m_placementGroup = nullptr;
    QRect m_sampleRect;
    int m_nSelected = -1;
    int m_nDragMode = 0;
    int m_nHandle = -1;
    QPoint m_start;
    QPoint m_current;
    RECT m_frame{};
    int m_nRow = 0;
};
