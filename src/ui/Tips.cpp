/*
 * Shows a line of text in a tooltip-style window that does not take the focus. Create must come
 * first, since it sizes and shows the window; ShowAt then only moves it and repaints with the new
 * text.
 */
#include "ui/Tips.h"

#include <QMenuBar>
#include <QPainter>

CTips::CTips() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
}

CTips::~CTips() = default;

QSize CTips::SizeFor(int menuHeight, int characters)
{
    // Allows half the height per character: height 20 with 10 characters gives 100 x 20.
    return {menuHeight * characters / 2, menuHeight};
}

int CTips::SystemMenuHeight()
{
    QMenuBar bar;
    bar.addMenu(QStringLiteral("X"));
    return bar.sizeHint().height();
}

bool CTips::Create(QWidget* parent, int characters, int menuHeight)
{
    if (characters < 0)
        return false;
    // Passing the flags again keeps this a top-level tooltip, as setParent without them would make
    // it an embedded child. Reparenting also hides the widget, so show comes later.
    if (parent)
        setParent(parent->window(), windowFlags());
    const int height = menuHeight >= 0 ? menuHeight : SystemMenuHeight();
    setGeometry(QRect(QPoint(0, 0), SizeFor(height, characters)));
    show();
    return true;
}

void CTips::ShowAt(int x, int y, const QString& text)
{
    m_text = text;
    move(x, y);
    update();
}

void CTips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     m_text);
    painter.setPen(palette().color(QPalette::Shadow));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
    // shrunk to stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
