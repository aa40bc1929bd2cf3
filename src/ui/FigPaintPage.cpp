/*
 * Edits the fill of the figure sheet's parts, previews it and hands back the values that are
 * known. SetValues fills the working copy m_work, MakePanel gives the fill panel a pointer to that
 * same copy, and GetValues turns it back into a fill record with flags. SetValues has to come
 * before MakePanel, because the panel receives the mask of seen fill kinds once, when it is made.
 * An image handed in is borrowed; one the user chooses belongs to the page until TakeImage or
 * FreeOwnImage. Drawing is offered to the sheet first and falls back to a sample rectangle.
 */
#include "ui/FigPaintPage.h"

#include "parts/FigureAttrMerge.h"
#include "parts/KxBezierParts.h"
#include "parts/KxImageItem.h"
#include "parts/KxPolyParts.h"
#include "platform/gdi/DeviceContext.h"
#include "records/StyleRecords.h"
#include "render/KxFDC.h"
#include "ui/DialogOpeners.h"
#include "ui/FigurePreviewFrame.h"
#include "ui/FigureSheet.h"
#include "ui/FillImageOpeners.h"
#include "ui/FillStylePanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kAdjust = 1030;
constexpr int kActualSize = 1583;
// An ordinary RGB COLORREF has a zero top byte (white is 0x00FFFFFF), so this marker cannot clash
// with a chosen colour.
constexpr COLORREF kNone = 0xFFFFFFFF;
constexpr WORD kMixed = CFillStylePanel::kMixedKind;
// NaN compares unequal even to itself, so an unknown angle or centre has to be tested with
// isfinite, never with ==.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

FillPanelOptions PanelOptions(WORD kindsSeen)
{
    FillPanelOptions options;
    // Fill kinds in the order of the radio buttons. FillMode returns the position in this list,
    // for instance 1 for kind 4, so the two must change together.
    const int kinds[5] = {1, 4, 0, 3, 2};
    std::copy(kinds, kinds + 5, options.page.radioKinds);
    options.cellMargin = 4;
    options.page.swapPatternColors = false;
    options.page.sharedColors = true;
    options.page.faceLabel = QStringLiteral("面色(&C)   ");
    options.page.secondLabel = QStringLiteral("パターン色(&P)");
    options.page.gridNeedsCompleteGradient = true;
    options.page.undetermined = true;
    options.page.kindsSeen = kindsSeen;
    return options;
}

} // namespace

CFigPaintPage::CFigPaintPage(CFigureSheet* sheet) : CPropertyPage(QStringLiteral(" 塗り色 ")), m_pSheet(sheet)
{
    // Everything starts as unknown. If GetValues ran before SetValues, the kind would be mixed, no
    // kinds seen and the colour unset, so it would set no flag at all.
    m_work.kind = kMixed;
    m_work.hatchKind = -1;
    m_work.color = m_work.backColor = kNone;
    m_work.gradShape = -1;
    m_work.gradAngle = m_work.gradOffsetX = m_work.gradOffsetY = kUnknown;
    m_work.gradRepeatCount = 1;
    auto* grid = new QGridLayout(this);
    m_adjust = new QPushButton(QStringLiteral("イメージ調整"), this);
    SetControlId(m_adjust, kAdjust);
    // Row 0 stays free for the fill panel, which MakePanel adds later.
    grid->addWidget(m_adjust, 1, 0);
    auto* previewGroup = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto* previewLayout = new QGridLayout(previewGroup);
    m_preview = new CFigurePreviewFrame(previewGroup);
    m_preview->setMinimumSize(200, 150);
    previewLayout->addWidget(m_preview, 0, 0);
    grid->addWidget(previewGroup, 2, 0);
    m_actualSize = new QCheckBox(QStringLiteral("等倍で表示する"), this);
    SetControlId(m_actualSize, kActualSize);
    grid->addWidget(m_actualSize, 3, 0);
    m_preview->SetPainter(
        [this](QImage& image, const QRect& area, int sx, int sy) { DrawOwnPreview(image, area, sx, sy); });
    connect(m_adjust, &QPushButton::clicked, this, &CFigPaintPage::OnAdjustImage);
    connect(m_actualSize, &QCheckBox::clicked, this, [this] {
        m_pSheet->m_bActualSize = m_actualSize->isChecked() ? 1 : 0;
        RefreshScrollBars();
        m_preview->update();
    });
}

