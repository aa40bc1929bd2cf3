/*
 * Lets the user pick a text deformation by family, pattern and amount, and keeps the result in
 * m_nTextMode and m_layout. Both must be set before OnInitDialog, which derives the family, the
 * selected pattern and the slider from them. The page paints the pattern grid itself in m_grid,
 * which LayoutGrid computes from an empty frame widget. User changes go straight into the fields
 * and invalidate the preview pane; OnKillActive settles the record. m_bWriting is set while code
 * moves the slider or scroll bar, so that their handlers ignore it.
 */
#include "ui/FontHenkeiPage.h"

#include "text/DeformPictures.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int kBarWidth = 16;

} // namespace

CFontHenkeiPage::CFontHenkeiPage(QWidget* parent) : CPropertyPage(QStringLiteral(" 変形 "), parent)
{
    auto* row = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    row->addLayout(grid, 1);
    // The loop index is the family number, so ids, names and the modes in OnFamily must keep the
    // same order.
    const int ids[3] = {1282, 1281, 1283};
    const char* names[3] = {"なし", "文字", "ブロック"};
    auto* families = new QHBoxLayout;
    for (int family = 0; family < 3; ++family) {
        m_family[family] = new QRadioButton(QString::fromUtf8(names[family]), this);
        SetControlId(m_family[family], ids[family]);
        families->addWidget(m_family[family]);
        // clicked comes only from the user. With toggled, the setChecked in OnInitDialog would run
        // OnFamily and reset the stored pattern to 0.
        connect(m_family[family], &QRadioButton::clicked, this, [this, family] { OnFamily(family); });
    }
    grid->addWidget(new QLabel(QStringLiteral("変形"), this), 0, 0);
    grid->addLayout(families, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("変形パターン"), this), 1, 0);
    // The grid is painted by the page over this frame, which only marks the place.
    m_gridFrame = new QWidget(this);
    SetControlId(m_gridFrame, 1109);
    // Lets clicks on the frame through to the page, whose mousePressEvent does the hit test.
    m_gridFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_gridFrame->setMinimumSize(240, 200);
    grid->addWidget(m_gridFrame, 2, 0, 1, 4);
    // The bar joins no layout; LayoutGrid places it beside the grid.
    m_gridBar = new QScrollBar(Qt::Vertical, this);
    SetControlId(m_gridBar, 1433);
    grid->addWidget(new QLabel(QStringLiteral("変形量"), this), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("小"), this), 3, 1);
    m_amount = new QSlider(Qt::Horizontal, this);
    SetControlId(m_amount, 1275);
    m_amount->setRange(0, 100);
    m_amount->setTickInterval(10);
    grid->addWidget(m_amount, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("大"), this), 3, 3);
    m_pane = new CFontPreviewPane(this);
    row->addWidget(m_pane, 1);

    connect(m_gridBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_bWriting || value == m_nFirstRow)
            return;
        m_nFirstRow = std::clamp(value, 0, m_nLargestFirstRow);
        update(m_grid);
    });
    connect(m_amount, &QSlider::valueChanged, this, &CFontHenkeiPage::OnAmount);
}

CFontSheet* CFontHenkeiPage::Sheet() const
{
    return dynamic_cast<CFontSheet*>(GetSheet());
}

int CFontHenkeiPage::PatternCount() const
{
    if (m_nFamily == 1)
        return DeformPictures::kCharPatterns;
    return m_nFamily == 2 ? DeformPictures::kBlockPatterns : 0;
}

