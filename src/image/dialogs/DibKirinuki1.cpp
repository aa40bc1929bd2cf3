/*
 * Edits how a background's picture is pasted or cropped, working directly on the background's
 * effect record and showing the outcome in two previews. Edits from the slider, angle box,
 * alignment buttons, paste-type radios and mouse change that shared record, and the previews are
 * then repainted from it. One layout follows the live record for the left preview, while a second
 * uses a copy with neutral crop fields for the result preview. OnInitDialog must run first,
 * because it ties the layout to the record and takes the snapshot that OnCancel puts back. Leaving
 * the page in crop mode copies the crop fields into the background's applied record.
 */
#include "image/dialogs/DibKirinuki1.h"

#include "image/DIB.h"
#include "image/dialogs/DrawnControl.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "platform/math/MulDiv.h"
#include "platform/memory/GlobalMemory.h"
#include "ui/DataExchange.h"
#include "ui/SliderCtrl.h"
#include "ui/SoftenedBackground.h"
#include "ui/SpinButtonCtrl.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Same order as the captions and grid cells in the constructor, which are picked by the same
// index; reordering one means reordering all three.
constexpr int kAlignIds[5] = {CDibKirinuki1::kAlignTop, CDibKirinuki1::kAlignLeft,
                              CDibKirinuki1::kAlignCentre, CDibKirinuki1::kAlignRight,
                              CDibKirinuki1::kAlignBottom};

// The clamp keeps the cast within int even for a huge quotient; 144.5 becomes 145.
int Round(double v)
{
    return static_cast<int>(std::clamp(v, -1e9, 1e9) + 0.5);
}

// A zero divisor gives 1.0, so a label or box without that side is treated as square instead of
// dividing by zero.
double Ratio(double length, double of)
{
    return of == 0 ? 1.0 : length / of;
}

// Whole degrees 0..359 of a stored angle.
int WholeAngle(double angle)
{
    // fmod of an infinity or NaN is NaN, and converting that to int is undefined, so such an angle
    // counts as 0.
    if (!std::isfinite(angle))
        return 0;
    // The remainder keeps the sign of the angle: -30.7 truncates to -30 and becomes 330, while 725
    // becomes 5.
    const int v = static_cast<int>(std::trunc(std::fmod(angle, 360.0)));
    return v < 0 ? v + 360 : v;
}

DRect ToDRect(const RECT& r)
{
    return DRect{static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
                 static_cast<double>(r.bottom)};
}

