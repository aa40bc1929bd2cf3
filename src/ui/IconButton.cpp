/*
 * Paints a push button by hand: the face first, then one icon centred in the area the face leaves.
 * The setters store the state and ask for a repaint, and paintEvent reads it.
 */
#include "ui/IconButton.h"

#include "ui/ButtonFace.h"

#include <QPainter>

#include <algorithm>

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) {}

void CIconButton::SetIcon(const QIcon& icon, bool checkable)
{
    m_icon = icon;
    m_bCheckable = checkable;
    update();
}

void CIconButton::SetChecked(bool checked, bool disabledLook)
{
    m_bChecked = m_bCheckable && checked;
    m_bDisabledLook = m_bCheckable && disabledLook;
    update();
}

void CIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A checkable button takes both looks from what its owner last set; the mouse and isEnabled()
    // do not count for it.
    const bool pressed = m_bCheckable ? m_bChecked : isDown();
    const bool disabled = m_bCheckable ? m_bDisabledLook : !isEnabled();
    QRect area = DrawButtonFace(painter, *this, rect(), {pressed, disabled, hasFocus()});
    if (UseVisualStyles())
        area = rect();
    // The icon's first listed size is used, or the button's iconSize() when the icon lists none.
    const QList<QSize> sizes = m_icon.availableSizes();
    const QSize natural = sizes.isEmpty() ? iconSize() : sizes.front();
    // An icon larger than the area starts at its top-left corner.
    const int x = area.left() + std::max(0, (area.width() - natural.width()) / 2);
    const int y = area.top() + std::max(0, (area.height() - natural.height()) / 2);
    painter.drawPixmap(x, y, m_icon.pixmap(natural, disabled ? QIcon::Disabled : QIcon::Normal));
}