void CFontHenkeiPage::LayoutGrid()
{
    const QRect frame = m_gridFrame->geometry();
    // Leaves room for the scroll bar and a gap, then rounds down to an even width: a frame of 305
    // gives (305 - 16 - 2) / 3 = 95, then 94.
    m_nCellWidth = std::max(2, (frame.width() - kBarWidth - 2) / kColumns);
    m_nCellWidth -= m_nCellWidth % 2;
    const QSize picture = DeformPictures::kSize;
    // Rows and cells never shrink to nothing, however small the page.
    m_nCellHeight = std::max(1, m_nCellWidth * picture.height() / picture.width());
    // Only whole rows count: a frame 200 high with cells of 70 shows 2, and m_grid ends above the
    // frame's lower edge.
    m_nRows = std::max(1, frame.height() / m_nCellHeight);
    m_grid = QRect(frame.left(), frame.top(), kColumns * m_nCellWidth, m_nRows * m_nCellHeight);
    // right() is the last column inside the grid, so + 2 leaves one free pixel before the bar.
    m_gridBar->setGeometry(m_grid.right() + 2, m_grid.top(), kBarWidth, m_grid.height());
    RefreshScrollBars();
}

void CFontHenkeiPage::resizeEvent(QResizeEvent* event)
{
    CPropertyPage::resizeEvent(event);
    LayoutGrid();
}

QRect CFontHenkeiPage::CellRect(int column, int row) const
{
    return QRect(m_grid.left() + column * m_nCellWidth, m_grid.top() + row * m_nCellHeight, m_nCellWidth,
                 m_nCellHeight);
}

bool CFontHenkeiPage::OnInitDialog()
{
    if (m_nTextMode == 2)
        m_nFamily = 1;
    else if (m_nTextMode == 3)
        m_nFamily = 2;
    else
        m_nFamily = 0;
    // A stored pattern of -1, which OnKillActive writes for no deformation, selects the first
    // cell.
    m_nSelected = m_nFamily == 0 ? 0 : std::max<int>(0, m_layout.deformPattern);
    m_nAmount = m_layout.deformAmount;
    m_family[m_nFamily]->setChecked(true);
    // The slider holds 0 to 100. A stored amount of 150 would move it to 100, and without the flag
    // OnAmount would write that 100 into the record at once.
    m_bWriting = true;
    m_amount->setValue(m_nAmount);
    m_bWriting = false;
    m_pane->SyncFromSheet();
    LayoutGrid();
    return true;
}

void CFontHenkeiPage::Enable()
{
    CFontSheet* sheet = Sheet();
    // Block deformation is offered only while the frame's direction is not 0; without a font sheet
    // the text counts as horizontal. Mode 1 disables all three radios.
    const bool horizontal = sheet ? sheet->GetTextFrame().direction != 0 : true;
    const bool arc = m_nTextMode == 1;
    m_family[0]->setEnabled(!arc);
    m_family[1]->setEnabled(!arc);
    m_family[2]->setEnabled(!arc && horizontal);
    const bool on = m_nFamily != 0;
    m_gridFrame->setEnabled(on);
    m_gridBar->setEnabled(on);
    m_amount->setEnabled(on);
}

void CFontHenkeiPage::RefreshScrollBars()
{
    const int count = PatternCount();
    // Rounds the rows up: 10 patterns need (10 + 2) / 3 = 4 rows, and with 3 visible the first row
    // can be at most 1. Fewer patterns than cells give 0, so nothing scrolls.
    m_nLargestFirstRow = std::max(0, (count + kColumns - 1) / kColumns - m_nRows);
    m_bWriting = true;
    m_gridBar->setRange(0, m_nLargestFirstRow);
    m_gridBar->setPageStep(m_nRows);
    m_gridBar->setValue(m_nFirstRow);
    m_bWriting = false;
    m_pane->UpdateScrollBars();
}

bool CFontHenkeiPage::OnSetActive()
{
    // Comes first, because it computes the m_nLargestFirstRow used next. Pattern 7 lies in row 7 /
    // 3 = 2, which becomes the top row unless that would scroll past the end.
    LayoutGrid();
    m_nFirstRow = std::min(m_nSelected / kColumns, m_nLargestFirstRow);
    m_bWriting = true;
    m_amount->setValue(m_nAmount);
    m_bWriting = false;
    Enable();
    m_pane->SyncFromSheet();
    // LayoutGrid has already set the bar, but from the old first row; this call hands it the new
    // one.
    RefreshScrollBars();
    if (CFontSheet* sheet = Sheet(); sheet && sheet->m_pCaretRequest)
        *sheet->m_pCaretRequest = 1;
    return CPropertyPage::OnSetActive();
}

