/*
 * Runs the page that picks up to four colours to leave out of a picture and sets its fade. The
 * handlers write to the shared record m_pEffect at once and have the preview redrawn from it. The
 * fade goes through m_bFade and m_nFade: UpdateData(true) fills them from the controls, then
 * StoreFade() copies them to the record, in that order. Slider, edit field and spin show the same
 * number and are kept in step by their handlers. DrawPreview() leaves the picture's place in
 * m_imageRect, which PickAt() needs to turn a click into a pixel.
 */
#include "image/dialogs/DibTrans.h"

#include "image/DIB.h"
#include "image/dialogs/DrawnControl.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/math/MulDiv.h"
#include "records/ImageEffect.h"
#include "ui/AppResources.h"
#include "ui/DataExchange.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kFadeCheck = 1183;
constexpr int kFadeEdit = 1710;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A preview point's pixel along one side, kept inside the picture.
int PixelAt(int offset, int pictureSide, int drawnSide)
{
    // Offset 110 of 220 drawn pixels in a picture 640 wide gives 320. The clamp matters for small
    // pictures drawn large: offset 219 of 220 over 10 pixels is 9.95, and rounded up to 10 it
    // would lie past the last pixel, 9. Needs pictureSide of at least 1 and drawnSide above 0.
    return std::clamp(platform::MulDiv(offset, pictureSide, drawnSide), 0, pictureSide - 1);
}

} // namespace

CDibTrans::CDibTrans(QWidget* parent) : CDibPage(QStringLiteral(" 透明 "), parent)
{
    auto* grid = new QGridLayout(this);
    m_transparent = Make(1182, new QCheckBox(QStringLiteral("指定色を透明にする(&T)"), this));
    grid->addWidget(m_transparent, 0, 0);
    connect(m_transparent, &QCheckBox::clicked, this, &CDibTrans::OnTransparentCheck);
    auto* slotRow = new QHBoxLayout;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_slots[slot] =
            Make(kFirstSlot + slot,
                 new CDrawnControl(
                     this, QSize(32, 32), [this, slot](QPainter& painter) { PaintSlot(painter, slot); },
                     [this, slot](QMouseEvent* event) {
                         if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton &&
                             m_pEffect->transparentOn)
                             SelectSlot(slot);
                     }));
        slotRow->addWidget(m_slots[slot]);
    }
    auto* clear = Make(755, new QPushButton(QStringLiteral("透明色指定の取り消し"), this));
    slotRow->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, &CDibTrans::ClearSlot);
    grid->addLayout(slotRow, 1, 0);

    m_fade = Make(kFadeCheck, new QCheckBox(QStringLiteral("淡くする(&W)"), this));
    grid->addWidget(m_fade, 2, 0);
    connect(m_fade, &QCheckBox::clicked, this, &CDibTrans::OnFadeCheck);
    auto* fadeRow = new QHBoxLayout;
    m_slider = MakeSlider(1709, 0, 100, 10);
    m_edit = MakeEdit(kFadeEdit);
    m_spin = MakeSpin(1711, 0, 100, m_edit);
    fadeRow->addWidget(m_slider);
    fadeRow->addWidget(m_edit);
    fadeRow->addWidget(m_spin);
    grid->addLayout(fadeRow, 3, 0);
    connect(m_edit, &QLineEdit::textChanged, this, &CDibTrans::OnFadeText);
    connect(m_spin, &CSpinButtonCtrl::deltaPos, this,
            [this](int, int delta, bool* refuse) { OnFadeSpin(delta, refuse); });
    connect(m_slider, &CSliderCtrl::scrolled, this, &CDibTrans::OnFadeScroll);
    grid->addWidget(MakePreview(QSize(220, 220)), 0, 1, 5, 1);
    grid->setRowStretch(4, 1);
}

// Defined here because the unique_ptr needs the complete CDIB to delete it.
CDibTrans::~CDibTrans() = default;

void CDibTrans::DoDataExchange(CDataExchange& dx)
{
    dx.Check(kFadeCheck, m_bFade);
    dx.Text(kFadeEdit, m_nFade);
}

