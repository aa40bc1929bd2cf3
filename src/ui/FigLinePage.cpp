/*
 * Edits a line's kind, colour and width on one page of the figure sheet, with a live preview. The
 * width text is the master value: spin and slider write into the text, and the text's change
 * handler stores it and moves both of them to match, with signals blocked where they would echo
 * back. The actual-size flag and the scroll state live in the sheet, so the page reads them from
 * there. GetValues finally turns the members into a line record plus flags saying which attributes
 * were given.
 */
#include "ui/FigLinePage.h"

#include "parts/FigureAttrMerge.h"
#include "platform/gdi/DeviceContext.h"
#include "records/StyleRecords.h"
#include "render/KxFDC.h"
#include "ui/ColorButton.h"
#include "ui/DataExchange.h"
#include "ui/DialogOpeners.h"
#include "ui/FigurePreviewFrame.h"
#include "ui/FigureSheet.h"
#include "ui/PenStyleComboBox.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// Ids attached with SetControlId; DoDataExchange names the width and kind controls by them.
constexpr int kKind = 1093;
constexpr int kColorLabel = 1094;
constexpr int kColor = 1095;
constexpr int kGroup = 1162;
constexpr int kWidth = 1158;
constexpr int kSpin = 1156;
constexpr int kUnit = 1159;
constexpr int kSlider = 1538;
constexpr int kActualSize = 1583;
// Spin and slider count tenths of a millimetre, so 200 is the 20 mm limit that GetValues checks.
constexpr int kMaxTenths = 200;

// Text that is not a number counts as 0.
double Number(const QString& text)
{
    return text.trimmed().toDouble();
}

} // namespace

CFigLinePage::CFigLinePage(CFigureSheet* sheet) : CPropertyPage(QStringLiteral(" 線 ")), m_pSheet(sheet)
{
    auto* grid = new QGridLayout(this);
    auto* kindLabel = new QLabel(QStringLiteral("種類"), this);
    grid->addWidget(kindLabel, 0, 0);
    m_kindBox = new CPenStyleComboBox(this);
    SetControlId(m_kindBox, kKind);
    grid->addWidget(m_kindBox, 0, 1);
    auto* colorLabel = new QLabel(QStringLiteral("色(&C)"), this);
    SetControlId(colorLabel, kColorLabel);
    grid->addWidget(colorLabel, 0, 2);
    m_colorButton = new CColorButton(this);
    SetControlId(m_colorButton, kColor);
    m_colorButton->setFixedSize(50, 22);
    grid->addWidget(m_colorButton, 0, 3);

    auto* group = new QGroupBox(QStringLiteral("太さ(&W)"), this);
    SetControlId(group, kGroup);
    auto* row = new QHBoxLayout(group);
    m_width = new QLineEdit(group);
    SetControlId(m_width, kWidth);
    row->addWidget(m_width);
    m_spin = new CSpinButtonCtrl(group);
    SetControlId(m_spin, kSpin);
    row->addWidget(m_spin);
    auto* unit = new QLabel(QStringLiteral("mm"), group);
    SetControlId(unit, kUnit);
    row->addWidget(unit);
    m_slider = new QSlider(Qt::Horizontal, group);
    SetControlId(m_slider, kSlider);
    row->addWidget(m_slider);
    grid->addWidget(group, 1, 0, 1, 4);

    auto* previewGroup = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto* previewLayout = new QHBoxLayout(previewGroup);
    m_preview = new CFigurePreviewFrame(previewGroup);
    m_preview->setMinimumSize(260, 160);
    previewLayout->addWidget(m_preview);
    grid->addWidget(previewGroup, 2, 0, 1, 4);
    m_actualSize = new QCheckBox(QStringLiteral("等倍で表示する"), this);
    SetControlId(m_actualSize, kActualSize);
    grid->addWidget(m_actualSize, 3, 0, 1, 4);

    // Everything ShowLineControls hides when there is no line. The kind box and its label are left
    // out, so another kind can still be chosen. The count of seven is repeated in the copy, and
    // m_lineControls is walked in full, so all of them must change together.
    QWidget* controls[7] = {colorLabel, m_colorButton, m_width, m_spin, group, unit, m_slider};
    std::copy(controls, controls + 7, m_lineControls);

    m_preview->SetPainter(
        [this](QImage& image, const QRect& area, int sx, int sy) { DrawOwnPreview(image, area, sx, sy); });
    connect(m_kindBox, &QComboBox::currentIndexChanged, this, &CFigLinePage::OnKindChanged);
    connect(m_colorButton, &QPushButton::clicked, this, &CFigLinePage::OnColor);
    connect(m_width, &QLineEdit::textChanged, this, &CFigLinePage::OnWidthEdited);
    connect(m_spin, &CSpinButtonCtrl::deltaPos, this,
            [this](int, int delta, bool* refuse) { OnSpin(delta, refuse); });
    connect(m_slider, &QSlider::valueChanged, this, &CFigLinePage::OnSlider);
    // setChecked does not emit clicked, so OnSetActive can set the box without running
    // OnActualSize.
    connect(m_actualSize, &QCheckBox::clicked, this, &CFigLinePage::OnActualSize);
}