RECT Moved(const RECT& r, LONG dx, LONG dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT Intersected(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The circle's diameter is the longer side, so it overhangs the shorter one: 0,0,100,60 gives
// 0,-20,100,80. Right and bottom are derived from left and top, so an odd side keeps its full
// length.
RECT CircleOver(const RECT& r)
{
    const int side = std::max(r.right - r.left, r.bottom - r.top);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    return RECT{cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side};
}

// Neutral crop: full size, no offset, no turn. The other fields of the record are left alone.
void ResetCropFields(IMAGE_EFFECT& e)
{
    e.clipWidthPct = e.clipHeightPct = 100;
    e.clipOffsetXPct = e.clipOffsetYPct = 0;
    e.cropAngle = 0.0;
}

} // namespace

CDibKirinuki1::CDibKirinuki1(QWidget* parent) : CDibPage(QStringLiteral(" 切り抜き "), parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakePreview(QSize(330, 310)), 0, 0, 3, 1);

    auto* rotation = new QGridLayout;
    rotation->addWidget(new QLabel(QStringLiteral("回転"), this), 0, 0);
    m_slider = MakeSlider(kSliderId, 0, 359, 30, 30);
    rotation->addWidget(m_slider, 0, 1, 1, 3);
    rotation->addWidget(Make(1869, new QLabel(QStringLiteral("0"), this)), 1, 1);
    rotation->addWidget(Make(1870, new QLabel(QStringLiteral("359"), this)), 1, 3, Qt::AlignRight);
    m_angleEdit = MakeEdit(kAngleEditId);
    rotation->addWidget(m_angleEdit, 2, 1);
    m_spin = MakeSpin(kSpinId, 0, 359, m_angleEdit);
    rotation->addWidget(m_spin, 2, 2);
    rotation->addWidget(new QLabel(QStringLiteral("度"), this), 2, 3);
    m_reset = Make(kResetId, new QPushButton(QStringLiteral("リセット"), this));
    rotation->addWidget(m_reset, 3, 1, 1, 3);
    grid->addLayout(rotation, 0, 1);

    // The picture is rendered afresh at each paint, so calling update() on this control is enough
    // to show a changed record.
    m_resultPreview = Make(kResultId, new CDrawnControl(this, QSize(171, 171), [this](QPainter& painter) {
                               painter.drawImage(0, 0, RenderResult());
                           }));
    grid->addWidget(m_resultPreview, 1, 1, Qt::AlignCenter);

    auto* cross = new QGridLayout;
    const char* alignTexts[5] = {"上端", "左端", "中央", "右端", "下端"};
    // Each point is column, then row, which is why y() is passed first to addWidget below.
    const QPoint cells[5] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
    for (int i = 0; i < 5; ++i) {
        auto* button = Make(kAlignIds[i], new QPushButton(QString::fromUtf8(alignTexts[i]), this));
        m_align[i] = button;
        cross->addWidget(button, cells[i].y(), cells[i].x());
        // The index is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { OnAlign(kAlignIds[i]); });
    }
    grid->addLayout(cross, 2, 1);

    auto* types = new QHBoxLayout;
    types->addWidget(new QLabel(QStringLiteral("貼り付けタイプ"), this));
    auto* group = new QButtonGroup(this);
    const char* typeTexts[4] = {"縦フィット", "横フィット", "縦横フィット", "切り抜き"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = Make(kFirstPasteType + i, new QRadioButton(QString::fromUtf8(typeTexts[i]), this));
        // The group id equals the paste type 0..3, so idClicked hands OnPasteType the value it
        // stores.
        group->addButton(radio, i);
        types->addWidget(radio);
    }
    grid->addLayout(types, 3, 0, 1, 2);

    connect(group, &QButtonGroup::idClicked, this, &CDibKirinuki1::OnPasteType);
    connect(m_reset, &QPushButton::clicked, this, &CDibKirinuki1::ResetCrop);
    connect(m_slider, &CSliderCtrl::scrolled, this, [this](int, int pos) { OnSliderScroll(pos); });
    connect(m_angleEdit, &QLineEdit::textChanged, this, &CDibKirinuki1::OnAngleText);
}

// Defined here, where CKxBackGround is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CDibKirinuki1::~CDibKirinuki1() = default;

void CDibKirinuki1::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kAngleEditId, m_strRotation);
    dx.Radio(kFirstPasteType, 4, m_nPasteType);
}

bool CDibKirinuki1::OnInitDialog()
{
    CDibPage::OnInitDialog();
    // Taken before the page edits anything on the background. With no background the snapshot
    // stays empty and OnCancel has nothing to put back.
    if (m_pBackground)
        m_initial =
            Initial{m_pBackground->m_nPlacement, m_pBackground->m_effect, m_pBackground->m_appliedEffect};
    // The layout points at the live record, so later changes to the crop fields take effect at the
    // next LayoutPreview without being copied over.
    m_layout.m_pEffect = m_pEffect;
    if (m_loadAreas && m_pEffect) {
        m_loadAreas(m_layout);
        LayoutPreview();
        const int a = WholeAngle(m_pEffect->cropAngle);
        m_strRotation = QString::asprintf("%d", a);
        m_spin->SetPos(a);
        m_slider->SetPos(a);
    }
    // Filling the edit box fires textChanged; the flag makes OnAngleText ignore it, so that the
    // stored angle is not rewritten from its rounded text.
    m_bSettingAngle = true;
    UpdateData(false);
    m_bSettingAngle = false;
    LayoutResult();
    EnableByPasteType();
    return true;
}

