/*
 * Cuts a picture to a chosen shape: a grid of icons picks the shape, and a frame over the preview
 * sets its size and place. The record holds these as percentages of the picture, the preview as
 * pixels; LayOutFrame turns percentages into the frame and UpdateValues turns the frame back. A
 * drag runs from BeginDrag through DragTo to EndDrag and updates the record on the way, but the
 * resulting cut is reported only when the drag is completed. If SetPartCorners has supplied the
 * part's place, ReportCut works out the new cut rectangle and hands it to the m_reportCut
 * callback.
 */
#include "image/dialogs/DibFrame.h"

#include "image/CropFrame.h"
#include "image/DIB.h"
#include "image/dialogs/DrawnControl.h"
#include "image/dialogs/ShapeIcons.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/math/MulDiv.h"
#include "records/ImageEffect.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"

#include <QGridLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGridWidth = 290;
constexpr int kGridHeight = 255;
constexpr int kGridMargin = 5;
// Two pixels more than the grid margin, so an icon starts just inside the border of its cell.
constexpr int kIconInset = 7;
// DrawEx's surround mode that fades what lies outside the shape by half.
constexpr int kFadedSurround = 2;

RECT Normalized(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// The shape's box inside r: inset by the size percentages, moved by the offsets.
RECT ShapeBox(const RECT& r, int sizeX, int sizeY, int offsetX, int offsetY)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Divided by 200 because half of the missing percentage goes to each side. With a width of
    // 200, a size of 60 and an offset of 10, the inset is 40 and the shift 20, so a picture from 0
    // to 200 gives a box from 60 to 180.
    const int insetX = platform::MulDiv(w, 100 - sizeX, 200);
    const int insetY = platform::MulDiv(h, 100 - sizeY, 200);
    const int dx = platform::MulDiv(w, offsetX, 100);
    const int dy = platform::MulDiv(h, offsetY, 100);
    return RECT{r.left + insetX + dx, r.top + insetY + dy, r.right - insetX + dx, r.bottom - insetY + dy};
}

bool Contains(const RECT& r, POINT p)
{
    // Right and bottom edges do not belong to the rectangle.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The value is written even when the test fails, and is 0 for text that is no number, so callers
// must go by the returned result.
bool ParsedInRange(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok && *value >= low && *value <= high;
}

} // namespace

CDibFrame::CDibFrame(QWidget* parent) : CDibPage(QStringLiteral(" 型抜き "), parent)
{
    auto* grid = new QGridLayout(this);
    m_grid = Make(kGridId, new CDrawnControl(
                               this, QSize(kGridWidth, kGridHeight), [this](QPainter& p) { PaintGrid(p); },
                               [this](QMouseEvent* event) { OnGridMouse(event); }));
    m_grid->installEventFilter(this);
    grid->addWidget(m_grid, 0, 0, 2, 1);
    grid->addWidget(MakePreview(QSize(220, 220)), 0, 1);
    auto* reset = Make(1359, new QPushButton(QStringLiteral("リセット"), this));
    grid->addWidget(reset, 1, 1);
    connect(reset, &QPushButton::clicked, this, &CDibFrame::Reset);
}

// Takes the bounding box of the corners, so a turned part is treated as upright. Call it before
// OnInitDialog, which derives the uncut rectangle from it; without it the page works but reports
// no cuts.
void CDibFrame::SetPartCorners(const DPoint* corners, int count)
{
    if (!corners || count < 2)
        return;
    BoundingDRect(&m_partRect, corners, count);
    m_bHasPart = true;
}