CFigPaintPage::~CFigPaintPage()
{
    FreeOwnImage();
}

// Turns record plus flags into the working copy: a value whose flag is clear becomes its "unknown"
// marker. The words and the repeat count have no such marker, so they are copied regardless, and a
// start value and an agreed flag are kept beside them.
void CFigPaintPage::SetValues(const FILL_STYLE& fill, const FIGURE_ATTR_FLAGS& flags, CKxImageItem* image,
                              IMAGE_EFFECT* effect)
{
    m_kindsSeen = flags.fillKindsSeen;
    m_work.kind = flags.fillKind ? static_cast<WORD>(std::clamp(fill.kind, 0, 4)) : kMixed;
    m_work.hatchKind = flags.hatchKind ? fill.hatchKind : -1;
    m_work.color = flags.fillColor1 ? fill.color : kNone;
    m_work.backColor = flags.fillColor2 ? fill.hatchColor : kNone;
    m_work.gradShape = flags.gradKind ? fill.gradientKind : -1;
    m_work.gradAngle = flags.gradAngle ? fill.gradientAngle : kUnknown;
    m_work.gradOffsetX = flags.gradCenterX ? fill.gradientCenter.x : kUnknown;
    m_work.gradOffsetY = flags.gradCenterY ? fill.gradientCenter.y : kUnknown;
    std::copy(fill.gradientExParam, fill.gradientExParam + 5, m_work.gradExParam);
    std::copy(fill.gradientExParam, fill.gradientExParam + 5, m_startWords);
    m_bWordsAgreed = flags.gradWords != 0;
    m_work.gradRepeatCount = static_cast<WORD>(std::clamp(fill.repeatCount, 1, 10));
    // Remembered after clamping, so that the clamp does not look like a user's change: a
    // handed-over count of 0 becomes 1 in both places and compares equal in GetValues.
    m_startRepeat = m_work.gradRepeatCount;
    m_bRepeatAgreed = flags.gradRepeat != 0;
    m_work.gradColorNum = 0;
    if (flags.gradStops) {
        // The ends carry the two colours; at most six inner stops of a damaged record are kept.
        int n = 0;
        // Rebuilds the list with fixed ends. Stops at 0, 30 and 100 give three entries: the first
        // colour at 0, the stored colour at 30 and the second colour at 100.
        m_work.gradColorPos[n] = 0;
        m_work.gradColorTbl[n++] = m_work.color;
        const int count = std::clamp(fill.stopCount, 0, 8);
        // Stopping at n = 7 leaves the eighth and last place for the closing stop at 100.
        for (int i = 0; i < count && n < 7; ++i) {
            const int pos = fill.stopPositions[i];
            if (pos == 0 || pos == 100)
                continue;
            m_work.gradColorPos[n] = static_cast<WORD>(std::clamp(pos, 0, 100));
            m_work.gradColorTbl[n++] = fill.stopColors[i];
        }
        m_work.gradColorPos[n] = 100;
        m_work.gradColorTbl[n++] = m_work.backColor;
        m_work.gradColorNum = static_cast<WORD>(n);
    }
    // Needs the flag as well as the kind: without agreement fill.kind describes just some of the
    // parts. OnKillActive relies on this.
    m_bAllImages = flags.fillKind && fill.kind == 4;
    m_pImage = image;
    m_bOwnsImage = false;
    m_pEffect = effect;
}

int CFigPaintPage::FillMode() const
{
    switch (m_work.kind) {
    case 1:
        return 0;
    case 4:
        return 1;
    case 0:
        return 2;
    case 3:
        return 3;
    case 2:
        return 4;
    default:
        return -1;
    }
}

