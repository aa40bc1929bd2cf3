/*
 * Lets the user edit an effect's pattern blur (preset, inversion and two percentages) next to a
 * live preview. OnInitDialog copies the effect into the members and controls; after that the
 * handlers write each change straight into m_pEffect->patternBlur and refresh the preview. The
 * start and transparent percentages may not add up to more than 99, and KeepSum moves the other
 * one when they would. DrawPreview shows a cached picture that BuildCache makes when there is
 * none. OnKillActive checks the entries before the page is left.
 */
#include "image/dialogs/DibBokashi.h"

#include "image/DIB.h"
#include "image/DIBEX2.h"
#include "image/DibView.h"
#include "image/ImageResult.h"
#include "image/ReducedEffect.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "platform/memory/GlobalMemory.h"
#include "records/ImageEffect.h"
#include "render/Screen.h"
#include "ui/BokashiButton.h"
#include "ui/DataExchange.h"
#include "ui/DialogOpeners.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

constexpr int kPatternCheck = 1659;
constexpr int kInvertCheck = 1780;
constexpr int kStartEdit = 2162;
constexpr int kTransparentEdit = 2168;
// The blur mask is made as a square of this side and then stretched to the preview's size.
constexpr int kMaskSide = 128;
constexpr int kFadePercent = 75;
constexpr COLORREF kOutline = 0x00DCDCDC;
// The adjustment controls that need a chosen preset.
constexpr int kAdjustIds[] = {kInvertCheck,     2164, 2170, 2152, kStartEdit, 2163, 2165, 2169, 2161,
                              kTransparentEdit, 1625, 2166, 1137};

// A block holding a copy of memory's bytes; null when memory runs out.
platform::HGLOBAL BlockOf(const CMemory& memory)
{
    platform::GlobalBlock block = platform::GlobalBlock::allocate(static_cast<std::size_t>(memory.GetSize()));
    void* bytes = block ? platform::GlobalLock(block.get()) : nullptr;
    if (!bytes)
        return nullptr;
    // The bytes are copied because a CDIB takes its picture as a global memory handle. The caller
    // owns the returned block.
    std::memcpy(bytes, memory.GetPtr(), static_cast<std::size_t>(memory.GetSize()));
    platform::GlobalUnlock(block.get());
    return block.release();
}

// dib's pixels replaced by block (its mask kept); false leaves dib as it was.
bool ReplacePixels(CDIB& dib, platform::HGLOBAL block)
{
    if (!block)
        return false;
    // The mask is duplicated while dib still holds it; the copy travels with the new pixels and
    // must be freed here when they are refused.
    MASK_INFO mask = CDIB::DuplicateMask(dib.m_mask);
    CDIB replaced;
    if (replaced.Attach(block, &mask) != IMAGE_OK) {
        platform::GlobalFree(block);
        platform::GlobalFree(mask.handle);
        return false;
    }
    dib.Free();
    // Detach gives up both the block and the mask, so the temporary does not free what dib now
    // holds.
    dib.Attach(replaced.Detach(&mask), &mask);
    return true;
}

} // namespace