bool CDibTrans::OnInitDialog()
{
    m_transparent->setChecked(m_pEffect->transparentOn != 0);
    ShowSlots();
    m_bFade = m_pEffect->fadeOn ? 1 : 0;
    m_nFade = m_pEffect->fadePct;
    // DoDataExchange() covers only the check box and the edit field, so the slider and the spin
    // get the value by hand.
    m_slider->SetPos(m_nFade);
    m_spin->SetPos(m_nFade);
    {
        // Filling the field must not run OnFadeText() as if the user had typed.
        const QSignalBlocker blocker(m_edit);
        UpdateData(false);
    }
    EnableFade();
    return true;
}

void CDibTrans::ShowSlots()
{
    const bool on = m_pEffect->transparentOn != 0;
    // Ids 751 to 754 are the four slots and 755 is the button that clears the selected one; they
    // show and hide together.
    for (int id = kFirstSlot; id <= 755; ++id) {
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(on);
    }
}

void CDibTrans::EnableFade()
{
    m_slider->setEnabled(m_bFade != 0);
    m_edit->setEnabled(m_bFade != 0);
    m_spin->setEnabled(m_bFade != 0);
}

// Copies the members as they are, so UpdateData(true) has to have succeeded first or the record
// gets the previous values.
void CDibTrans::StoreFade()
{
    m_pEffect->fadeOn = m_bFade;
    m_pEffect->fadePct = m_nFade;
}

void CDibTrans::RedrawSlots()
{
    for (QWidget* slot : m_slots)
        slot->update();
}

void CDibTrans::OnTransparentCheck()
{
    if (!isVisible())
        return;
    m_pEffect->transparentOn = m_transparent->isChecked() ? 1 : 0;
    ShowSlots();
    if (UpdateData(true))
        StoreFade();
    RefreshPreview();
    RedrawSlots();
}

void CDibTrans::SelectSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount || slot == m_nSlot)
        return;
    // The old slot is repainted to lose its selection frame, the new one to gain it.
    m_slots[m_nSlot]->update();
    m_nSlot = slot;
    m_slots[m_nSlot]->update();
}

void CDibTrans::ClearSlot()
{
    // Slot 0 goes back to white, while slots 1 to 3 become empty.
    m_pEffect->transparentColors[m_nSlot] = m_nSlot == 0 ? kWhite : kNoTransparentColor;
    RefreshPreview();
    RedrawSlots();
}

void CDibTrans::PickAt(QPoint point)
{
    if (!m_pEffect->transparentOn || !m_pDib)
        return;
    const RECT& r = m_imageRect;
    // Right and bottom are exclusive. A point that passes also proves the rectangle is at least
    // one pixel wide and high, so PixelAt() does not divide by zero. Before the first preview the
    // rectangle is empty and no point passes.
    if (point.x() < r.left || point.x() >= r.right || point.y() < r.top || point.y() >= r.bottom)
        return;
    const int x = PixelAt(point.x() - r.left, m_pDib->m_width, r.right - r.left);
    const int y = PixelAt(point.y() - r.top, m_pDib->m_height, r.bottom - r.top);
    // The colour comes from the untouched picture, not from the toned preview copy, so the record
    // holds original colours and DrawPreview() can tone them afresh each time.
    m_pEffect->transparentColors[m_nSlot] = m_pDib->GetPixelColor(x, y);
    RefreshPreview();
    RedrawSlots();
}

bool CDibTrans::OverPickArea(QPoint point) const
{
    RECT area = PreviewArea();
    // With a border on, half its width comes off each side: a borderWidth of 40 takes 20. The
    // result decides the cursor only; PickAt() goes by m_imageRect.
    if (m_pEffect->borderOn) {
        const int inset = m_pEffect->borderWidth / 2;
        area = RECT{area.left + inset, area.top + inset, area.right - inset, area.bottom - inset};
    }
    return point.x() >= area.left && point.x() < area.right && point.y() >= area.top &&
           point.y() < area.bottom;
}

void CDibTrans::OnPreviewMouse(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Moves with no button held only change the cursor; a drag falls through and picks nothing, as
    // only a left press does.
    if (event->type() == QEvent::MouseMove && !event->buttons()) {
        if (m_pEffect->transparentOn && OverPickArea(point))
            Preview()->setCursor(LoadAppCursor(AppCursor::ColorPicker));
        else
            Preview()->unsetCursor();
        return;
    }
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton)
        PickAt(point);
}