// The smaller of the two scales keeps the whole picture inside the margin. A 330 by 310 preview
// leaves 290 by 270, so a 100 by 50 picture is scaled by min(2.9, 5.4) to 290 by 145. Without a
// picture the whole inner box is used.
RECT CDibKirinuki1::ImageBox(const RECT& preview) const
{
    const RECT box{preview.left + 20, preview.top + 20, preview.right - 20, preview.bottom - 20};
    const int boxW = box.right - box.left;
    const int boxH = box.bottom - box.top;
    int w = m_pDib ? m_pDib->m_width : boxW;
    int h = m_pDib ? m_pDib->m_height : boxH;
    // Scaled up as well as down, unlike the other crop pages.
    if (boxW > 0 && boxH > 0 && w > 0 && h > 0) {
        const double s = std::min(static_cast<double>(boxW) / w, static_cast<double>(boxH) / h);
        w = Round(w * s);
        h = Round(h * s);
    }
    return CenterFitRect(box, w, h);
}

// Recomputes the area box and crop frame from the record's current fields. Call it after changing
// the size or offset fields; without label areas the box itself serves as the label's shape.
void CDibKirinuki1::LayoutPreview()
{
    const RECT box = ImageBox(PreviewArea());
    RECT bounds{};
    if (!m_layout.GetAreaBounds(&bounds))
        bounds = box;
    m_layout.LayoutFrames(box, FitAspectRect(bounds, box));
}

// Trims the longer side equally at both ends, inside a border of one pixel.
RECT CDibKirinuki1::ResultSquare() const
{
    RECT r{1, 1, m_resultPreview->width() - 1, m_resultPreview->height() - 1};
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w > h) {
        r.left += (w - h) / 2;
        r.right = r.left + h;
    } else {
        r.top += (h - w) / 2;
        r.bottom = r.top + w;
    }
    return r;
}

void CDibKirinuki1::LayoutResult()
{
    // A copy is used because the crop fields are neutralised next; doing that on the live record
    // would wipe the user's crop.
    if (m_pEffect)
        m_resultEffect = *m_pEffect;
    ResetCropFields(m_resultEffect);
    m_result.m_pEffect = &m_resultEffect;
    if (m_loadAreas)
        m_loadAreas(m_result);
    const RECT square = ResultSquare();
    // A tenth of the square is left free on each side: 171 pixels give a square of 169, a margin
    // of 16 and a box of 137.
    const int dx = (square.right - square.left) / 10;
    const int dy = (square.bottom - square.top) / 10;
    m_resultBox = RECT{square.left + dx, square.top + dy, square.right - dx, square.bottom - dy};
    m_result.LayoutPreview(m_resultBox);
}

void CDibKirinuki1::EnableByPasteType()
{
    const bool crop = m_nPasteType == kCropType;
    m_slider->setEnabled(crop);
    m_angleEdit->setEnabled(crop);
    m_spin->setEnabled(crop);
    m_reset->setEnabled(crop);
    const int pos = m_slider->GetPos();
    // AlignOffsets only knows an upright box and one turned by a quarter, so alignment is offered
    // at the four right angles alone. The slider position is read here, so it must be set before
    // this is called.
    const bool square = pos == 0 || pos == 90 || pos == 180 || pos == 270;
    for (QAbstractButton* button : m_align)
        button->setEnabled(crop && square);
}

void CDibKirinuki1::InvalidatePreviews()
{
    RefreshPreview();
    m_resultPreview->update();
}

// Common end of both ways to enter an angle; it updates the control the user did not touch. The
// record is written first, so a scroll signal for the same position is dropped by OnSliderScroll.
// Callers have already checked that m_pEffect is set.
void CDibKirinuki1::SetAngle(int angle, bool fromSlider)
{
    m_pEffect->cropAngle = angle;
    if (fromSlider) {
        m_strRotation = QString::asprintf("%d", angle);
        m_bSettingAngle = true;
        UpdateData(false);
        m_bSettingAngle = false;
    } else {
        // The typed text stays as typed.
        m_slider->SetPos(angle);
    }
    EnableByPasteType();
    InvalidatePreviews();
}

void CDibKirinuki1::OnSliderScroll(int pos)
{
    // Compared in whole degrees, so a stored 45.6 is not cut down to 45 when the slider merely
    // reports its position 45.
    if (!m_pEffect || WholeAngle(m_pEffect->cropAngle) == pos)
        return;
    SetAngle(pos, true);
}