CDibBokashi::CDibBokashi(QWidget* parent) : CDibPage(QStringLiteral("パターンぼかし"), parent)
{
    auto* grid = new QGridLayout(this);
    m_pattern = Make(kPatternCheck, new QCheckBox(QStringLiteral("パターンでぼかす(&B)"), this));
    grid->addWidget(m_pattern, 0, 0);
    // Qt sends clicked only for the user's own action, not for setChecked, so writing the box from
    // code does not run the handler.
    connect(m_pattern, &QCheckBox::clicked, this, &CDibBokashi::OnPatternCheck);

    auto* frame = Make(2126, new QWidget(this));
    auto* buttons = new QGridLayout(frame);
    buttons->setSpacing(2);
    for (int i = 0; i < kPresetCount; ++i) {
        auto* button = Make(PresetButtonId(i), new CBokashiButton(frame));
        button->setText(QStringLiteral("P%1").arg(i + 1));
        button->setFixedSize(36, 36);
        // The button keeps a pointer into the preset table, not a copy.
        button->m_pPreset = &kPatternBlurPresets[static_cast<std::size_t>(i)];
        buttons->addWidget(button, i / kColumns, i % kColumns);
        m_buttons[static_cast<std::size_t>(i)] = button;
        // The index is captured by value, so each button keeps its own after the loop variable has
        // moved on.
        connect(button, &QPushButton::clicked, this, [this, i] { ChoosePreset(i); });
    }
    grid->addWidget(frame, 1, 0);

    auto* invert = Make(kInvertCheck, new QCheckBox(QStringLiteral("ぼかしパターンを反転する(&I)"), this));
    grid->addWidget(invert, 2, 0);
    connect(invert, &QCheckBox::clicked, this, &CDibBokashi::OnInvert);

    grid->addWidget(Make(2164, new QLabel(QStringLiteral("ぼかし量調整"), this)), 3, 0);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(Make(2170, new QLabel(QStringLiteral("開始位置(&S)"), this)));
    m_startSlider = MakeSlider(2152, 0, 99, 0);
    m_startEdit = MakeEdit(kStartEdit);
    m_startSpin = MakeSpin(2163, 0, 99, m_startEdit);
    startRow->addWidget(m_startSlider);
    startRow->addWidget(m_startEdit);
    startRow->addWidget(m_startSpin);
    startRow->addWidget(Make(2165, new QLabel(QStringLiteral("% (0～99)"), this)));
    grid->addLayout(startRow, 4, 0);
    auto* transparentRow = new QHBoxLayout;
    transparentRow->addWidget(Make(2169, new QLabel(QStringLiteral("透過位置(&T)"), this)));
    // This slider runs backwards: its position is 99 minus the transparent percentage.
    m_transparentSlider = MakeSlider(2161, 0, 99, 0);
    m_transparentEdit = MakeEdit(kTransparentEdit);
    m_transparentSpin = MakeSpin(1625, 0, 99, m_transparentEdit);
    transparentRow->addWidget(m_transparentSlider);
    transparentRow->addWidget(m_transparentEdit);
    transparentRow->addWidget(m_transparentSpin);
    transparentRow->addWidget(Make(2166, new QLabel(QStringLiteral("% (0～99)"), this)));
    grid->addLayout(transparentRow, 5, 0);
    m_startSpin->SetBuddy(m_startEdit, true);
    m_transparentSpin->SetBuddy(m_transparentEdit, true);
    connect(m_startSlider, &CSliderCtrl::scrolled, this, &CDibBokashi::OnStartScroll);
    connect(m_transparentSlider, &CSliderCtrl::scrolled, this, &CDibBokashi::OnTransparentScroll);
    // Unlike clicked, textChanged is sent for changes made by code as well. The text handlers
    // therefore wait for m_bReady, and KeepSum relies on the notice to store the value it sets.
    connect(m_startEdit, &QLineEdit::textChanged, this, &CDibBokashi::OnStartText);
    connect(m_transparentEdit, &QLineEdit::textChanged, this, &CDibBokashi::OnTransparentText);

    grid->addWidget(MakePreview(QSize(220, 220)), 0, 1, 5, 1);
    auto* reset = Make(1137, new QPushButton(QStringLiteral("リセット(&R)"), this));
    grid->addWidget(reset, 5, 1);
    connect(reset, &QPushButton::clicked, this, &CDibBokashi::Reset);
}

CDibBokashi::~CDibBokashi() = default;

// The numbers come in two runs: 0 to 23 give 2127 to 2150, and 24 goes on at 2153, because 2152 is
// the start slider's.
int CDibBokashi::PresetButtonId(int index)
{
    return index < 24 ? 2127 + index : 2153 + (index - 24);
}

// Only the three fields that make up a preset are compared. The flags and percentages are the
// user's own settings and do not matter here; -1 means that no preset matches.
int CDibBokashi::FindPreset(const PATTERN_BLUR& blur)
{
    for (int i = 0; i < kPresetCount; ++i) {
        const PATTERN_BLUR& p = kPatternBlurPresets[static_cast<std::size_t>(i)];
        if (p.family == blur.family && p.subKind == blur.subKind && p.anchor == blur.anchor)
            return i;
    }
    return -1;
}

// Gives the preset an arrow key leads to, or -1 where the move would leave the grid; there is no
// wrapping to the next row or column.
int CDibBokashi::ArrowTarget(int selected, int key)
{
    if (selected < 0 || selected >= kPresetCount)
        return -1;
    const int column = selected % kColumns;
    switch (key) {
    case Qt::Key_Left:
        return column > 0 ? selected - 1 : -1;
    case Qt::Key_Right:
        // The second test stops the move at the last preset when its row is not full.
        return column < kColumns - 1 && selected + 1 < kPresetCount ? selected + 1 : -1;
    case Qt::Key_Up:
        return selected >= kColumns ? selected - kColumns : -1;
    case Qt::Key_Down:
        // Rows count from 0, so Down works from rows 0 to 3 and the grid is taken to have five.
        return selected / kColumns < 4 ? selected + kColumns : -1;
    default:
        return -1;
    }
}

