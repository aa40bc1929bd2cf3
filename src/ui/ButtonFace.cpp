/*
 * Draws the panel of an owner-drawn button in one of two ways and returns the rectangle where the
 * caller may put its content. A single process-wide switch picks between the widget's QStyle and a
 * hand-drawn 3D face at each call. Both take the pressed and disabled look from the caller's state
 * where they show it, not from the widget.
 */
#include "ui/ButtonFace.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace {

bool& VisualStyles()
{
    static bool use = true;
    return use;
}

// A one-pixel frame just inside r.
void Frame(QPainter& painter, const QRect& r, const QColor& color)
{
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the given width and height, so the
    // rectangle is shrunk by one to stay inside r.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

QRect ThemedFace(QPainter& painter, const QWidget& button, const QRect& r, const ButtonFaceState& state)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = r;
    // Drops what initFrom read from the widget, so that the caller's state decides. Focus is
    // handled differently: it can be taken away below, but not added.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_Raised | QStyle::State_Enabled);
    option.state |= state.pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (!state.disabled)
        option.state |= QStyle::State_Enabled;
    if (!state.focus)
        option.state &= ~QStyle::State_HasFocus;
    painter.save();
    painter.setClipRect(r);
    button.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &button);
    painter.restore();
    return r.adjusted(2, 2, -2, -2);
}

QRect ClassicFace(QPainter& painter, const QWidget& button, QRect r, const ButtonFaceState& state)
{
    const QPalette& palette = button.palette();
    Frame(painter, r, Qt::black);
    if (state.pressed) {
        r.adjust(1, 1, -1, -1);
        Frame(painter, r, palette.color(QPalette::Dark));
        r.adjust(1, 1, -1, -1);
        painter.fillRect(r, palette.color(QPalette::Button));
        return r.translated(1, 1);
    }
    if (state.focus) {
        r.adjust(1, 1, -1, -1);
        Frame(painter, r, Qt::black);
    }
    // Each step paints over part of the one before. For a 25 x 24 face without focus, light stays
    // on the top and left, dark on column 23 and row 22, black on the outermost right and bottom,
    // and the content area is 22 x 21 at (1, 1).
    r.adjust(0, 0, -1, -1);
    Frame(painter, r, palette.color(QPalette::Light));
    r.adjust(1, 1, 0, 0);
    Frame(painter, r, palette.color(QPalette::Dark));
    r.adjust(0, 0, -1, -1);
    painter.fillRect(r, palette.color(QPalette::Button));
    return r;
}

} // namespace

bool UseVisualStyles()
{
    return VisualStyles();
}

void SetUseVisualStyles(bool use)
{
    VisualStyles() = use;
}

QRect DrawButtonFace(QPainter& painter, const QWidget& button, QRect r, const ButtonFaceState& state)
{
    if (UseVisualStyles())
        return ThemedFace(painter, button, r, state);
    return ClassicFace(painter, button, r, state);
}