void CFigLinePage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kWidth, m_strWidth);
    dx.ComboIndex(kKind, m_nKind);
    if (dx.IsSaving())
        m_color = m_colorButton->GetColor();
    else
        m_colorButton->SetColor(m_color);
}

bool CFigLinePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    {
        // Filling the list and clearing the choice change the index, which would otherwise run
        // OnKindChanged during setup.
        const QSignalBlocker blocker(m_kindBox);
        m_kindBox->AddItems(true);
        m_kindBox->setCurrentIndex(-1);
    }
    const int tenths = static_cast<int>(Number(m_strWidth) * 10);
    m_spin->SetRange(0, kMaxTenths);
    m_spin->SetPos(tenths);
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(0, kMaxTenths);
        m_slider->setValue(tenths);
        m_slider->setTickInterval(50);
        m_slider->setTickPosition(QSlider::TicksBelow);
    }
    RefreshScrollBars();
    ShowLineControls();
    // DoDataExchange writes the width before the kind. An unblocked width signal could run
    // OnWidthEdited in between, and its save would read the still empty kind box back into
    // m_nKind.
    const QSignalBlocker kind(m_kindBox);
    const QSignalBlocker width(m_width);
    UpdateData(false);
    ShowLineControls();
    return true;
}

bool CFigLinePage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    // The flag belongs to the sheet, so the box is set from it again at each activation.
    m_actualSize->setChecked(m_pSheet->m_bActualSize != 0);
    RefreshScrollBars();
    return true;
}

bool CFigLinePage::OnKillActive()
{
    // The members must hold the latest input before the sheet passes the line on to the paint
    // page.
    UpdateData(true);
    m_pSheet->SyncLineToPaintPage();
    return CPropertyPage::OnKillActive();
}

void CFigLinePage::ShowLineControls()
{
    // Kind 0 hides the line controls; -1, with no kind chosen, keeps them visible so that width
    // and colour can be set alone.
    for (QWidget* w : m_lineControls)
        w->setVisible(m_nKind != 0);
}

void CFigLinePage::OnKindChanged()
{
    if (!IsInitialised())
        return;
    UpdateData(true);
    ShowLineControls();
    m_preview->update();
}

void CFigLinePage::OnColor()
{
    if (!IsInitialised() || !m_colorButton->Pick())
        return;
    m_color = m_colorButton->GetColor();
    m_preview->update();
}

void CFigLinePage::OnWidthEdited()
{
    if (!IsInitialised())
        return;
    // The old width has to be taken before UpdateData replaces m_strWidth. Going from "2" to "2.5"
    // gives 20 and 25, so the controls move; going from "2.5" to "2.50" gives 25 twice and nothing
    // happens. Widths outside 0 to 200 tenths leave the spin, slider and preview as they are.
    const int old = static_cast<int>(Number(m_strWidth) * 10);
    UpdateData(true);
    const int tenths = static_cast<int>(Number(m_strWidth) * 10);
    if (tenths != old && tenths >= 0 && tenths <= kMaxTenths) {
        MoveWidthControls(tenths);
        m_preview->update();
    }
}

void CFigLinePage::OnSpin(int delta, bool* refuse)
{
    // The page moves the spin itself, from the text.
    *refuse = true;
    // Counts from the text, so "0.5" with a delta of 1 reads 5 and writes "0.6". At 20.0 a further
    // step up is clamped back to 200 and ends here. Zero is let through, so stepping down from an
    // empty box still writes "0.0".
    const int read = static_cast<int>(std::lround(Number(m_width->text()) * 10));
    const int value = std::clamp(read + delta, 0, kMaxTenths);
    if (value == read && value != 0)
        return;
    m_width->setText(QString::asprintf("%.1f", value / 10.0));
    MoveWidthControls(value);
}