void CDibKirinuki1::OnAngleText()
{
    // The controls' first filling is no edit.
    if (m_bSettingAngle || !IsInitialised() || !isVisible() || !m_pEffect)
        return;
    UpdateData(true);
    // Clamped before the conversion: an absurd number must not overflow the integer.
    const double typed = std::clamp(std::atof(m_strRotation.toStdString().c_str()), -1e6, 1e6);
    // Rounds to the nearest degree: 45.6 gives 46, and text that is no number gives 0.
    int v = static_cast<int>(std::trunc(typed + 0.5));
    if (v < 0 || v >= 360) {
        // Out-of-range input goes to the nearer end instead of wrapping, and the box is rewritten
        // to match: 400 becomes 359 and -5 becomes 0. The flag stops that rewrite from re-entering
        // this handler.
        v = v < 0 ? 0 : 359;
        m_strRotation = QString::number(v);
        m_bSettingAngle = true;
        UpdateData(false);
        m_bSettingAngle = false;
    }
    if (WholeAngle(m_pEffect->cropAngle) == v)
        return;
    SetAngle(v, false);
}

// Puts size, offset and angle back to neutral in the record, the layout and the controls. Without
// label areas or a record it does nothing.
void CDibKirinuki1::ResetCrop()
{
    if (!m_loadAreas || !m_pEffect)
        return;
    m_pEffect->clipWidthPct = m_pEffect->clipHeightPct = 100;
    m_pEffect->clipOffsetXPct = m_pEffect->clipOffsetYPct = 0;
    LayoutPreview();
    // Zeroed before the controls are moved, so that a change signal from them finds the angle
    // already at 0 and returns early.
    m_pEffect->cropAngle = 0.0;
    m_strRotation = QStringLiteral("0");
    m_spin->SetPos(0);
    m_slider->SetPos(0);
    m_bSettingAngle = true;
    UpdateData(false);
    m_bSettingAngle = false;
    EnableByPasteType();
    InvalidatePreviews();
}

// The type goes straight into the background, since the result preview reads it from there.
// Selections made before the page is initialised and visible are ignored.
void CDibKirinuki1::OnPasteType(int type)
{
    if (!IsInitialised() || !isVisible())
        return;
    UpdateData(true);
    m_nPasteType = type;
    if (m_pBackground)
        m_pBackground->m_nPlacement = type;
    if (type != kCropType)
        ResetCrop();
    EnableByPasteType();
    InvalidatePreviews();
}

void CDibKirinuki1::OnAlign(int id)
{
    if (!m_loadAreas || !m_pEffect)
        return;
    // AlignOffsets measures from a centred frame, so the old offset is cleared and laid out first.
    // The second LayoutPreview then applies the new offset. The centre button needs no more than
    // this clearing.
    m_pEffect->clipOffsetXPct = m_pEffect->clipOffsetYPct = 0;
    LayoutPreview();
    const bool turned = m_slider->GetPos() == 90 || m_slider->GetPos() == 270;
    AlignOffsets(id, m_layout.m_cropFrame, m_layout.m_areaBox, turned, *m_pEffect);
    LayoutPreview();
    InvalidatePreviews();
}

// Each offset is the distance the centred frame must travel, in percent of the box's own width or
// height. Box 0..200 with a frame at 50..150: left gives 100 * (150 - 200) / 200 = -25, which is
// 50 pixels to the left; right gives +25.
void CDibKirinuki1::AlignOffsets(int id, const RECT& c, const RECT& box, bool turned, IMAGE_EFFECT& e)
{
    const int l = box.left, t = box.top, r = box.right, b = box.bottom;
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    const int hw = (r - l) / 2, hh = (b - t) / 2;
    // A box of no size leaves the offset at 0 instead of storing MulDiv's -1.
    const auto percent = [](int length, int of, std::int32_t& field) {
        if (of > 0)
            field = platform::MulDiv(100, length, of);
    };
    switch (id) {
    case kAlignLeft:
        // After a quarter turn the picture reaches hh to either side of the centre, but the
        // percentage still refers to the unturned width. Box 200 by 100 with a frame at 80..120:
        // 120 - 100 - 50 = -30, stored as -15, which brings the frame's left edge to 50, the
        // turned picture's edge.
        turned ? percent(c.right - cx - hh, 2 * hw, e.clipOffsetXPct)
               : percent(c.right - r, r - l, e.clipOffsetXPct);
        break;
    case kAlignRight:
        turned ? percent(c.left + hh - cx, 2 * hw, e.clipOffsetXPct)
               : percent(c.left - l, r - l, e.clipOffsetXPct);
        break;
    case kAlignTop:
        // Here the turned picture reaches hw above and below the centre, while the percentage
        // stays relative to the unturned height.
        turned ? percent(c.bottom - (cy + hw), 2 * hh, e.clipOffsetYPct)
               : percent(c.bottom - b, b - t, e.clipOffsetYPct);
        break;
    case kAlignBottom:
        turned ? percent(cy + hw - c.bottom, 2 * hh, e.clipOffsetYPct)
               : percent(b - c.bottom, b - t, e.clipOffsetYPct);
        break;
    default:
        break;
    }
}

