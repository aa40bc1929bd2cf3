/*
 * Lets the user pick one figure shape from a scrolling grid. LoadFigureParts fills the shape list,
 * and showing the dialog then derives the scroll range and layout from the count, so loading has
 * to come before showing. Painting, hit testing and cell invalidation share one mapping: index =
 * (row + scroll position) * columns + column. A click moves the selection, which enables OK and
 * decides what GetSelectedShape returns.
 */
#include "parts/dialogs/SelectPartsDialog.h"

#include "model/PartServices.h"
#include "platform/files/Files.h"
#include "ui/DialogOpeners.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <string>

namespace {

// One pixel right of the grid's edge at 330; the height of 310 is five rows of 62.
constexpr int kScrollLeft = 331;
constexpr int kScrollHeight = 310;
constexpr int kMargin = 20;
constexpr int kButtonGap = 6;
constexpr int kPageStep = 2;
constexpr double kShapeSpace = 256.0;

const QColor kSelectedCell(0, 255, 255);

QPointF At(const POINT& p)
{
    return QPointF(p.x, p.y);
}

} // namespace

CSelectPartsDialog::CSelectPartsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("図形部品の選択"));
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(kPageStep);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &CSelectPartsDialog::SetScrollPos);
    connect(m_okButton, &QPushButton::clicked, this, &CSelectPartsDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &CSelectPartsDialog::reject);
}

bool CSelectPartsDialog::LoadFigureParts()
{
    m_shapes.clear();
    m_nCount = 0;
    m_nSelected = -1;
    const std::string& folder = GetPartServices().GetProgramFolder();
    std::string content;
    if (!folder.empty() &&
        platform::ReadWholeFile(platform::JoinPath(folder, FIGURE_PART_SHAPE::kFileName), content) &&
        ReadFigurePartsFile(QByteArray(content.data(), static_cast<qsizetype>(content.size())), m_shapes)) {
        // Raised only after a successful read, so whatever a failed read leaves in m_shapes is
        // neither drawn nor selectable.
        m_nCount = static_cast<int>(m_shapes.size());
        return true;
    }
    DialogOpeners::ShowMessage(this, QStringLiteral("図形部品ファイルを読み込めません！"));
    return false;
}

// The pointer looks into m_shapes, so another LoadFigureParts makes it invalid.
const FIGURE_PART_SHAPE* CSelectPartsDialog::GetSelectedShape() const
{
    if (!HasSelection() || m_shapes.empty())
        return nullptr;
    return &m_shapes[static_cast<std::size_t>(m_nSelected)];
}

QRect CSelectPartsDialog::CellRect(int index) const
{
    // Index 12 at scroll position 1 gives row 2 - 1 = 1 and column 2, so its cell starts at (144,
    // 82). Rows scrolled off the top come out negative.
    const int row = index / kColumns - m_nScrollPos;
    const int column = index % kColumns;
    return QRect(kGridLeft + column * kCell, kGridTop + row * kCell, kCell, kCell);
}

void CSelectPartsDialog::showEvent(QShowEvent* event)
{
    InitDialog();
    QDialog::showEvent(event);
}

void CSelectPartsDialog::InitDialog()
{
    m_okButton->setEnabled(HasSelection());
    // Rows rounded up, less the visible five: 32 shapes need 7 rows and give 2, while 25 or fewer
    // give 0.
    m_nMaxScroll = std::max(0, (m_nCount + kColumns - 1) / kColumns - kVisibleRows);
    // Needs m_nMaxScroll already set: a narrower range can move the bar's value, which calls
    // SetScrollPos, and that clamps against it.
    m_scrollBar->setRange(0, m_nMaxScroll);
    m_scrollBar->setValue(std::clamp(m_nScrollPos, 0, m_nMaxScroll));
    const int scrollWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(kScrollLeft, kGridTop, scrollWidth, kScrollHeight);
    const QSize button = m_okButton->sizeHint().expandedTo(m_cancelButton->sizeHint());
    const int buttonLeft = kScrollLeft + scrollWidth + kMargin;
    m_okButton->setGeometry(buttonLeft, kMargin, button.width(), button.height());
    m_cancelButton->setGeometry(buttonLeft, kMargin + button.height() + kButtonGap, button.width(),
                                button.height());
    setFixedSize(buttonLeft + button.width() + kMargin, kGridBottom + kMargin);
}