bool CFontHenkeiPage::OnKillActive()
{
    // Without a family, mode 1 included, the pattern is stored as -1 and the amount stays as it
    // was.
    if (m_nFamily != 0)
        m_layout.deformAmount = static_cast<WORD>(m_amount->value());
    else
        m_layout.deformPattern = -1;
    return CPropertyPage::OnKillActive();
}

void CFontHenkeiPage::OnFamily(int family)
{
    // Mode 1 has no radio, so no click can produce it.
    const WORD modes[3] = {0, 2, 3};
    m_nFamily = family;
    m_nTextMode = modes[family];
    // Each family numbers its patterns from 0, so an index from the old one means nothing here.
    // The amount is kept.
    m_layout.deformPattern = 0;
    m_nSelected = 0;
    m_nFirstRow = 0;
    m_bWriting = true;
    m_amount->setValue(m_nAmount);
    m_bWriting = false;
    Enable();
    RefreshScrollBars();
    update(m_grid.adjusted(-2, -2, 2, 2));
    m_pane->Invalidate();
}

void CFontHenkeiPage::OnAmount()
{
    if (m_bWriting || m_amount->value() == m_nAmount)
        return;
    m_nAmount = m_amount->value();
    m_layout.deformAmount = static_cast<WORD>(m_nAmount);
    m_pane->Invalidate();
}

void CFontHenkeiPage::mousePressEvent(QMouseEvent* event)
{
    if (m_nFamily == 0 || event->button() != Qt::LeftButton || !m_grid.contains(event->position().toPoint()))
        return;
    // With cells of 94 x 70, a click at (200, 75) in the grid hits column 2, row 1; scrolled down
    // by 2 rows that is pattern (1 + 2) * 3 + 2 = 11. LayoutGrid keeps both cell sides above 0, so
    // the divisions hold.
    const QPoint p = event->position().toPoint() - m_grid.topLeft();
    const int column = p.x() / m_nCellWidth;
    const int row = p.y() / m_nCellHeight;
    const int index = (row + m_nFirstRow) * kColumns + column;
    // The empty cells after the last pattern choose nothing.
    if (index >= PatternCount() || index == m_nSelected)
        return;
    m_nSelected = index;
    m_layout.deformPattern = static_cast<std::int16_t>(index);
    update(m_grid.adjusted(-2, -2, 2, 2));
    m_pane->Invalidate();
}

const QImage& CFontHenkeiPage::PictureOf(int pattern)
{
    // The cache holds one family's pictures; a change of family empties it and sizes it anew. Each
    // picture is then made when first painted. The pattern must be below PatternCount(), as
    // paintEvent checks, and a returned reference lasts only until the family changes.
    if (m_nPictureFamily != m_nFamily) {
        m_pictures.assign(static_cast<std::size_t>(PatternCount()), QImage());
        m_nPictureFamily = m_nFamily;
    }
    QImage& picture = m_pictures[static_cast<std::size_t>(pattern)];
    if (picture.isNull())
        picture = DeformPictures::Picture(m_nFamily, pattern);
    return picture;
}

void CFontHenkeiPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_nFamily == 0) {
        painter.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by 1 to stay within the grid.
        painter.drawRect(m_grid.adjusted(0, 0, -1, -1));
        return;
    }
    const int count = PatternCount();
    for (int row = 0; row < m_nRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell = CellRect(column, row);
            const int index = (row + m_nFirstRow) * kColumns + column;
            if (index < count)
                painter.drawImage(cell, PictureOf(index));
            else
                painter.fillRect(cell, Qt::lightGray);
            // Set again for every cell, because the selected one leaves its blue two-pixel pen in
            // the painter.
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            if (index == m_nSelected) {
                painter.setPen(QPen(QColor(0, 0, 255), 2));
                painter.drawRect(cell.adjusted(2, 2, -1, -1));
            }
        }
    }
}
