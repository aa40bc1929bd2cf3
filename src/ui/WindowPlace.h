#pragma once

#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

// Placing top-level windows by their frame, the rectangle the user sees and the one that is stored.
// A window manager tells the frame only once the window is mapped, so before that the frame of the
// owner (or of any shown window) stands in for it.
namespace WindowPlace {

// Whether the window manager has framed the shown window and told a frame that can be.
bool IsFramed(const QWidget& window);
// The frame the window manager adds around the window's client area; none when nothing is known.
QMargins FrameMargins(const QWidget& window);
// The window's frame in screen coordinates; the maximised frame while the window is maximised.
QRect FrameRect(const QWidget& window);
// The available area of the screen that holds most of frame (the owner's screen when none does).
QRect AvailableArea(const QRect& frame, const QWidget* owner);
// frame made no larger than area and moved inside it.
QRect FitInto(const QRect& frame, const QRect& area);
// Puts the window's frame on a stored rectangle, brought onto the screen; a rectangle that covers
// the whole available area is a maximised window and maximises it.
void Restore(QWidget& window, const QRect& frame);
// Centres the window's frame on its owner's frame (on the screen without an owner), on the screen.
void CentreOnOwner(QWidget& window);
// Runs place now and once more when the window manager has framed the window, if its own margins
// differ from those place went by or the window's size changed meanwhile: a window not yet framed
// borrows another window's margins, and a window that shows no handle has a narrower frame.
void PlaceUntilFramed(QWidget& window, const std::function<void(QWidget&)>& place);

} // namespace WindowPlace