// Clears the fill flags first, then sets one for each value it writes, so the caller can merge the
// record into parts that differ. Fields whose flag stays 0 are left as the caller passed them.
bool CFigPaintPage::GetValues(FIGURE_ATTR_FLAGS& flags, FILL_STYLE& fill)
{
    flags.fillKind = flags.hatchKind = flags.fillColor1 = flags.fillColor2 = flags.gradKind = 0;
    flags.gradAngle = flags.gradCenterX = flags.gradCenterY = flags.gradWords = flags.gradRepeat = 0;
    flags.gradStops = 0;
    const bool mixed = m_work.kind == kMixed;
    if (!mixed) {
        flags.fillKind = 1;
        fill.kind = m_work.kind;
        // A transparent fill carries no further values, so colours left in the working copy are
        // not written.
        if (m_work.kind == 0)
            return true;
    }
    if (m_work.color != kNone) {
        flags.fillColor1 = 1;
        fill.color = m_work.color;
    }
    // With a mixed kind the selection may hold patterns and gradients side by side. The mask then
    // decides which groups of values are worth writing, and both may apply.
    const bool hatch = m_work.kind == 2 || (mixed && (m_kindsSeen & FIGSEEN_HATCH));
    const bool gradient = m_work.kind == 3 || (mixed && (m_kindsSeen & FIGSEEN_GRADIENT));
    if (!hatch && !gradient)
        return true;
    // Pattern and gradient share this field: it is the pattern's second colour and the gradient's
    // end colour.
    if (m_work.backColor != kNone) {
        flags.fillColor2 = 1;
        fill.hatchColor = m_work.backColor;
    }
    if (hatch && m_work.hatchKind >= 0) {
        flags.hatchKind = 1;
        fill.hatchKind = m_work.hatchKind;
    }
    if (!gradient)
        return true;
    if (m_work.gradShape >= 0) {
        flags.gradKind = 1;
        fill.gradientKind = m_work.gradShape;
    }
    if (std::isfinite(m_work.gradAngle)) {
        flags.gradAngle = 1;
        fill.gradientAngle = m_work.gradAngle;
    }
    if (std::isfinite(m_work.gradOffsetX)) {
        flags.gradCenterX = 1;
        fill.gradientCenter.x = m_work.gradOffsetX;
    }
    if (std::isfinite(m_work.gradOffsetY)) {
        flags.gradCenterY = 1;
        fill.gradientCenter.y = m_work.gradOffsetY;
    }
    // One part's words are not spread over the others unless the user chose them.
    if (m_bWordsAgreed || std::memcmp(m_work.gradExParam, m_startWords, sizeof m_startWords) != 0) {
        flags.gradWords = 1;
        std::copy(m_work.gradExParam, m_work.gradExParam + 5, fill.gradientExParam);
    }
    // Parts with counts 2 and 5 keep them as long as the user leaves the count alone; changing it
    // gives all of them the new one.
    if (m_bRepeatAgreed || m_work.gradRepeatCount != m_startRepeat) {
        flags.gradRepeat = 1;
        fill.repeatCount = m_work.gradRepeatCount;
    }
    if (m_work.gradColorNum >= 2) {
        flags.gradStops = 1;
        const int count = std::min<int>(m_work.gradColorNum, 8);
        fill.stopCount = count;
        for (int i = 0; i < count; ++i) {
            fill.stopPositions[i] = m_work.gradColorPos[i];
            fill.stopColors[i] = m_work.gradColorTbl[i];
        }
    }
    return true;
}