void CDibTrans::OnFadeCheck()
{
    if (!isVisible() || !UpdateData(true))
        return;
    EnableFade();
    StoreFade();
    RefreshPreview();
}

void CDibTrans::OnFadeText()
{
    if (!IsInitialised())
        return;
    bool ok = false;
    const int value = m_edit->text().trimmed().toInt(&ok);
    // An empty or half-typed text and a number outside 0 to 100 leave the record at its last good
    // value. A number equal to the slider's is an echo of OnFadeScroll() and needs no work.
    if (!ok || value == m_slider->GetPos() || value < 0 || value > 100)
        return;
    UpdateData(true);
    m_spin->SetPos(value);
    m_slider->SetPos(value);
    StoreFade();
    RefreshPreview();
}

void CDibTrans::OnFadeSpin(int delta, bool* refuse)
{
    *refuse = true;
    // The step starts from the slider, so the slider must always hold the current value. At 100 a
    // delta of 1 gives 101 and nothing changes.
    const int value = m_slider->GetPos() + delta;
    if (value < 0 || value > 100)
        return;
    // The text change runs OnFadeText() before this call returns, and it is there that the slider
    // moves; with the field's signals blocked, the next step would start from the old value.
    m_edit->setText(QString::number(value));
    m_spin->SetPos(value);
    UpdateData(true);
    StoreFade();
    RefreshPreview();
}

void CDibTrans::OnFadeScroll()
{
    const int position = m_slider->GetPos();
    if (position != m_spin->GetPos()) {
        m_spin->SetPos(position);
        // The slider already stands at this position, so OnFadeText() returns early and the
        // storing is left to the lines below.
        m_edit->setText(QString::number(position));
    }
    if (UpdateData(true))
        StoreFade();
    RefreshPreview();
}

bool CDibTrans::OnKillActive()
{
    // On failure the record stays as it was and the caller learns that the page could not be left.
    if (!UpdateData(true))
        return false;
    StoreFade();
    return true;
}

void CDibTrans::PaintSlot(QPainter& painter, int slot)
{
    const QRect box = m_slots[slot]->rect();
    // The whole box has to be covered, as CDrawnControl has Qt skip clearing the background. The
    // black left around the inner rectangle is the slot's one-pixel frame.
    painter.fillRect(box, Qt::black);
    const QRect inner = box.adjusted(1, 1, -1, -1);
    const COLORREF color = m_pEffect ? m_pEffect->transparentColors[slot] : kNoTransparentColor;
    // An empty slot is a button-coloured field with a cross through it, which sets it apart from a
    // slot holding any real colour.
    if (color == kNoTransparentColor) {
        painter.fillRect(inner, palette().color(QPalette::Button));
        painter.setPen(Qt::black);
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
    } else {
        painter.fillRect(inner, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    }
    if (slot != m_nSlot)
        return;
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner.adjusted(1, 1, -1, -1));
}

void CDibTrans::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (!m_pDib || !m_pEffect)
        return;
    m_imageRect = FitInto(area, m_pDib->m_width, m_pDib->m_height);
    if (!m_pPreview)
        m_pPreview = std::make_unique<CDIB>();
    // Each redraw starts from a new copy, since the tone is applied to the copy's pixels and would
    // otherwise add up from one redraw to the next.
    if (!m_pPreview->Copy(*m_pDib))
        return;
    // The picked colours are toned in a copy of the record; written back to the record they would
    // be toned again at the next redraw.
    IMAGE_EFFECT drawn = *m_pEffect;
    if (drawn.transparentOn) {
        for (COLORREF& c : drawn.transparentColors) {
            if (c != kNoTransparentColor)
                c = m_pPreview->AdjustColor(drawn.contrast, drawn.brightness, drawn.gamma, drawn.fadeOn, c,
                                            drawn.fadePct);
        }
    }
    // The tone shows with or without transparent colours, as the page shows it.
    m_pPreview->AdjustTone(drawn.contrast, drawn.brightness, drawn.gamma, drawn.fadeOn, drawn.fadePct);
    m_pPreview->DrawEx(dc, m_imageRect, &drawn, 0, 0, false, false, false, 0, false, false);
}
