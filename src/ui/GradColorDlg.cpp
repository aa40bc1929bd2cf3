/*
 * Lets the user edit a gradient's stops by mouse, with a model holding the stops and this widget
 * holding the selection and the drag. A press selects or adds a stop, moves rewrite its position
 * in the model, and the release either keeps the result and emits changed() or undoes it. At most
 * one of m_nSelected (an inner stop) and m_nSelectedEnd (1 start, 2 end) is set, and the colour
 * button mirrors that choice. Painting reads the model afresh each time, so an edit only has to
 * call update().
 */
#include "ui/GradColorDlg.h"

#include "platform/gdi/DeviceContext.h"
#include "render/GradientSample.h"
#include "ui/ColorButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kBarWidth = 300;
constexpr int kStripHeight = 12;
constexpr int kBarHeight = 24;
constexpr int kMargin = 8;

} // namespace

// The model is loaded first because visibility, the buttons and the first colour are read from it.
// QRect::bottom() is the last row inside, hence the + 1: the strip covers rows 8 to 19, the bar 20
// to 43, and the buttons start at 52.
CGradColorDlg::CGradColorDlg(const GRADIENT_STYLE& style, QWidget* parent) : QWidget(parent)
{
    m_model.Load(style);
    m_strip = QRect(kMargin, kMargin, kBarWidth, kStripHeight);
    m_bar = QRect(kMargin, m_strip.bottom() + 1, kBarWidth, kBarHeight);
    const int buttonsTop = m_bar.bottom() + 1 + kMargin;
    m_color = new CColorButton(this);
    m_color->setGeometry(kMargin, buttonsTop, 60, 26);
    m_equalize = new QPushButton(QStringLiteral("均等(&E)"), this);
    m_equalize->setGeometry(kMargin + 70, buttonsTop, 80, 26);
    m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_delete->setGeometry(kMargin + 160, buttonsTop, 80, 26);
    setFixedSize(kBarWidth + 2 * kMargin, buttonsTop + 26 + kMargin);
    connect(m_color, &QPushButton::clicked, this, &CGradColorDlg::OnColor);
    connect(m_equalize, &QPushButton::clicked, this, &CGradColorDlg::Equalize);
    connect(m_delete, &QPushButton::clicked, this, &CGradColorDlg::DeleteSelected);
    setVisible(m_model.IsUsable());
    Refresh();
}

// Reaches a little past the strip and bar, so markers that overhang the ends can still be grabbed.
QRect CGradColorDlg::HitRect() const
{
    return m_strip.united(m_bar).adjusted(-4, -2, 4, 2);
}

int CGradColorDlg::XOfPosition(int p) const
{
    return StopBarModel::MarkerX(p, m_strip.left(), m_strip.width());
}

int CGradColorDlg::PosFromX(int x) const
{
    const QRect span = m_strip.united(m_bar);
    return StopBarModel::PosFromX(x, span.left(), span.left() + span.width());
}

// An inner stop takes precedence over an end; with neither chosen the colour button gets kNoColor.
COLORREF CGradColorDlg::GetCurrentColor() const
{
    if (m_nSelected >= 0)
        return m_model.InnerColor(m_nSelected);
    if (m_nSelectedEnd == 1)
        return m_model.StartColor();
    if (m_nSelectedEnd == 2)
        return m_model.EndColor();
    return CColorButton::kNoColor;
}

void CGradColorDlg::UpdateButtons()
{
    m_delete->setEnabled(m_nSelected >= 0);
    m_equalize->setEnabled(m_model.InnerCount() > 0);
}

// Falls back to the start stop when nothing is chosen, so the colour button has a stop to work on
// after a deletion or Equalize().
void CGradColorDlg::Refresh()
{
    if (m_nSelectedEnd == 0 && m_nSelected < 0)
        m_nSelectedEnd = 1;
    m_color->SetColor(GetCurrentColor());
    UpdateButtons();
    update();
}

// A backupPosition of -1 marks a stop that this press has just added; mouseReleaseEvent() then
// deletes it instead of moving it back. The mouse is grabbed until EndDrag().
void CGradColorDlg::StartDrag(int index, int backupPosition, COLORREF backupColor)
{
    m_nDrag = index;
    m_nBackupPosition = backupPosition;
    m_backupColor = backupColor;
    m_nSelected = index;
    m_nSelectedEnd = 0;
    grabMouse();
    m_color->SetColor(m_model.InnerColor(index));
}

void CGradColorDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !HitRect().contains(point))
        return;
    const QRect span = m_strip.united(m_bar);
    // Inner markers are tried before the ends, and a stop is added only when both miss. AddInner()
    // gives a negative index when it adds none, and the selection then stays as it was.
    const int hit = m_model.InnerHit(PosFromX(point.x()), point.x(), m_strip.left(), m_strip.width());
    if (hit >= 0) {
        StartDrag(hit, m_model.InnerPosition(hit), m_model.InnerColor(hit));
    } else if (const int end = StopBarModel::EndHit(point.x(), span.left(), span.left() + span.width(),
                                                    m_strip.left(), m_strip.width());
               end != 0) {
        m_nSelectedEnd = end;
        m_nSelected = -1;
        m_nDrag = -1;
        m_color->SetColor(GetCurrentColor());
    } else if (const int added = m_model.AddInner(PosFromX(point.x())); added >= 0) {
        StartDrag(added, -1, m_model.InnerColor(added));
    }
    UpdateButtons();
    update();
}

void CGradColorDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_nDrag < 0)
        return;
    // The pointer is not confined: the position is clamped to 1..99 instead.
    const int position = PosFromX(event->position().toPoint().x());
    // Skips the repaint while the pointer moves within one position.
    if (position == m_model.InnerPosition(m_nDrag))
        return;
    m_model.SetInner(m_nDrag, position, m_model.InnerColor(m_nDrag));
    update();
}

void CGradColorDlg::EndDrag()
{
    releaseMouse();
    m_nDrag = -1;
}

void CGradColorDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_nDrag < 0)
        return;
    // EndDrag() resets m_nDrag, so the index is kept for the checks below.
    const int index = m_nDrag;
    EndDrag();
    // Stops may share a position during the drag but not after it. With stops at 30 and 60,
    // dropping the second on 30 puts it back at 60 with its old colour, and changed() isn't
    // emitted.
    if (m_model.OtherAt(m_model.InnerPosition(index), index) >= 0) {
        // Onto another stop: a new stop goes again, a moved one returns.
        if (m_nBackupPosition < 0) {
            m_model.DeleteInner(index);
            m_nSelected = -1;
            m_color->SetColor(CColorButton::kNoColor);
        } else {
            m_model.SetInner(index, m_nBackupPosition, m_backupColor);
            m_color->SetColor(m_backupColor);
        }
        UpdateButtons();
        update();
        return;
    }
    update();
    emit changed();
}

// Qt sends the second press of a double-click here instead of to mousePressEvent(), so it starts
// no new drag.
void CGradColorDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!m_strip.united(m_bar).contains(point))
        return;
    const int hit = m_model.InnerHit(PosFromX(point.x()), point.x(), m_strip.left(), m_strip.width());
    if (hit < 0)
        return;
    // Ends a running drag first, as its index would no longer fit after the deletion.
    if (m_nDrag >= 0)
        EndDrag();
    m_nSelected = hit;
    DeleteSelected();
}

void CGradColorDlg::DeleteSelected()
{
    if (m_nSelected < 0)
        return;
    m_model.DeleteInner(m_nSelected);
    m_nSelected = -1;
    m_nSelectedEnd = 0;
    m_color->SetColor(CColorButton::kNoColor);
    // Listeners of changed() run before Refresh() chooses the start stop, so they still see no
    // selection.
    update();
    emit changed();
    Refresh();
}

void CGradColorDlg::Equalize()
{
    m_model.Equalize();
    m_nSelected = -1;
    m_nSelectedEnd = 0;
    Refresh();
    emit changed();
}

// A cancelled Pick() leaves the model alone and announces nothing.
void CGradColorDlg::OnColor()
{
    if (!isVisible() || (m_nSelected < 0 && m_nSelectedEnd == 0))
        return;
    m_color->SetColor(GetCurrentColor());
    if (!m_color->Pick())
        return;
    const COLORREF color = m_color->GetColor();
    if (m_nSelected >= 0)
        m_model.SetInner(m_nSelected, m_model.InnerPosition(m_nSelected), color);
    else if (m_nSelectedEnd == 1)
        m_model.SetStartColor(color);
    else
        m_model.SetEndColor(color);
    update();
    emit changed();
}

void CGradColorDlg::DrawMarker(QPainter& painter, int x, const QColor& fill) const
{
    // A strip 300 wide gives a half width of 10: the triangle is 20 across at the top, and its tip
    // points down at x.
    const int half = m_strip.width() / 30;
    const QPoint triangle[] = {QPoint(x - half, m_strip.top()), QPoint(x + half, m_strip.top()),
                               QPoint(x, m_strip.bottom())};
    painter.setPen(Qt::black);
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawPolygon(triangle, 3);
}

void CGradColorDlg::paintEvent(QPaintEvent*)
{
    QImage face(size(), QImage::Format_RGB32);
    face.fill(palette().color(QPalette::Window));
    {
        // Works on a copy with kind, angle, centre and flags zeroed, so the bar shows the stops
        // without the geometry of the edited gradient.
        GRADIENT_STYLE run = m_model.GetStyle();
        run.kind = 0;
        run.angle = 0;
        run.centerX = 0;
        run.centerY = 0;
        run.flags = 0;
        FILL_STYLE fill = MakeGradientFill(run, 64);
        platform::DeviceContext dc(face);
        FillGradientSample(dc, m_bar.adjusted(1, 1, -1, -1), fill);
    }
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The end markers stand at the strip's ends pulled in by a pixel.
    DrawMarker(painter, m_strip.left() + 1, m_nSelectedEnd == 1 ? QColor(Qt::black) : QColor(Qt::white));
    DrawMarker(painter, m_strip.left() + m_strip.width() - 1,
               m_nSelectedEnd == 2 ? QColor(Qt::black) : QColor(Qt::white));
    for (int i = 0; i < m_model.InnerCount(); ++i) {
        const int x = XOfPosition(m_model.InnerPosition(i));
        // The dragged marker shows as its outline only, in the overlay of the drag.
        if (i == m_nDrag)
            DrawMarker(painter, x, QColor());
        else
            DrawMarker(painter, x, i == m_nSelected ? QColor(Qt::black) : QColor(Qt::gray));
    }
    // Painting on the image must end before the image is drawn to the widget.
    painter.end();
    QPainter(this).drawImage(0, 0, face);
}