// The edits so far are in the page's record; in crop mode the five crop fields alone are carried
// into the applied record, and its other fields stay as they are. For the fitting types the page's
// own crop fields are made neutral. Leaving is never refused.
bool CDibKirinuki1::OnKillActive()
{
    UpdateData(true);
    if (!m_pEffect)
        return true;
    if (m_nPasteType != kCropType) {
        ResetCropFields(*m_pEffect);
        return true;
    }
    if (m_pBackground) {
        IMAGE_EFFECT& crop = m_pBackground->m_appliedEffect;
        crop.clipWidthPct = m_pEffect->clipWidthPct;
        crop.clipHeightPct = m_pEffect->clipHeightPct;
        crop.clipOffsetXPct = m_pEffect->clipOffsetXPct;
        crop.clipOffsetYPct = m_pEffect->clipOffsetYPct;
        crop.cropAngle = m_pEffect->cropAngle;
    }
    return true;
}

void CDibKirinuki1::OnOK()
{
    UpdateData(true);
    if (m_pEffect && m_nPasteType != kCropType)
        ResetCropFields(*m_pEffect);
    CDibPage::OnOK();
}

void CDibKirinuki1::OnCancel()
{
    // The page edits the background in place, so cancelling has to write the snapshot back.
    if (m_pBackground && m_initial) {
        m_pBackground->m_nPlacement = m_initial->placement;
        m_pBackground->m_effect = m_initial->effect;
        m_pBackground->m_appliedEffect = m_initial->applied;
    }
    CDibPage::OnCancel();
}

// For a label of 200 by 100 and a box of 300 by 300, type 1 gives 300 by 150 and type 0 gives 600
// by 300. Type 0 or 1 may therefore exceed the box in the other direction.
RECT CDibKirinuki1::FitFrameByPasteType(int type, const RECT& b, const RECT& p)
{
    const double bw = b.right - b.left;
    const double bh = b.bottom - b.top;
    const int pw = p.right - p.left;
    const int ph = p.bottom - p.top;
    if (type == 1)
        return RECT{0, 0, pw, Round(pw / Ratio(bw, bh))};
    if (type == 0)
        return RECT{0, 0, Round(ph / Ratio(bh, bw)), ph};
    return FitAspectRect(b, p);
}

void CDibKirinuki1::ClearCache()
{
    // The next DrawPreview builds the faded copy again from the current working picture.
    m_pFaded.reset();
}