void CFigLinePage::OnSlider(int position)
{
    const QString text = QString::asprintf("%.1f", std::clamp(position, 0, kMaxTenths) / 10.0);
    // Setting the text runs OnWidthEdited, which stores the width and moves the spin; identical
    // text is left untouched.
    if (m_width->text() != text)
        m_width->setText(text);
}

void CFigLinePage::MoveWidthControls(int tenths)
{
    m_spin->SetPos(tenths);
    // Without the blocker the slider would answer through OnSlider and rewrite the text: a typed
    // "0.55" puts the slider at 5, which would turn the text into "0.5".
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(tenths);
}

void CFigLinePage::OnActualSize()
{
    UpdateData(true);
    m_pSheet->m_bActualSize = m_actualSize->isChecked() ? 1 : 0;
    RefreshScrollBars();
    m_preview->update();
}

void CFigLinePage::RefreshScrollBars()
{
    m_preview->UpdateScrollBars(m_pSheet->m_bActualSize != 0, m_pSheet->m_dScrollExtentX,
                                m_pSheet->m_dScrollExtentY, m_pSheet->m_dScrollX, m_pSheet->m_dScrollY);
}

void CFigLinePage::FillLineStyle(LINE_STYLE& line, bool tenths) const
{
    const int kind = m_kindBox->GetKind();
    // Anything outside 1 to 5, including no choice, becomes kind 0.
    line.kind = kind >= 1 && kind <= 5 ? kind : 0;
    line.color = m_colorButton->GetColor();
    const double mm = Number(m_width->text());
    // For "1.25" this gives 12 in tenths, cut off, or 1 in whole millimetres, rounded.
    line.width = tenths ? std::trunc(mm * 10) : std::round(mm);
}

void CFigLinePage::DrawOwnPreview(QImage& image, const QRect& area, int scrollX, int scrollY)
{
    // The sheet's own preview takes precedence when a type mask is set and it manages to draw;
    // otherwise the page draws a sample line.
    if (m_pSheet->m_nTypeMask != 0 && m_pSheet->DrawPreview(image, area, scrollX, scrollY)) {
        RefreshScrollBars();
        return;
    }
    const QString text = m_width->text();
    const double mm = Number(text);
    // Draws nothing while the kind, width or colour is undecided or the width is outside 0 to 20
    // mm.
    if (m_kindBox->GetKind() < 0 || text.isEmpty() || mm < 0 || mm > 20 ||
        m_colorButton->GetColor() == CColorButton::kNoColor)
        return;
    LINE_STYLE line{};
    FillLineStyle(line, false);
    platform::DeviceContext dc(image);
    CKxFDC fdc(dc);
    fdc.SetStyles(&line, nullptr, nullptr, nullptr, nullptr);
    const double y = area.top() + area.height() / 2;
    fdc.DrawLine(area.left(), y, area.right(), y);
}

// Reports only what the page decides. On a refused width it returns false with flags and line
// untouched; otherwise a field of line is written only together with its flag, so the caller's
// other values survive.
bool CFigLinePage::GetValues(FIGURE_ATTR_FLAGS& flags, LINE_STYLE& line)
{
    if (IsInitialised())
        UpdateData(true);
    const double mm = Number(m_strWidth);
    // A blank width passes the check, since it means that no width was given.
    if (!m_strWidth.trimmed().isEmpty() && (mm < 0 || mm > 20)) {
        DialogOpeners::ShowMessage(this, QStringLiteral("太さは 0～20mm の範囲で指定してください"));
        m_width->setFocus();
        return false;
    }
    // With no kind chosen, the width "0.5" and no colour, only lineWidth ends as 1, with a line
    // width of 5.
    flags.lineKind = flags.lineWidth = flags.lineColor = 0;
    if (m_nKind != -1) {
        flags.lineKind = 1;
        line.kind = m_nKind;
    }
    // Kind 0 has no width or colour to report, so their flags stay 0.
    if (m_nKind == 0)
        return true;
    if (!m_strWidth.trimmed().isEmpty()) {
        flags.lineWidth = 1;
        line.width = std::trunc(mm * 10);
    }
    if (m_color != CColorButton::kNoColor) {
        flags.lineColor = 1;
        line.color = m_color;
    }
    return true;
}