RECT CDibFrame::FullRect(const DRect& part, const IMAGE_EFFECT& effect)
{
    DRect full = part;
    // A size of 0 or less comes only from a damaged record: the part then counts as uncut.
    if (effect.clipShape != 0 && effect.clipWidthPct > 0 && effect.clipHeightPct > 0) {
        // Works back from the visible part to the whole picture. A part 50 wide at 50 percent
        // gives 50 / 50 * 50 * 0.5 = 25 more on each side, so the picture is 100 wide.
        const double w = part.right - part.left;
        const double h = part.bottom - part.top;
        const double dx = w / effect.clipWidthPct * (100 - effect.clipWidthPct) * 0.5;
        const double dy = h / effect.clipHeightPct * (100 - effect.clipHeightPct) * 0.5;
        full = DRect{part.left - dx, part.top - dy, part.right + dx, part.bottom + dy};
    }
    // Drops the fraction towards zero, so -3.7 becomes -3 and 3.7 becomes 3.
    const auto toInt = [](double v) { return static_cast<LONG>(std::trunc(v)); };
    return Normalized(RECT{toInt(full.left), toInt(full.top), toInt(full.right), toInt(full.bottom)});
}

RECT CDibFrame::CutRect(const RECT& full, const IMAGE_EFFECT& e)
{
    if (e.clipShape == 0)
        return full;
    const RECT box = ShapeBox(full, e.clipWidthPct, e.clipHeightPct, e.clipOffsetXPct, e.clipOffsetYPct);
    // A shape pushed over the edge is limited to the picture. In a picture from 0 to 100, size 60
    // and offset 50 give a box from 70 to 130, and the cut ends at 100.
    return RECT{std::max(box.left, full.left), std::max(box.top, full.top), std::min(box.right, full.right),
                std::min(box.bottom, full.bottom)};
}

bool CDibFrame::OnInitDialog()
{
    m_icons.clear();
    for (int kind = 0; kind < kShapeKindCount; ++kind)
        m_icons.push_back(LoadShapeIcon(kShapeIconFirst + kind));
    const IMAGE_EFFECT& e = *m_pEffect;
    // The order width, height, horizontal offset, vertical offset is shared with SetValue and
    // OnKillActive and must be kept in all three.
    m_texts[0] = QString::number(e.clipWidthPct);
    m_texts[1] = QString::number(e.clipHeightPct);
    m_texts[2] = QString::number(e.clipOffsetXPct);
    m_texts[3] = QString::number(e.clipOffsetYPct);
    if (m_bHasPart) {
        // The uncut rectangle is fixed here, and later cuts are measured against it. The starting
        // cut is remembered so that the first report needs a real change.
        m_full = FullRect(m_partRect, e);
        m_lastCut = CutRect(m_full, e);
    }
    LayOutFrame();
    return true;
}

void CDibFrame::LayOutFrame()
{
    if (!m_pDib)
        return;
    m_imageRect = FitInto(PreviewArea(), m_pDib->m_width, m_pDib->m_height);
    const IMAGE_EFFECT& e = *m_pEffect;
    m_frame = ShapeBox(m_imageRect, e.clipWidthPct, e.clipHeightPct, e.clipOffsetXPct, e.clipOffsetYPct);
}

// Passes on a cut only when it differs from the last one, so dragging the frame and bringing it
// back to the same place reports nothing.
void CDibFrame::ReportCut()
{
    if (!m_bHasPart)
        return;
    const RECT cut = CutRect(m_full, *m_pEffect);
    if (cut.left == m_lastCut.left && cut.top == m_lastCut.top && cut.right == m_lastCut.right &&
        cut.bottom == m_lastCut.bottom)
        return;
    if (m_reportCut)
        m_reportCut(cut);
    m_lastCut = cut;
}

int CDibFrame::CellAt(QPoint point)
{
    const int x = point.x() - kGridMargin;
    const int y = point.y() - kGridMargin;
    // Must come before the division: it rounds towards zero, so a point slightly left of or above
    // the cells would otherwise land in column or row 0.
    if (x < 0 || y < 0)
        return -1;
    const int column = x / kCell;
    const int row = y / kCell;
    if (column >= kGridColumns || row >= kGridRows)
        return -1;
    const int cell = column + kGridColumns * row;
    // The last row may have places without a shape; these count as no cell.
    return cell < kShapeKindCount ? cell : -1;
}