// Finds where the picture lies so that it fits the label frame as the paste type asks. The frame
// keeps its place and the picture is sized around it; in crop mode the picture simply fills its
// box.
RECT CDibKirinuki1::FadedPlacement() const
{
    const RECT& box = m_layout.m_areaBox;
    if (m_nPasteType == kCropType)
        return box;
    RECT bounds{};
    if (!m_layout.GetAreaBounds(&bounds))
        bounds = box;
    const RECT size = NormalizedRect(m_layout.ScaleBySize(FitAspectRect(bounds, box)));
    const RECT& crop = m_layout.m_cropFrame;
    // The label's size, moved to the crop frame's top-left corner. Type 2 returns this as it is,
    // so the picture takes on the label's proportions.
    const RECT f0 = Moved(size, crop.left - size.left, crop.top - size.top);
    const double bw = box.right - box.left;
    const double bh = box.bottom - box.top;
    RECT p = f0;
    if (m_nPasteType == 0) {
        // Height fit: the picture takes the frame's height and gets its width from the box's
        // proportions, centred on the frame. Frame 0,50,200,150 with a square box gives a width of
        // 100, from 50 to 150.
        const double width = (f0.bottom - f0.top) * Ratio(bw, bh);
        p.left = static_cast<LONG>(std::trunc((f0.left + f0.right) * 0.5 - width * 0.5));
        p.right = static_cast<LONG>(std::trunc(width + p.left));
    } else if (m_nPasteType == 1) {
        // Width fit, the same with the axes exchanged: that frame gives a height of 200, from 0 to
        // 200.
        const double height = (f0.right - f0.left) * Ratio(bh, bw);
        p.top = static_cast<LONG>(std::trunc((f0.top + f0.bottom) * 0.5 - height * 0.5));
        p.bottom = static_cast<LONG>(std::trunc(height + p.top));
    }
    return p;
}

void CDibKirinuki1::DrawFramePicture(platform::DeviceContext& dc, const CDIB& picture, const RECT& placement)
{
    auto& dib = const_cast<CDIB&>(picture);
    // A turned picture is drawn into the area box and ignores placement; in crop mode the two are
    // the same rectangle.
    if (m_pEffect->cropAngle != 0.0)
        dib.DrawEx(dc, m_layout.m_areaBox, nullptr, 0, WholeAngle(m_pEffect->cropAngle), false, false, false,
                   0, false, false);
    else
        dib.Draw(dc, placement, false, false);
}

// Paints in layers: the faded picture everywhere, the full-strength picture clipped to the label's
// areas, then the outline and handles. Both pictures use the same rectangle, so that the bright
// part lines up with the faded one.
void CDibKirinuki1::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    const int outer = dc.SaveDC();
    dc.IntersectClipRect(area);
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (!m_pEffect) {
        dc.RestoreDC(outer);
        return;
    }
    RECT p = m_layout.m_areaBox;
    if (m_pDib) {
        // Built once and kept until ClearCache, since fading a whole picture at each mouse move
        // would be slow. If a step fails the cache stays empty, the faded layer is left out and
        // the next paint tries again.
        if (!m_pFaded) {
            auto faded = std::make_unique<CDIB>();
            if (faded->Copy(*m_pDib) && faded->MakeTrueColor()) {
                MASK_INFO mask{};
                // Detach hands the bits and the mask over to this code, so every path below must
                // attach or free them.
                const platform::HGLOBAL bits = faded->Detach(&mask);
                const platform::HGLOBAL dimmed = CDIB::MakeFaded(bits, 50, true);
                platform::GlobalFree(bits);
                if (dimmed && faded->Attach(dimmed, &mask) == 0) {
                    m_pFaded = std::move(faded);
                } else {
                    platform::GlobalFree(dimmed);
                    platform::GlobalFree(mask.handle);
                }
            }
        }
        p = FadedPlacement();
        if (m_pFaded)
            DrawFramePicture(dc, *m_pFaded, p);
    }
    const bool crop = m_nPasteType == kCropType;
    // The handles are hidden while the frame is being dragged.
    const bool handles = crop && !IsCropDragging();
    bool outlined = false;
    RECT bounds{};
    if (m_loadAreas && m_layout.GetAreaBounds(&bounds)) {
        const RECT size = m_layout.ScaleBySize(FitFrameByPasteType(m_nPasteType, bounds, p));
        const RECT frame = m_layout.PlaceByOffset(size);
        const RECT outline = Intersected(frame, area);
        RECT region{}, last{};
        const RECT target{0, 0, size.right - size.left, size.bottom - size.top};
        if (m_pDib && m_layout.MakeAreaRegion(&region, target, bounds, &last)) {
            const int saved = dc.SaveDC();
            dc.IntersectClipRect(region);
            DrawFramePicture(dc, *m_pDib, p);
            dc.RestoreDC(saved);
        }
        const platform::Pen oldPen = dc.SelectObject(platform::Pen(PS_SOLID, 0, RGB(0, 0, 0)));
        const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
        dc.Rectangle(outline);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        // A copy takes the outline cut to the preview; the real crop frame must stay unclipped
        // because mouse handling works on m_layout.
        CDibKirinuki at = m_layout;
        at.m_cropFrame = outline;
        at.DrawCropFrame(dc, area, handles);
        outlined = true;
    }
    dc.RestoreDC(outer);
    // Over the outline drawn just now the two exclusive-or outlines cancel and leave the handles.
    m_layout.DrawCropFrame(dc, area, !outlined && handles);
}