// UpdateData runs this both ways: true reads the controls into the members, false writes the
// members to the controls.
void CDibBokashi::DoDataExchange(CDataExchange& dx)
{
    dx.Check(kPatternCheck, m_bPattern);
    dx.Check(kInvertCheck, m_bInvert);
    dx.Text(kStartEdit, m_strStart);
    dx.Text(kTransparentEdit, m_strTransparent);
}

bool CDibBokashi::OnInitDialog()
{
    const PATTERN_BLUR& blur = m_pEffect->patternBlur;
    m_bPattern = blur.family != 0 ? 1 : 0;
    // Stays -1 when the effect is on but matches no preset; the adjustment controls are then
    // disabled until one is chosen.
    m_nSelected = m_bPattern ? FindPreset(blur) : -1;
    m_bInvert = blur.flags & 1;
    m_strStart = QString::number(blur.startPct);
    m_strTransparent = QString::number(blur.transparentPct);
    m_startSlider->SetPos(blur.startPct);
    // A transparent percentage of 30 puts the slider at 69.
    m_transparentSlider->SetPos(99 - blur.transparentPct);
    m_startSpin->SetPos(blur.startPct);
    m_transparentSpin->SetPos(blur.transparentPct);
    UpdateButtons();
    EnableControls();
    UpdateData(false);
    // Set last, so that the notices sent while the edits are being filled do not write half-loaded
    // values back into the effect.
    m_bReady = true;
    return true;
}

void CDibBokashi::UpdateButtons()
{
    for (int i = 0; i < kPresetCount; ++i) {
        CBokashiButton* button = m_buttons[static_cast<std::size_t>(i)];
        const int selected = i == m_nSelected ? 1 : 0;
        // A button whose state has not changed is not repainted.
        if (button->m_nSelected == selected)
            continue;
        button->m_nSelected = selected;
        button->update();
    }
}

void CDibBokashi::EnableControls()
{
    for (CBokashiButton* button : m_buttons) {
        button->setEnabled(m_bPattern != 0);
        button->update();
    }
    // The adjustments need both the check box and a chosen preset; the preset buttons above need
    // only the check box.
    const bool adjust = m_bPattern && m_nSelected >= 0;
    for (int id : kAdjustIds) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(adjust);
    }
}

void CDibBokashi::OnPatternCheck()
{
    // Kept so that the selection is looked up anew only when the check box has really changed.
    const int was = m_bPattern;
    UpdateData(true);
    if (was != m_bPattern) {
        m_nSelected = -1;
        if (m_bPattern) {
            // Switching off here leaves the effect's fields alone, so switching on again finds the
            // earlier preset. If none matches, the first one is chosen.
            const int found = FindPreset(m_pEffect->patternBlur);
            if (found >= 0) {
                m_nSelected = found;
            } else {
                ChoosePreset(0);
                // ChoosePreset has already updated the buttons, the controls and the preview.
                return;
            }
        }
        UpdateData(false);
    }
    UpdateButtons();
    EnableControls();
    RefreshPreview();
}

void CDibBokashi::ChoosePreset(int index)
{
    if (index < 0 || index >= kPresetCount)
        return;
    // Choosing the current preset again changes nothing in the effect, so the preview is not
    // rebuilt.
    if (index != m_nSelected) {
        m_nSelected = index;
        const PATTERN_BLUR& preset = kPatternBlurPresets[static_cast<std::size_t>(index)];
        PATTERN_BLUR& blur = m_pEffect->patternBlur;
        // Only the shape is taken from the preset; the inversion and both percentages stay as the
        // user set them.
        blur.family = preset.family;
        blur.subKind = preset.subKind;
        blur.anchor = preset.anchor;
        m_startEdit->setText(QString::number(blur.startPct));
        m_transparentEdit->setText(QString::number(blur.transparentPct));
        RefreshPreview();
    }
    UpdateButtons();
    EnableControls();
}

bool CDibBokashi::HasPresetFocus() const
{
    if (!IsInitialised())
        return false;
    // Tells whether the keyboard focus is on a preset button.
    const QWidget* focus = focusWidget();
    return std::find(m_buttons.begin(), m_buttons.end(), focus) != m_buttons.end();
}

