/*
 * Paints each tab in two steps: the style draws the shape, then the main frame draws the text and
 * tick box over it. Tab i is taken to be sheet i of the store, and painting writes the box's place
 * into that sheet's record, so the stored place is as recent as the last paint.
 */
#include "app/SheetTabBar.h"

#include "app/MainFrame.h"
#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/SheetStore.h"

#include <QStyleOptionTab>
#include <QStylePainter>

SheetTabBar::SheetTabBar(QWidget* parent) : QTabBar(parent)
{
    setShape(QTabBar::RoundedSouth);
    setDrawBase(true);
    setExpanding(false);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
}

void SheetTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const SheetStore& sheets = GetAppServices().GetSheetStore();
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        CChildDoc* sheet = sheets.GetSheet(i);
        const bool ticked = sheet && sheet->m_nTabTick != 0;
        // The row is lower than the style's tabs: the text keeps to what shows.
        const QRect item = tabRect(i) & rect();
        const QRect box = CMainFrame::DrawSheetTab(painter, item, tabText(i), i == currentIndex(), ticked);
        // The RECT's right and bottom lie one past the box, whereas QRect::right() is the last
        // pixel: left 4 and width 10 give 14 here, not 13.
        if (sheet)
            sheet->m_rcTabTick =
                RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    }
}