void CDibKirinuki1::OnPreviewMouse(QMouseEvent* event)
{
    if (m_nPasteType != kCropType || !m_pEffect)
        return;
    const RECT& box = m_layout.m_areaBox;
    const RECT moveBox{box.left + 10, box.top + 10, box.right - 10, box.bottom - 10};
    if (!HandleCropMouse(m_layout, event, moveBox))
        return;
    InvalidatePreview(this);
    // The result preview repaints the whole background, so it waits until the drag is over, while
    // the left preview follows each step.
    if (!IsCropDragging())
        m_resultPreview->update();
}

// The clone and its picture are made at the first call and reused. The fields the page can change
// are copied across at each call, so the clone follows the edits. If no clone can be had, the
// background itself is painted.
CKxBackGround* CDibKirinuki1::ResultPart()
{
    if (!m_pBackground)
        return nullptr;
    if (!m_pResultPart) {
        // Painting the stored picture at every turn would cost its full size: the working copy stands in.
        std::unique_ptr<CKxParts> clone = m_pBackground->Clone(true);
        m_pResultPart.reset(dynamic_cast<CKxBackGround*>(clone.release()));
        if (!m_pResultPart)
            return m_pBackground;
        if (m_pDib) {
            auto* item = new CKxImageItem;
            std::unique_ptr<CDIB> copy = m_pDib->Clone();
            MASK_INFO mask{};
            const platform::HGLOBAL bits = copy ? copy->Detach(&mask) : nullptr;
            // Once SetDib succeeds the item is handed to the clone. Otherwise the bits, the mask
            // and the item still belong to this function and are released here.
            if (bits && item->SetDib(bits, &mask)) {
                m_pResultPart->SetFillImageItem(item);
            } else {
                platform::GlobalFree(bits);
                platform::GlobalFree(mask.handle);
                delete item;
            }
        }
    }
    CKxBackGround& shown = *m_pResultPart;
    const CKxBackGround& part = *m_pBackground;
    shown.m_fill = part.m_fill;
    shown.m_effect = part.m_effect;
    shown.m_frame = part.m_frame;
    shown.m_nFrameOn = part.m_nFrameOn;
    shown.m_nEdgeSoft = part.m_nEdgeSoft;
    shown.m_nPlacement = part.m_nPlacement;
    shown.SetTransparency(part.GetTransparency());
    shown.SetSoftness(part.GetSoftness());
    return m_pResultPart.get();
}

// Starts from the full rectangle and narrows it to the label's outline only when edgeBlur is not
// 0. For shape 0, edgeBlur 0 gives a rectangle with a hole, 1 an ellipse without a hole, and any
// other value an ellipse with a hole.
void CDibKirinuki1::MakeLabelShapeRegion(platform::Region& region, const RECT& k, int shapeCode, int edgeBlur,
                                         const RECT& j)
{
    const int w = k.right - k.left;
    const int h = k.bottom - k.top;
    region.CreateRectRgnIndirect(k);
    if (edgeBlur != 0) {
        if (shapeCode == 0 || shapeCode == 4) {
            region.CreateEllipticRgnIndirect(k);
        } else if (shapeCode == 7) {
            region.CreateRoundRectRgn(k.left, k.top, k.right, k.bottom, w / 5, h / 5);
        } else if (shapeCode == 8) {
            // Shape 8 is the rectangle cut by a circle over its longer side: at 100 by 60 the top
            // and bottom stay straight and the ends are rounded.
            platform::Region circle;
            circle.CreateEllipticRgnIndirect(CircleOver(k));
            platform::Region box;
            box.CreateRectRgnIndirect(k);
            region.CombineRgn(box, circle, RGN_AND);
        }
    }
    if (edgeBlur == 1 || (shapeCode != 0 && shapeCode != 8 && shapeCode != 9))
        return;
    platform::Region hole;
    hole.CreateEllipticRgnIndirect(j);
    // Exclusive-or cuts j out as a hole as long as j lies within the outline; any part outside it
    // would be added instead.
    region.CombineRgn(region, hole, RGN_XOR);
}