void CFigPaintPage::GetPreviewValues(LINE_STYLE& line, FILL_STYLE& fill) const
{
    line.kind = m_nLineKind >= 1 && m_nLineKind <= 5 ? m_nLineKind : 0;
    // The width text is rounded to a whole number, halves away from zero: "0.5" gives 1 and "0.4"
    // gives 0.
    line.width = std::round(m_strLineWidth.trimmed().toDouble());
    line.color = m_lineColor;
    fill = FILL_STYLE{};
    switch (m_work.kind) {
    case 4:
        fill.kind = 4;
        break;
    case 0:
        fill.kind = 0;
        break;
    case 3: {
        fill.kind = 3;
        fill.gradientKind = std::max(0, m_work.gradShape);
        fill.gradientResolution = 42;
        fill.gradientAngle = std::isfinite(m_work.gradAngle) ? m_work.gradAngle : 0;
        fill.gradientCenter.x = std::isfinite(m_work.gradOffsetX) ? m_work.gradOffsetX : 0;
        fill.gradientCenter.y = std::isfinite(m_work.gradOffsetY) ? m_work.gradOffsetY : 0;
        std::copy(m_work.gradExParam, m_work.gradExParam + 5, fill.gradientExParam);
        fill.stopCount = std::clamp<int>(m_work.gradColorNum, 2, 8);
        for (int i = 0; i < fill.stopCount; ++i) {
            fill.stopPositions[i] = m_work.gradColorPos[i];
            fill.stopColors[i] = m_work.gradColorTbl[i];
        }
        fill.repeatCount = m_work.gradRepeatCount;
        fill.color = m_work.color;
        fill.hatchColor = m_work.backColor;
        break;
    }
    case 2:
        fill.kind = 2;
        fill.hatchKind = m_work.hatchKind >= 6 ? 0 : std::max(0, m_work.hatchKind);
        fill.color = m_work.color;
        fill.hatchColor = m_work.backColor;
        break;
    default:
        fill.kind = 1;
        fill.color = m_work.color;
        break;
    }
}

// Gives up ownership but keeps the pointer, so the page can go on drawing the image. The new owner
// must keep it alive while the page may still use it.
CKxImageItem* CFigPaintPage::TakeImage()
{
    m_bOwnsImage = false;
    return m_pImage;
}

void CFigPaintPage::FreeOwnImage()
{
    if (!m_bOwnsImage)
        return;
    // The panel has to let go of the image before it is deleted. This also holds in the
    // destructor, where the child panel still exists because Qt deletes child widgets later, in
    // the base class.
    if (m_pPanel)
        m_pPanel->ShowImageItem(nullptr);
    delete m_pImage;
    m_pImage = nullptr;
    m_bOwnsImage = false;
}

void CFigPaintPage::MakePanel()
{
    if (m_pPanel)
        return;
    // The panel edits m_work in place, so its changed signal needs no data: the handlers read the
    // copy directly.
    m_pPanel = new CFillStylePanel(&m_work, PanelOptions(m_kindsSeen), this);
    static_cast<QGridLayout*>(layout())->addWidget(m_pPanel, 0, 0);
    connect(m_pPanel, &CFillStylePanel::changed, this, &CFigPaintPage::OnPanelChanged);
    connect(m_pPanel, &CFillStylePanel::imageRequested, this, &CFigPaintPage::OnChooseImage);
}

bool CFigPaintPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Does nothing if the sheet has already had the panel made; otherwise this is the last moment
    // for it, as the next line uses it.
    MakePanel();
    m_pPanel->ShowImageItem(m_pImage);
    UpdateImageButtons();
    RefreshScrollBars();
    return true;
}

bool CFigPaintPage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    // The actual-size flag lives in the sheet and another page may have switched it since this one
    // was last shown.
    m_actualSize->setChecked(m_pSheet->m_bActualSize != 0);
    RefreshScrollBars();
    return true;
}

bool CFigPaintPage::OnKillActive()
{
    // An image fill without an image holds the user on the page, unless all parts had image fills
    // from the start. Three parts with different pictures, for example, may leave with m_pImage
    // null.
    if (m_work.kind == 4 && !m_pImage && !m_bAllImages) {
        DialogOpeners::ShowMessage(this, QStringLiteral("塗り潰しに使うイラストの指定がありません。"));
        return false;
    }
    return CPropertyPage::OnKillActive();
}

void CFigPaintPage::OnPanelChanged()
{
    UpdateImageButtons();
    m_preview->update();
}

