#include "ui/WindowPlace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A frame is a border of a few pixels and a title bar. Wider margins come from a moment when the
// window system told the window a size it never had, before the window manager settled it.
constexpr int kMaxFrameSide = 100;

QMargins MarginsOf(const QWidget* window)
{
    if (!window || !window->isVisible() || !window->windowHandle())
        return {};
    const QMargins margins = window->windowHandle()->frameMargins();
    for (const int side : {margins.left(), margins.top(), margins.right(), margins.bottom()}) {
        if (side < 0 || side > kMaxFrameSide)
            return {};
    }
    return margins;
}

const QWidget* OwnerOf(const QWidget& window)
{
    const QWidget* parent = window.parentWidget();
    return parent ? parent->window() : nullptr;
}

// Watches a placed window until the window manager frames it, then places it again when the guess
// of its frame was wrong. Owned by the window, gone after its one look.
class FrameWatch : public QObject
{
public:
    // guess: the margins place went by.
    FrameWatch(QWidget& window, std::function<void(QWidget&)> place, const QMargins& guess)
        : QObject(&window), m_window(window), m_place(std::move(place)), m_guess(guess), m_size(window.size())
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || m_done || !Telling(event->type()))
            return false;
        const QMargins own = MarginsOf(&m_window);
        if (own.isNull())
            return false;
        m_done = true;
        m_window.removeEventFilter(this);
        if (!m_window.isMaximized() && !m_window.isFullScreen() && (own != m_guess || m_window.size() != m_size))
            m_place(m_window);
        deleteLater();
        return false;
    }

private:
    // The events that follow the window manager's framing of the window.
    static bool Telling(QEvent::Type type)
    {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
               type == QEvent::WindowActivate || type == QEvent::UpdateRequest;
    }

    QWidget& m_window;
    std::function<void(QWidget&)> m_place;
    QMargins m_guess;
    QSize m_size;
    bool m_done = false;
};

} // namespace

namespace WindowPlace {

bool IsFramed(const QWidget& window)
{
    return !MarginsOf(&window).isNull();
}

QMargins FrameMargins(const QWidget& window)
{
    if (const QMargins own = MarginsOf(&window); !own.isNull())
        return own;
    if (const QMargins owner = MarginsOf(OwnerOf(window)); !owner.isNull())
        return owner;
    const QWidgetList shown = QApplication::topLevelWidgets();
    for (const QWidget* other : shown) {
        if (other == &window || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip)
            continue;
        if (const QMargins margins = MarginsOf(other); !margins.isNull())
            return margins;
    }
    return {};
}

QRect FrameRect(const QWidget& window)
{
    const QRect frame = window.geometry().marginsAdded(FrameMargins(window));
    // The state changes at once, the geometry only when the window manager has resized the window,
    // which a window closed right after maximising may never see.
    if (window.isMaximized())
        return AvailableArea(frame, OwnerOf(window));
    return frame;
}

QRect AvailableArea(const QRect& frame, const QWidget* owner)
{
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best && owner)
        best = owner->screen();
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : frame;
}

QRect FitInto(const QRect& frame, const QRect& area)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.top() + area.height() - fitted.height()));
    return fitted;
}

void Restore(QWidget& window, const QRect& frame)
{
    const QRect area = AvailableArea(frame, OwnerOf(window));
    if (frame.width() >= area.width() && frame.height() >= area.height()) {
        // Un-maximised, the window comes back at its first size, centred.
        CentreOnOwner(window);
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    const QMargins margins = FrameMargins(window);
    // The minimum size wins over the stored one, so it is fitted as the frame it will make.
    QRect wanted = frame;
    wanted.setSize(wanted.size().expandedTo(window.minimumSize().grownBy(margins)));
    window.setGeometry(FitInto(wanted, area).marginsRemoved(margins));
}

void CentreOnOwner(QWidget& window)
{
    const QWidget* owner = OwnerOf(window);
    const QMargins margins = FrameMargins(window);
    QRect frame(QPoint(0, 0), window.size().grownBy(margins));
    const QRect around = owner && owner->isVisible() ? FrameRect(*owner) : AvailableArea(QRect(), owner);
    frame.moveCenter(around.center());
    window.setGeometry(FitInto(frame, AvailableArea(frame, owner)).marginsRemoved(margins));
}

void PlaceUntilFramed(QWidget& window, const std::function<void(QWidget&)>& place)
{
    const QMargins guess = FrameMargins(window);
    place(window);
    if (MarginsOf(&window).isNull())
        new FrameWatch(window, place, guess);
}

} // namespace WindowPlace