QString CDibFrame::ToolTipAt(QPoint point)
{
    const int cell = CellAt(point);
    return cell < 0 ? QString() : ShapeKindName(cell);
}

bool CDibFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Each icon names its shape.
    if (watched == m_grid && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_grid);
        // The event is finished here, whether a tip was shown or hidden, and goes no further.
        return true;
    }
    return CDibPage::eventFilter(watched, event);
}

void CDibFrame::OnGridMouse(QMouseEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton || m_bDragging)
        return;
    ChooseCell(CellAt(event->position().toPoint()));
}

void CDibFrame::ChooseCell(int cell)
{
    // The icon list is empty until OnInitDialog has run, so earlier clicks choose nothing.
    if (cell < 0 || cell >= static_cast<int>(m_icons.size()))
        return;
    const int old = m_pEffect->clipShape;
    if (cell == old)
        return;
    m_pEffect->clipShape = static_cast<WORD>(cell);
    m_nCell = cell;
    InvalidatePreview(this);
    m_grid->update();
    // CutRect asks only whether the shape is 0, not which one it is. Going from one shape to
    // another leaves the cut rectangle alone, while going to or from 0 switches between the whole
    // picture and the box.
    if (old == 0 || cell == 0)
        ReportCut();
}

void CDibFrame::PaintGrid(QPainter& painter)
{
    painter.fillRect(m_grid->rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_grid->rect().adjusted(0, 0, -1, -1));
    // Without a record no cell matches -1, so none is marked as chosen.
    const int shape = m_pEffect ? m_pEffect->clipShape : -1;
    for (int n = 0; n < static_cast<int>(m_icons.size()); ++n) {
        const int column = n % kGridColumns;
        const int row = n / kGridColumns;
        painter.drawImage(kCell * column + kIconInset, kCell * row + kIconInset,
                          m_icons[static_cast<std::size_t>(n)]);
        // One pixel wider and higher than the cell spacing, so neighbouring cells share a border
        // line.
        const QRect cell(kCell * column + kGridMargin, kCell * row + kGridMargin, kCell + 1, kCell + 1);
        if (n == shape) {
            painter.setPen(QPen(QColor(0, 0, 255), 2));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        } else {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

void CDibFrame::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (!m_pDib || !m_pEffect)
        return;
    // Works on a copy with border, tone, blur and similar settings neutral, so the cut is judged
    // on the plain picture and the record keeps its own settings.
    IMAGE_EFFECT shown = *m_pEffect;
    shown.borderOn = 0;
    shown.transparentOn = 0;
    shown.brightness = 0;
    shown.contrast = 0;
    shown.gamma = 1.0;
    shown.fadeOn = 0;
    shown.fadePct = 50;
    shown.blurLevel = 0;
    shown.colorizeMode = 0;
    shown.tintColor = 0;
    shown.mosaicSize = 0;
    // Outside the shape the picture shows faded, so that the shape is seen where it lies.
    m_pDib->DrawEx(dc, m_imageRect, &shown, 0, 0, false, false, false, kFadedSurround, false, false);
    // Shape 0 cuts nothing, so there is no frame to draw. The drag state is passed on, which is
    // why the start and end of a drag both ask for a repaint.
    if (shown.clipShape != 0)
        CCropFrame::DrawCropFrame(dc, m_frame, area, !m_bDragging);
}

int CDibFrame::PercentOfWidth(int length) const
{
    return platform::MulDiv(100, length, m_imageRect.right - m_imageRect.left);
}

int CDibFrame::PercentOfHeight(int length) const
{
    return platform::MulDiv(100, length, m_imageRect.bottom - m_imageRect.top);
}

// The left button starts and completes a drag, and pressing the right one during it cancels. After
// a cancel m_bDragging is off, so the later release of the left button does nothing.
void CDibFrame::OnPreviewMouse(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton && !m_bDragging && m_pEffect->clipShape != 0)
            BeginDrag(point);
        else if (event->button() == Qt::RightButton && m_bDragging)
            EndDrag(true);
        break;
    case QEvent::MouseMove:
        if (m_bDragging)
            DragTo(point);
        else
            Hover(point);
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton && m_bDragging)
            EndDrag(false);
        break;
    default:
        break;
    }
}