void CFigPaintPage::UpdateImageButtons()
{
    // Adjusting belongs to the figure-parts library's shapes.
    m_adjust->setVisible(m_work.kind == 4 && m_pSheet->m_nLibraryShape != 0);
    m_adjust->setEnabled(m_pImage && m_pEffect && FillImageOpeners::CanAdjust());
}

void CFigPaintPage::OnChooseImage()
{
    CKxImageItem* item = FillImageOpeners::ChooseImageItem(this, true);
    if (!item)
        return;
    // The old image goes only once a new one is in hand, so a null result above changes nothing. A
    // borrowed image is merely replaced, not deleted.
    FreeOwnImage();
    m_pImage = item;
    m_bOwnsImage = true;
    if (m_pPanel)
        m_pPanel->ShowImageItem(m_pImage);
    UpdateImageButtons();
    m_preview->update();
}

void CFigPaintPage::OnAdjustImage()
{
    if (!m_pImage || !m_pEffect)
        return;
    // The dialog works on a copy, so a refused or cancelled adjustment leaves the record
    // untouched. An accepted one goes straight into the handed-over record, not through GetValues.
    IMAGE_EFFECT copy = *m_pEffect;
    DialogOpeners::EffectRequest request;
    request.effect = &copy;
    // The casts give null for a template of another type, so at most the matching outline is set.
    request.polyOutline = dynamic_cast<CKxPolyParts*>(m_pSheet->m_polyTemplate.get());
    request.bezierOutline = dynamic_cast<CKxBezierParts*>(m_pSheet->m_bezierTemplate.get());
    if (!FillImageOpeners::AdjustImage(this, m_pImage, request))
        return;
    *m_pEffect = copy;
    m_preview->update();
}

void CFigPaintPage::RefreshScrollBars()
{
    m_preview->UpdateScrollBars(m_pSheet->m_bActualSize != 0, m_pSheet->m_dScrollExtentX,
                                m_pSheet->m_dScrollExtentY, m_pSheet->m_dScrollX, m_pSheet->m_dScrollY);
}

// Tells whether the sample rectangle can be drawn without guessing. Line kind -1 is unknown and
// fails, 0 means no line and needs nothing more, and a real line needs a colour and a width from 0
// to 20: "25" or an empty text fails.
bool CFigPaintPage::OwnPreviewComplete() const
{
    const int kind = m_work.kind;
    if (kind == kMixed)
        return false;
    if (kind != 0) {
        if (m_work.color == kNone)
            return false;
        if (kind == 2 && (m_work.hatchKind < 0 || m_work.backColor == kNone))
            return false;
        if (kind == 3 && (!m_pPanel || !m_pPanel->GradientComplete()))
            return false;
    }
    if (m_nLineKind == -1)
        return false;
    const double width = m_strLineWidth.trimmed().toDouble();
    return m_nLineKind < 1 ||
           (!m_strLineWidth.isEmpty() && width >= 0 && width <= 20 && m_lineColor != kNone);
}

void CFigPaintPage::DrawOwnPreview(QImage& image, const QRect& area, int scrollX, int scrollY)
{
    if (m_pSheet->DrawPreview(image, area, scrollX, scrollY)) {
        // The bars are set again after the sheet has drawn, from the scroll values the sheet holds
        // by then.
        RefreshScrollBars();
        return;
    }
    if (!OwnPreviewComplete())
        return;
    LINE_STYLE line{};
    FILL_STYLE fill{};
    GetPreviewValues(line, fill);
    // Leaves a fifth of the area free on each side: an area 200 wide gives margins of 40 and a
    // sample 120 wide.
    const QRect r = area.adjusted(area.width() / 5, area.height() / 5, -area.width() / 5, -area.height() / 5);
    platform::DeviceContext dc(image);
    CKxFDC fdc(dc);
    fdc.SetStyles(&line, nullptr, &fill, m_pImage, nullptr);
    const DRect box{static_cast<double>(r.left()), static_cast<double>(r.top()),
                    static_cast<double>(r.right()), static_cast<double>(r.bottom())};
    fdc.FillRotatedRect(box, 0.0, DPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
}