void CSelectPartsDialog::SetScrollPos(int position)
{
    position = std::clamp(position, 0, m_nMaxScroll);
    // Moving the bar below emits valueChanged, which calls this method again; the equal position
    // ends the round trip.
    if (position == m_nScrollPos)
        return;
    m_nScrollPos = position;
    m_scrollBar->setValue(position);
    update(QRect(QPoint(kGridLeft, kGridTop), QPoint(kGridRight, kGridBottom)));
}

void CSelectPartsDialog::InvalidateCell(int index)
{
    const int row = index / kColumns - m_nScrollPos;
    // The index needs its own test: -1 / 5 truncates to 0, so "no selection" would pass as a
    // visible row.
    if (index < 0 || row < 0 || row >= kVisibleRows)
        return;
    update(CellRect(index));
}

void CSelectPartsDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (int row = 0; kGridTop + row * kCell < kGridBottom; ++row) {
        for (int column = 0; kGridLeft + column * kCell < kGridRight; ++column) {
            const int index = (row + m_nScrollPos) * kColumns + column;
            // Indices rise from cell to cell, so the first one past the count ends the whole
            // painting.
            if (index >= m_nCount)
                return;
            const QRect cell = CellRect(index);
            painter.fillRect(cell, index == m_nSelected ? kSelectedCell : QColor(Qt::white));
            DrawShape(painter, m_shapes[static_cast<std::size_t>(index)], cell.adjusted(1, 1, -1, -1));
        }
    }
}

void CSelectPartsDialog::DrawShape(QPainter& painter, const FIGURE_PART_SHAPE& shape, const QRect& cell)
{
    const int n = shape.GetDrawnPointCount();
    if (n < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(cell);
    // Translating before scaling keeps the corner in pixels. In a cell 60 pixels wide, x = 128
    // lands at 128 * 60 / 256 = 30.
    painter.translate(cell.left(), cell.top());
    painter.scale(cell.width() / kShapeSpace, cell.height() / kShapeSpace);
    // Width 0 is a cosmetic pen: one pixel wide whatever the scale.
    painter.setPen(QPen(Qt::black, 0));
    // drawPath fills open curves too, so an open shape gets no brush.
    painter.setBrush(shape.closed ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    const POINT* p = shape.points.data();
    if (shape.bezier == 0) {
        QPolygonF polygon;
        for (int i = 0; i < n; ++i)
            polygon << At(p[i]);
        if (shape.closed)
            painter.drawPolygon(polygon);
        else
            painter.drawPolyline(polygon);
    } else {
        QPainterPath path(At(p[0]));
        // The first point starts the curve and each further three add a segment: 7 points make
        // two. One or two left over are not drawn.
        for (int i = 1; i + 2 < n; i += 3)
            path.cubicTo(At(p[i]), At(p[i + 1]), At(p[i + 2]));
        if (shape.closed)
            path.closeSubpath();
        painter.drawPath(path);
    }
    painter.restore();
}

void CSelectPartsDialog::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QRect grid(QPoint(kGridLeft, kGridTop), QPoint(kGridRight, kGridBottom));
    if (event->button() != Qt::LeftButton || !grid.contains(at)) {
        QDialog::mousePressEvent(event);
        return;
    }
    // A press at (150, 90) with scroll position 1 gives row 70 / 62 + 1 = 2 and column 130 / 62 =
    // 2, hence index 12.
    const int index = ((at.y() - kGridTop) / kCell + m_nScrollPos) * kColumns + (at.x() - kGridLeft) / kCell;
    // x = 330 still lies in the grid rectangle but divides to column 5, which would select the
    // first cell of the next row.
    if (index >= m_nCount || (at.x() - kGridLeft) / kCell >= kColumns)
        return;
    InvalidateCell(m_nSelected);
    m_nSelected = index;
    InvalidateCell(m_nSelected);
    m_okButton->setEnabled(true);
    m_okButton->setFocus();
}

void CSelectPartsDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click stands in for the second press, which selects as any press does.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && HasSelection())
        accept();
}

void CSelectPartsDialog::accept()
{
    if (HasSelection())
        QDialog::accept();
}