void CDibFrame::Hover(QPoint point)
{
    const int handle =
        m_pEffect->clipShape != 0 ? CCropFrame::HitTestHandle(m_frame, POINT{point.x(), point.y()}) : -1;
    // Hit tests count handles from 0 with negative for none, while the cursor function is given
    // the number plus one.
    if (handle >= 0)
        Preview()->setCursor(CCropFrame::GetSizingCursor(handle + 1));
    else
        Preview()->unsetCursor();
}

void CDibFrame::BeginDrag(QPoint point)
{
    const POINT p{point.x(), point.y()};
    const int handle = CCropFrame::HitTestHandle(m_frame, p);
    // A press on a handle resizes, one inside the frame moves it and is kept as a negative handle;
    // a press elsewhere starts nothing.
    if (handle < 0 && !Contains(m_frame, p))
        return;
    m_nHandle = handle;
    // Serves both to undo a cancelled drag and as the fixed base from which moves are measured.
    m_savedFrame = m_frame;
    m_dragPoint = p;
    m_bDragging = true;
    // Grabbing keeps moves and the release coming when the pointer leaves the preview; EndDrag
    // must let go again.
    Preview()->grabMouse();
    Preview()->setCursor(handle >= 0 ? QCursor(CCropFrame::GetSizingCursor(handle + 1))
                                     : LoadAppCursor(AppCursor::Move));
    InvalidatePreview(this);
}

void CDibFrame::DragTo(QPoint point)
{
    const RECT& s = m_savedFrame;
    RECT candidate = m_frame;
    const int imageCentreX = (m_imageRect.left + m_imageRect.right) / 2;
    const int imageCentreY = (m_imageRect.top + m_imageRect.bottom) / 2;
    // The frame's centre may lie at most half the picture's width from the picture's centre. With
    // a picture from 0 to 200, a centre at 220 is 120 away, or 60 percent, and is refused.
    const auto offsetOkX = [&](int left, int right) {
        const int pct = PercentOfWidth((left + right) / 2 - imageCentreX);
        return pct >= -50 && pct <= 50;
    };
    const auto offsetOkY = [&](int top, int bottom) {
        const int pct = PercentOfHeight((top + bottom) / 2 - imageCentreY);
        return pct >= -50 && pct <= 50;
    };
    if (m_nHandle < 0) {
        const int dx = point.x() - m_dragPoint.x;
        const int dy = point.y() - m_dragPoint.y;
        // Moves add the whole distance since the press to the saved frame, so rounding does not
        // build up. Each axis is judged alone, and a frame stopped at one limit can still slide
        // along the other.
        if (offsetOkX(s.left + dx, s.right + dx)) {
            candidate.left = s.left + dx;
            candidate.right = s.right + dx;
        }
        if (offsetOkY(s.top + dy, s.bottom + dy)) {
            candidate.top = s.top + dy;
            candidate.bottom = s.bottom + dy;
        }
    } else {
        RECT moved = m_frame;
        const int h = m_nHandle;
        // Handles run clockwise from 0 at the top left to 7 at the middle of the left side.
        // Corners have even numbers and move two edges, odd ones move a single edge.
        if (h == 0 || h == 6 || h == 7)
            moved.left = point.x();
        if (h == 2 || h == 3 || h == 4)
            moved.right = point.x();
        if (h == 0 || h == 1 || h == 2)
            moved.top = point.y();
        if (h == 4 || h == 5 || h == 6)
            moved.bottom = point.y();
        const int widthPct = PercentOfWidth(moved.right - moved.left);
        // The limits match those in OnKillActive, so a dragged frame passes its check. Pulling an
        // edge past the opposite one gives a negative width, which falls below 10 and is refused,
        // so the frame cannot turn over.
        if (widthPct >= 10 && widthPct <= 100 && offsetOkX(moved.left, moved.right)) {
            candidate.left = moved.left;
            candidate.right = moved.right;
        }
        const int heightPct = PercentOfHeight(moved.bottom - moved.top);
        if (heightPct >= 10 && heightPct <= 100 && offsetOkY(moved.top, moved.bottom)) {
            candidate.top = moved.top;
            candidate.bottom = moved.bottom;
        }
    }
    if (candidate.left == m_frame.left && candidate.top == m_frame.top && candidate.right == m_frame.right &&
        candidate.bottom == m_frame.bottom)
        return;
    m_frame = candidate;
    UpdateValues();
    InvalidatePreview(this);
}