void CDibBokashi::MoveSelection(int key)
{
    const int target = ArrowTarget(m_nSelected, key);
    if (target < 0)
        return;
    ChoosePreset(target);
    // The focus follows the selection, so HasPresetFocus still holds for the next arrow key.
    m_buttons[static_cast<std::size_t>(target)]->setFocus();
}

void CDibBokashi::OnInvert()
{
    UpdateData(true);
    WORD& flags = m_pEffect->patternBlur.flags;
    // Bit 0 is the inversion; the other bits are kept.
    flags = static_cast<WORD>(m_bInvert ? (flags | 1) : (flags & ~1));
    RefreshPreview();
}

// Called after value has been stored in the effect. If the two percentages reach 100, the other
// one is lowered to 99 - value: start 70 with transparent 40 makes 110, so transparent becomes 29.
void CDibBokashi::KeepSum(bool startMoved, int value)
{
    PATTERN_BLUR& blur = m_pEffect->patternBlur;
    const int other = startMoved ? blur.transparentPct : blur.startPct;
    if (value + other < 100)
        return;
    const int rest = 99 - value;
    if (startMoved) {
        m_strTransparent = QString::number(rest);
        // The reversed slider stands at 99 - rest, which is value again: 99 - 29 = 70.
        m_transparentSlider->SetPos(value);
        m_transparentSpin->SetPos(rest);
        // The new percentage reaches the effect through this call: its notice runs
        // OnTransparentText, which stores 29. That handler calls KeepSum in turn, but 29 + 70 is
        // below 100, so the chain ends there.
        m_transparentEdit->setText(m_strTransparent);
    } else {
        m_strStart = QString::number(rest);
        m_startSlider->SetPos(rest);
        m_startSpin->SetPos(rest);
        m_startEdit->setText(m_strStart);
    }
}

void CDibBokashi::OnStartScroll()
{
    const int p = m_startSlider->GetPos();
    if (p == m_pEffect->patternBlur.startPct)
        return;
    // Stored before the controls are written, because the text handlers and KeepSum read the
    // effect.
    m_pEffect->patternBlur.startPct = p;
    m_strStart = QString::number(p);
    // The edit must show the new value before KeepSum runs, as the handler that KeepSum sets off
    // reads both edits back into the members.
    UpdateData(false);
    KeepSum(true, p);
    RefreshPreview();
}

void CDibBokashi::OnTransparentScroll()
{
    // Position 0 means 99 percent and position 99 means 0.
    const int t = 99 - m_transparentSlider->GetPos();
    if (t == m_pEffect->patternBlur.transparentPct)
        return;
    m_pEffect->patternBlur.transparentPct = t;
    m_strTransparent = QString::number(t);
    UpdateData(false);
    KeepSum(false, t);
    RefreshPreview();
}

void CDibBokashi::OnStartText()
{
    if (!m_bReady)
        return;
    UpdateData(true);
    bool ok = false;
    const int v = m_strStart.trimmed().toInt(&ok);
    // An empty or out-of-range text may just be half typed, so it is passed over in silence and
    // the effect keeps its last good value. OnKillActive is where it gets reported.
    if (!ok || v < 0 || v > 99)
        return;
    m_pEffect->patternBlur.startPct = v;
    m_startSlider->SetPos(v);
    KeepSum(true, v);
    RefreshPreview();
}

void CDibBokashi::OnTransparentText()
{
    if (!m_bReady)
        return;
    UpdateData(true);
    bool ok = false;
    const int v = m_strTransparent.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 99)
        return;
    m_pEffect->patternBlur.transparentPct = v;
    // Only the slider is set here; rewriting the edit would disturb the user's typing.
    m_transparentSlider->SetPos(99 - v);
    KeepSum(false, v);
    RefreshPreview();
}

// Puts back the inversion and the percentages but leaves the chosen preset and the check box as
// they are.
void CDibBokashi::Reset()
{
    PATTERN_BLUR& blur = m_pEffect->patternBlur;
    // The effect is written directly, since the edits are silenced below and their handlers will
    // not do it.
    blur.flags = static_cast<WORD>(blur.flags & ~1);
    blur.startPct = 50;
    blur.transparentPct = 0;
    m_bInvert = 0;
    m_strStart = QStringLiteral("50");
    m_strTransparent = QStringLiteral("0");
    {
        // The edits' notices would read the controls back half way.
        const QSignalBlocker start(m_startEdit);
        const QSignalBlocker transparent(m_transparentEdit);
        m_startSlider->SetPos(50);
        // The reversed slider's end position, 99, stands for 0 percent.
        m_transparentSlider->SetPos(99);
        m_startSpin->SetPos(50);
        m_transparentSpin->SetPos(0);
        UpdateData(false);
    }
    RefreshPreview();
}