void CDibKirinuki1::PaintResultPart(platform::DeviceContext& dc, const RECT& k, const RECT& j)
{
    CKxBackGround* part = ResultPart();
    if (!part)
        return;
    const DRect target = ToDRect(k);
    if (part->GetSoftness() == 0) {
        part->Paint(dc, nullptr, &target, m_nLabelShape);
        return;
    }
    platform::Region shape;
    // The region is measured from k's top-left corner, so k and j are shifted by the same amount
    // and keep their relative position.
    MakeLabelShapeRegion(shape, Moved(k, -k.left, -k.top), m_nLabelShape, part->m_nEdgeSoft,
                         Moved(j, -k.left, -k.top));
    PaintSoftenedBackground(dc, k, shape, *part, [&](platform::DeviceContext& offscreen) {
        part->Paint(offscreen, nullptr, &target, m_nLabelShape);
    });
}

void CDibKirinuki1::DrawLabelOutline(platform::DeviceContext& dc, const RECT& j, const RECT& k) const
{
    const platform::Pen oldPen = dc.SelectObject(platform::Pen(PS_SOLID, 0, RGB(0, 0, 0)));
    // The null brush leaves the shapes unfilled, so the background painted before stays visible.
    const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
    const int w = j.right - j.left;
    const int h = j.bottom - j.top;
    switch (m_nLabelShape) {
    case 0:
        dc.Ellipse(j);
        dc.Ellipse(k);
        break;
    case 4:
        dc.Ellipse(j);
        break;
    case 6:
        dc.MoveTo(j.left, j.top);
        dc.LineTo(j.right, j.bottom);
        break;
    case 7:
        dc.RoundRect(j.left, j.top, j.right, j.bottom, w / 5, h / 5);
        break;
    case 8: {
        // The outline of rectangle and circle combined is drawn in two passes: the rectangle's
        // edges only inside the circle, then the circle's arcs only inside the rectangle. Each
        // pass restores the clip so the next one starts unrestricted.
        const RECT circle = CircleOver(j);
        int saved = dc.SaveDC();
        platform::Region clip;
        clip.CreateEllipticRgnIndirect(circle);
        dc.SelectClipRgn(&clip, RGN_AND);
        dc.Rectangle(j);
        dc.RestoreDC(saved);
        saved = dc.SaveDC();
        dc.IntersectClipRect(j);
        dc.Ellipse(circle);
        dc.RestoreDC(saved);
        break;
    }
    case 9:
        dc.Rectangle(k);
        dc.Ellipse(j);
        break;
    default:
        dc.Rectangle(j);
        break;
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Draws the hatch first, then white and the background clipped to the label, so the hatch remains
// visible around it. The outline comes after the clip is lifted, as its edge would otherwise be
// cut.
QImage CDibKirinuki1::RenderResult()
{
    QImage image(m_resultPreview->size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    platform::DeviceContext dc(image);
    const RECT client{1, 1, image.width() - 1, image.height() - 1};
    dc.FillRect(client, platform::Brush(HS_DIAGCROSS, RGB(0, 0, 0)));
    RECT bounds{};
    if (!m_result.GetAreaBounds(&bounds))
        bounds = m_resultBox;
    const RECT l = FitAspectRect(bounds, m_resultBox);
    const RECT centred = CenterFitRect(m_resultBox, l.right, l.bottom);
    // Starts as the whole frame and is passed to MakeAreaRegion to be filled in; k keeps the whole
    // frame, and the shape drawing needs both.
    RECT j = centred;
    const RECT k = centred;
    RECT region = centred;
    const bool shaped = m_result.MakeAreaRegion(&region, l, bounds, &j);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(shaped ? region : centred);
    dc.FillSolidRect(m_resultBox, RGB(255, 255, 255));
    PaintResultPart(dc, k, j);
    dc.RestoreDC(saved);
    DrawLabelOutline(dc, j, k);
    return image;
}
