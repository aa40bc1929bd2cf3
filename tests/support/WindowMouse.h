#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The left button through a widget's top-level window, as the window system delivers it: Qt gives a
// press to the widget under the cursor and moves and the release to whoever holds the mouse then
// (the pressed widget, or a widget that grabbed it), so a grab in the code under test takes effect.
namespace windowmouse {

inline QWindow* WindowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}

inline QPoint InWindow(QWidget* widget, QPoint point)
{
    return widget->mapTo(widget->window(), point);
}

inline void Press(QWidget* widget, QPoint point)
{
    QTest::mousePress(WindowOf(widget), Qt::LeftButton, {}, InWindow(widget, point));
}

inline void Move(QWidget* widget, QPoint point)
{
    QTest::mouseMove(WindowOf(widget), InWindow(widget, point));
}

inline void Release(QWidget* widget, QPoint point)
{
    QTest::mouseRelease(WindowOf(widget), Qt::LeftButton, {}, InWindow(widget, point));
}

// A double click as the window system sends it: press, release, a second press that is the double
// click, release.
inline void DoubleClick(QWidget* widget, QPoint point, Qt::KeyboardModifiers keys = {})
{
    QTest::mouseDClick(WindowOf(widget), Qt::LeftButton, keys, InWindow(widget, point));
}

// A click at the widget's centre.
inline void Click(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    Press(widget, centre);
    Release(widget, centre);
}

} // namespace windowmouse
