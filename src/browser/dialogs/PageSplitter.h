#pragma once

#include "browser/dialogs/SplitterDrag.h"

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
    // The page and its anchors, then its controls once made; none is owned.
    CPageSplitter(QWidget* page, CArrangeItem& anchors) : m_page(page), m_anchors(anchors) {}
    void SetControls(QWidget* tree, QWidget* splitter, QWidget* area);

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