// False keeps the user on the page. The percentages are checked only while the pattern is on.
bool CDibBokashi::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    if (!m_bPattern) {
        // Family 0 is how the effect records that there is no pattern blur; OnInitDialog reads it
        // back as an unticked box.
        m_pEffect->patternBlur.family = 0;
        return true;
    }
    if (m_nSelected < 0) {
        DialogOpeners::ShowMessage(this, QStringLiteral("ぼかしパターンを指定してください。"));
        return false;
    }
    bool ok = false;
    const int start = m_strStart.trimmed().toInt(&ok);
    if (!ok || start < 0 || start > 99) {
        DialogOpeners::ShowMessage(this, QStringLiteral("見える量は 0 ～ 99 の間で指定してください。"));
        m_startEdit->setFocus();
        return false;
    }
    const int transparent = m_strTransparent.trimmed().toInt(&ok);
    if (!ok || transparent < 0 || transparent > 99) {
        DialogOpeners::ShowMessage(this, QStringLiteral("消える量は 0 ～ 99 の間で指定してください。"));
        m_transparentEdit->setFocus();
        return false;
    }
    m_pEffect->patternBlur.startPct = start;
    m_pEffect->patternBlur.transparentPct = transparent;
    return true;
}

// DrawPreview uses the cache as long as there is one, so it has to be dropped before a changed
// setting can show.
void CDibBokashi::ClearCache()
{
    m_pCache.reset();
}

bool CDibBokashi::BuildCache(int width, int height)
{
    // The work is done on a clone, so the page's own picture stays as it was. A failure can leave
    // the cache half made; DrawPreview then discards it.
    m_pCache = m_pDib->Clone();
    if (!m_pCache || !m_pCache->MakeTrueColor())
        return false;
    // Without a pattern the preview is the faded picture at its full size, and Draw scales it into
    // place.
    if (!m_bPattern || m_pEffect->patternBlur.family == 0)
        return ReplacePixels(*m_pCache, CDIB::MakeFaded(m_pCache->m_hDib, kFadePercent, false));
    CDIB mask;
    platform::HGLOBAL vignette = CDIBEX2::MakeVignetteMask(m_pEffect->patternBlur, kMaskSide, kMaskSide);
    if (mask.Attach(vignette) != IMAGE_OK) {
        // The refused handle still belongs to this method.
        platform::GlobalFree(vignette);
        return false;
    }
    // Picture and mask are brought to the same size, so each mask value stands for one pixel of
    // the preview.
    if (!mask.Resize(width, height) || !ResizeShown(*m_pCache, width, height))
        return false;
    std::unique_ptr<CMemory> blended;
    {
        // The views let go of the blocks before the picture's own is replaced.
        const DibView image(m_pCache->m_hDib, DibView::Bits24);
        const DibView alpha(mask.m_hDib, DibView::Bits8);
        if (!image || !alpha)
            return false;
        CScreen screen;
        blended = screen.BlendOver(nullptr, image.header(), alpha.header());
    }
    return blended && ReplacePixels(*m_pCache, BlockOf(*blended));
}

void CDibBokashi::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (!m_pDib || !m_pEffect)
        return;
    const RECT fitted = FitInto(area, m_pDib->m_width, m_pDib->m_height);
    if (!m_pCache && !BuildCache(fitted.right - fitted.left, fitted.bottom - fitted.top)) {
        // Otherwise the next draw would take the half-made cache for a finished one.
        m_pCache.reset();
        return;
    }
    m_pCache->Draw(dc, fitted, false, false);
    if (!m_bPattern || m_pEffect->patternBlur.family == 0)
        return;
    const platform::Pen oldPen = dc.SelectObject(platform::Pen(PS_SOLID, 1, kOutline));
    const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
    // GDI leaves the right and bottom edges out, so the frame lies just outside the picture: for
    // columns 10 to 109, fitted.right is 110 and the lines fall on 9 and 110. The null brush keeps
    // the picture from being painted over.
    dc.Rectangle(fitted.left - 1, fitted.top - 1, fitted.right + 1, fitted.bottom + 1);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