void CDibFrame::EndDrag(bool cancel)
{
    // Restored before UpdateValues, which recomputes the record from the frame; a cancelled drag
    // then reports no cut.
    if (cancel)
        m_frame = m_savedFrame;
    m_bDragging = false;
    Preview()->releaseMouse();
    Preview()->unsetCursor();
    UpdateValues();
    InvalidatePreview(this);
    if (!cancel)
        ReportCut();
}

void CDibFrame::SetValue(int index, int value)
{
    std::int32_t* fields[4] = {&m_pEffect->clipWidthPct, &m_pEffect->clipHeightPct,
                               &m_pEffect->clipOffsetXPct, &m_pEffect->clipOffsetYPct};
    // Skips the write only if record and text both hold the value, so a text that has drifted from
    // its field is set again.
    if (*fields[index] == value && m_texts[index] == QString::number(value))
        return;
    *fields[index] = value;
    m_texts[index] = QString::number(value);
}

void CDibFrame::UpdateValues()
{
    // Reverses ShapeBox. In a picture from 0 to 200, a frame from 60 to 180 is 120 wide, giving
    // size 60, and its centre is 20 from the picture's, giving offset 10.
    const RECT f = Normalized(m_frame);
    SetValue(0, PercentOfWidth(f.right - f.left));
    SetValue(1, PercentOfHeight(f.bottom - f.top));
    SetValue(2, PercentOfWidth((f.left + f.right) / 2 - (m_imageRect.left + m_imageRect.right) / 2));
    SetValue(3, PercentOfHeight((f.top + f.bottom) / 2 - (m_imageRect.top + m_imageRect.bottom) / 2));
}

void CDibFrame::Reset()
{
    SetValue(0, 100);
    SetValue(1, 100);
    SetValue(2, 0);
    SetValue(3, 0);
    // The frame is rebuilt from the record, so the four values must be set first. The chosen shape
    // stays as it is.
    LayOutFrame();
    InvalidatePreview(this);
    ReportCut();
}

bool CDibFrame::OnKillActive()
{
    int values[4] = {};
    // Parsed values are collected first and stored only after the checks pass, so a refused page
    // leaves the record unchanged.
    if (m_pEffect->clipShape != 0) {
        if (!ParsedInRange(m_texts[0], 10, 100, &values[0]) ||
            !ParsedInRange(m_texts[1], 10, 100, &values[1])) {
            DialogOpeners::ShowMessage(this, QStringLiteral("サイズは10～100の間で指定してください。"));
            return false;
        }
        if (!ParsedInRange(m_texts[2], -50, 50, &values[2]) ||
            !ParsedInRange(m_texts[3], -50, 50, &values[3])) {
            DialogOpeners::ShowMessage(this, QStringLiteral("オフセットは -50～50 の間で指定してください。"));
            return false;
        }
    } else {
        // Shape 0 has no use for these values, so they are stored without a range check, and text
        // that is no number becomes 0.
        for (int i = 0; i < 4; ++i)
            values[i] = m_texts[i].trimmed().toInt();
    }
    m_pEffect->clipWidthPct = values[0];
    m_pEffect->clipHeightPct = values[1];
    m_pEffect->clipOffsetXPct = values[2];
    m_pEffect->clipOffsetYPct = values[3];
    return true;
}
