#pragma once

#include "browser/dialogs/SplitterDrag.h"

#include <QRect>
#include <QSize>
#include <QString>

class CArrangeItem;
class QMouseEvent;
class QPainter;
class QWidget;

// The splitter bar of a browser page between its tree and its thumbnail area: the mouse on the bar,
// and the settings kept in section "Viewer" under the page's prefix: "MinViewSize" (the narrowest tree
// and area), "SplitterInitPos" (where the template puts the bar) and "SplitterPos" (where the user
// left it, applied once when the page opens again).
class CPageSplitter
{
public:
    // The pages' template: the page, the bar, the thumbnail area right of it and the area's scroll bar.
    static constexpr int kBarId = 1012;
    static constexpr QSize kPageSize{540, 360};
    static constexpr QRect kBarRect{159, 7, 2, 346};
    static constexpr QRect kAreaRect{163, 7, 352, 346};
    static constexpr QRect kScrollBarRect{517, 7, 16, 346};
    // The area is never narrower than this while the page shows.
    static constexpr int kNarrowestArea = 160;

    // The page and its anchors, then its controls once made; none is owned.
    CPageSplitter(QWidget* page, CArrangeItem& anchors) : m_page(page), m_anchors(anchors) {}
    void SetControls(QWidget* tree, QWidget* splitter, QWidget* area);
    // Gives the page its template size, makes the hidden bar, puts the area and its scroll bar in their
    // template places and anchors them with the tree: the tree and the bar keep their left edge and
    // stretch down, the area stretches both ways, the scroll bar keeps its right edge. Returns the bar.
    QWidget* Place(QWidget* tree, QWidget* area, QWidget* scrollBar);

    // Reads the smallest width and the bar's first position; missing ones are measured and written.
    void ReadSettings(const QString& prefix);
    // Moves the bar to a stored position once; true when it moved.
    bool ApplyStoredPosition();
    // While the page shows, moves the bar left until the area is narrowest wide; true when it moved.
    bool KeepAreaWidth(int narrowest);
    // Keeps where the bar stands for the next time.
    void StorePosition() const;
    void Move(int offset);

    // The mouse on the page: true when the event was the bar's. A release that ends a drag moves the
    // bar; *moved tells the page to lay its area out again.
    bool MousePress(const QMouseEvent& event);
    bool MouseMove(const QMouseEvent& event);
    bool MouseRelease(const QMouseEvent& event, bool* moved);
    // The drag frame over the bar while dragging.
    void PaintDrag(QPainter& painter) const;

private:
    QString Name(const char* name) const { return m_prefix + QLatin1String(name); }

    QWidget* m_page;
    CArrangeItem& m_anchors;
    QWidget* m_tree = nullptr;
    QWidget* m_splitter = nullptr;
    QWidget* m_area = nullptr;
    CSplitterDrag m_drag;
    QString m_prefix;
    int m_nMinViewWidth = 0;
    int m_nInitPos = -1;
};
