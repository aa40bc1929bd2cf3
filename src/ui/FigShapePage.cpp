/*
 * Edits corner radii, polygon and star values, the arc kind and the closed state of the figure
 * sheet's parts. Edits, arrows and trackbars show the same numbers: each handler brings the
 * controls into step, reads them into the members with UpdateData(true) and repaints. GetValues
 * validates the members and flags what is to be written, while ApplyToTemplate puts them on a part
 * used for the preview. KeepStartTexts has to run once the starting texts are set and before the
 * user edits, since GetValues compares against them.
 */
#include "ui/FigShapePage.h"

#include "parts/FigureAttrMerge.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxPolyParts.h"
#include "records/StyleRecords.h"
#include "ui/DataExchange.h"
#include "ui/DialogOpeners.h"
#include "ui/FigurePreviewFrame.h"
#include "ui/FigureSheet.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kRadiusX = 1168;
constexpr int kRadiusXSpin = 1171;
constexpr int kRadiusXSlider = 1543;
constexpr int kRadiusY = 1174;
constexpr int kRadiusYSpin = 1176;
constexpr int kRadiusYSlider = 1544;
// The star's id must directly follow the polygon's: DoDataExchange addresses the pair by its first
// id and a count of 2.
constexpr int kPolygon = 1260;
constexpr int kStar = 1261;
constexpr int kVertices = 1121;
constexpr int kVerticesSpin = 1254;
constexpr int kVerticesSlider = 1545;
constexpr int kRatio = 1122;
constexpr int kRatioSpin = 1256;
constexpr int kRatioSlider = 1546;
// First of three consecutive ids; the arc buttons use kSector + 0 to kSector + 2, so the next two
// numbers must stay free.
constexpr int kSector = 1271;
constexpr int kClosed = 1291;
constexpr int kActualSize = 1583;

// Text that is empty or not a number reads as 0, so callers that must tell "no shared value" from
// a real 0 test isEmpty themselves.
double Number(const QString& text)
{
    return text.trimmed().toDouble();
}

// Cuts the fraction off instead of rounding: "5.9" gives 5.
int Whole(const QString& text)
{
    return static_cast<int>(Number(text));
}

} // namespace

CFigShapePage::CFigShapePage(CFigureSheet* sheet) : CPropertyPage(QStringLiteral(" 形状 ")), m_pSheet(sheet)
{
    auto* grid = new QGridLayout(this);
    // Builds one row of label, trackbar, edit and arrows. The ids are set here because the rest of
    // the page finds these controls by id; the connections further down depend on that.
    const auto addRow = [this](QGridLayout* layout, int row, const QString& label, int slider, int edit,
                               int spin) {
        layout->addWidget(new QLabel(label, this), row, 0);
        auto* s = new QSlider(Qt::Horizontal, this);
        SetControlId(s, slider);
        layout->addWidget(s, row, 1);
        auto* e = new QLineEdit(this);
        SetControlId(e, edit);
        layout->addWidget(e, row, 2);
        auto* sp = new CSpinButtonCtrl(this);
        SetControlId(sp, spin);
        layout->addWidget(sp, row, 3);
    };
    auto* rect = new QGroupBox(QStringLiteral("四角形"), this);
    auto* rectGrid = new QGridLayout(rect);
    addRow(rectGrid, 0, QStringLiteral("水平(&H)"), kRadiusXSlider, kRadiusX, kRadiusXSpin);
    addRow(rectGrid, 1, QStringLiteral("垂直(&V)"), kRadiusYSlider, kRadiusY, kRadiusYSpin);
    grid->addWidget(rect, 0, 0);

    auto* poly = new QGroupBox(QStringLiteral("多角形"), this);
    auto* polyGrid = new QGridLayout(poly);
    // Adding the buttons to the group's layout moves them into the group box. Qt makes radio
    // buttons with the same parent exclusive, so this pair and the three arc buttons do not switch
    // each other off.
    auto* polygon = new QRadioButton(QStringLiteral("多角形"), this);
    SetControlId(polygon, kPolygon);
    auto* star = new QRadioButton(QStringLiteral("星形"), this);
    SetControlId(star, kStar);
    polyGrid->addWidget(polygon, 0, 0);
    polyGrid->addWidget(star, 0, 1);
    addRow(polyGrid, 1, QStringLiteral("角数"), kVerticesSlider, kVertices, kVerticesSpin);
    addRow(polyGrid, 2, QStringLiteral("比率"), kRatioSlider, kRatio, kRatioSpin);
    grid->addWidget(poly, 1, 0);

    auto* arcs = new QGroupBox(QStringLiteral("扇形"), this);
    auto* arcRow = new QGridLayout(arcs);
    const char* arcNames[] = {"扇形", "弓形", "円弧"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(arcNames[i]), this);
        SetControlId(radio, kSector + i);
        arcRow->addWidget(radio, 0, i);
        connect(radio, &QRadioButton::clicked, this, [this] { OnRadioClicked(false); });
    }
    grid->addWidget(arcs, 2, 0);
    m_closedBox = new QCheckBox(QStringLiteral("連続直線を閉じる"), this);
    // The third state shows that the parts differ; it corresponds to the value 2 in m_nClosed.
    m_closedBox->setTristate(true);
    SetControlId(m_closedBox, kClosed);
    grid->addWidget(m_closedBox, 3, 0);

    auto* previewGroup = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto* previewLayout = new QGridLayout(previewGroup);
    m_preview = new CFigurePreviewFrame(previewGroup);
    m_preview->setMinimumSize(220, 220);
    previewLayout->addWidget(m_preview, 0, 0);
    grid->addWidget(previewGroup, 0, 1, 3, 1);
    m_actualSize = new QCheckBox(QStringLiteral("等倍で表示する"), this);
    SetControlId(m_actualSize, kActualSize);
    grid->addWidget(m_actualSize, 3, 1);

    m_preview->SetPainter(
        [this](QImage& image, const QRect& area, int sx, int sy) { DrawOwnPreview(image, area, sx, sy); });
    // textEdited fires for the user's typing and not for setText, so the arrows and trackbars can
    // rewrite an edit without coming back through OnEdited.
    for (int id : {kRadiusX, kRadiusY, kVertices, kRatio})
        connect(Edit(id), &QLineEdit::textEdited, this, &CFigShapePage::OnEdited);
    connect(polygon, &QRadioButton::clicked, this, [this] { OnRadioClicked(true); });
    connect(star, &QRadioButton::clicked, this, [this] { OnRadioClicked(true); });
    connect(m_closedBox, &QCheckBox::clicked, this, &CFigShapePage::OnClosedClicked);
    // The half size is read at each click, not when connecting, so values set after construction
    // are respected.
    connect(Spin(kRadiusXSpin), &CSpinButtonCtrl::deltaPos, this, [this](int, int delta, bool* refuse) {
        OnRadiusSpin(Edit(kRadiusX), Spin(kRadiusXSpin), m_dHalfWidth, delta, refuse);
    });
    connect(Spin(kRadiusYSpin), &CSpinButtonCtrl::deltaPos, this, [this](int, int delta, bool* refuse) {
        OnRadiusSpin(Edit(kRadiusY), Spin(kRadiusYSpin), m_dHalfHeight, delta, refuse);
    });
    connect(Spin(kVerticesSpin), &CSpinButtonCtrl::deltaPos, this,
            [this](int, int delta, bool*) { OnCountSpin(Edit(kVertices), Spin(kVerticesSpin), delta); });
    connect(Spin(kRatioSpin), &CSpinButtonCtrl::deltaPos, this,
            [this](int, int delta, bool*) { OnCountSpin(Edit(kRatio), Spin(kRatioSpin), delta); });
    // Every road that moves a trackbar (drag, a click in its track, keys, the wheel) rewrites its edit.
    for (int id : {kRadiusXSlider, kRadiusYSlider, kVerticesSlider, kRatioSlider})
        connect(Slider(id), &QSlider::valueChanged, this, [this, id] { OnSliderMoved(id); });
    connect(m_actualSize, &QCheckBox::clicked, this, &CFigShapePage::OnActualSize);
}

QLineEdit* CFigShapePage::Edit(int id) const
{
    return Item<QLineEdit>(id);
}

CSpinButtonCtrl* CFigShapePage::Spin(int id) const
{
    return Item<CSpinButtonCtrl>(id);
}

QSlider* CFigShapePage::Slider(int id) const
{
    return Item<QSlider>(id);
}

bool CFigShapePage::Rounded() const
{
    return (m_nTypeMask & FIGTYPE_ROUNDRECT) != 0;
}

// A mask of 0, with no type given, counts as a polygon too; Rounded does not do this.
bool CFigShapePage::Polygon() const
{
    return m_nTypeMask == 0 || (m_nTypeMask & FIGTYPE_POLYGON);
}

bool CFigShapePage::Outlines() const
{
    return (m_nTypeMask & FIGTYPE_OPEN_OUTLINES) != 0;
}

void CFigShapePage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kRadiusX, m_strRadiusX);
    dx.Text(kRadiusY, m_strRadiusY);
    // The index is 0 for polygon, 1 for star and -1 when neither is chosen because the parts
    // differ.
    dx.Radio(kPolygon, 2, m_nStar);
    dx.Text(kVertices, m_strVertices);
    dx.Text(kRatio, m_strRatio);
    dx.Check(kClosed, m_nClosed);
    dx.Radio(kSector, 3, m_nArcKind);
}

// Order matters: ranges first, then the members go to the controls, then SyncSliders reads the
// edits. EnableRatio comes after the general polygon loop, because it switches the ratio controls
// off again for a plain polygon.
bool CFigShapePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_nTypeMask == 0)
        m_nClosed = 0;
    // Ranges set below move no edit: the edits are the starting values.
    const QSignalBlocker a(Slider(kRadiusXSlider)), b(Slider(kRadiusYSlider)), c(Slider(kVerticesSlider)),
        d(Slider(kRatioSlider));
    // Half sizes count in tenths of the edit's unit: a half width of 250 gives a trackbar from 0
    // to 250 and a largest radius of "25.0".
    const int halfW = static_cast<int>(m_dHalfWidth);
    const int halfH = static_cast<int>(m_dHalfHeight);
    Spin(kRadiusXSpin)->SetRange(0, halfW);
    Spin(kRadiusYSpin)->SetRange(0, halfH);
    Spin(kRadiusXSpin)->SetPos(500);
    Spin(kRadiusYSpin)->SetPos(500);
    Slider(kRadiusXSlider)->setRange(0, halfW);
    Slider(kRadiusYSlider)->setRange(0, halfH);
    // Below a half size of 10 the division would give 0, hence the lower limit of 1.
    Slider(kRadiusXSlider)->setTickInterval(std::max(1, halfW / 10));
    Slider(kRadiusYSlider)->setTickInterval(std::max(1, halfH / 10));
    Spin(kVerticesSpin)->SetRange(3, 60);
    Spin(kRatioSpin)->SetRange(0, 100);
    // This range pushes a trackbar standing at 0 up to 3. Without the blockers OnSliderMoved would
    // then write "3" into the edit and read the still unfilled controls back over the members.
    Slider(kVerticesSlider)->setRange(3, 60);
    Slider(kRatioSlider)->setRange(0, 100);
    for (int id : {kVerticesSlider, kRatioSlider})
        Slider(id)->setTickInterval(10);
    Spin(kVerticesSpin)->SetPos(Whole(m_strVertices));
    Spin(kRatioSpin)->SetPos(Whole(m_strRatio));
    for (int id : {kRadiusX, kRadiusXSpin, kRadiusY, kRadiusYSpin, kRadiusXSlider, kRadiusYSlider})
        GetDlgItem(id)->setEnabled(Rounded());
    for (int id :
         {kPolygon, kStar, kVertices, kVerticesSpin, kRatio, kRatioSpin, kVerticesSlider, kRatioSlider})
        GetDlgItem(id)->setEnabled(Polygon());
    m_closedBox->setEnabled(Outlines());
    RefreshScrollBars();
    UpdateData(false);
    SyncSliders();
    EnableRatio();
    EnableArcKinds();
    return true;
}

// Keeps the texts as first shown. There is none for the vertex count, which GetValues therefore
// writes whenever its edit is not empty.
void CFigShapePage::KeepStartTexts()
{
    m_strStartRadiusX = m_strRadiusX;
    m_strStartRadiusY = m_strRadiusY;
    m_strStartRatio = m_strRatio;
}

bool CFigShapePage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    m_actualSize->setChecked(m_pSheet->m_bActualSize != 0);
    RefreshScrollBars();
    return true;
}

void CFigShapePage::EnableRatio()
{
    // A mixed choice (-1) also enables the ratio, as some of the parts may be stars.
    const bool on = Polygon() && m_nStar != 0;
    for (int id : {kRatio, kRatioSpin, kRatioSlider})
        GetDlgItem(id)->setEnabled(on);
}

void CFigShapePage::EnableArcKinds()
{
    // Compares the mask's low byte as a number; higher bits play no part. ApplyToTemplate uses the
    // same test, and the two should stay alike.
    const bool on = (m_nTypeMask & 0xFF) >= FIGTYPE_SECTOR;
    for (int i = 0; i < 3; ++i)
        GetDlgItem(kSector + i)->setEnabled(on);
}

// Moves the trackbars to the edits' numbers, radii times ten. Signals are blocked, or typing the
// "1" of "12" as a vertex count would bring the trackbar to its minimum of 3 and OnSliderMoved
// would turn the text into "3". A number out of range just puts the trackbar at its end; the text
// stays.
void CFigShapePage::SyncSliders()
{
    const QSignalBlocker a(Slider(kRadiusXSlider)), b(Slider(kRadiusYSlider)), c(Slider(kVerticesSlider)),
        d(Slider(kRatioSlider));
    Slider(kRadiusXSlider)->setValue(static_cast<int>(std::lround(Number(Edit(kRadiusX)->text()) * 10)));
    Slider(kRadiusYSlider)->setValue(static_cast<int>(std::lround(Number(Edit(kRadiusY)->text()) * 10)));
    Slider(kVerticesSlider)->setValue(static_cast<int>(std::lround(Number(Edit(kVertices)->text()))));
    Slider(kRatioSlider)->setValue(static_cast<int>(std::lround(Number(Edit(kRatio)->text()))));
}

void CFigShapePage::OnEdited()
{
    if (!IsInitialised())
        return;
    UpdateData(true);
    SyncSliders();
    m_preview->update();
}

void CFigShapePage::OnRadioClicked(bool ratio)
{
    // The members must be read first, since EnableRatio decides by m_nStar.
    UpdateData(true);
    if (ratio)
        EnableRatio();
    m_preview->update();
}

// Decides by the member, not by the state Qt has just given the box. A three-state box would step
// through the partial state by itself; writing 0 or 1 back keeps a click from ever choosing
// "mixed".
void CFigShapePage::OnClosedClicked()
{
    // A mixed box goes to unchecked first.
    m_nClosed = m_nClosed == 0 ? 1 : 0;
    UpdateData(false);
    m_preview->update();
}

// Steps a radius by delta tenths: "12.4" and +1 give 125 and so "12.5". The arrows' own move is
// refused because the number in the edit counts, and SetPos then sets the position to match.
void CFigShapePage::OnRadiusSpin(QLineEdit* edit, CSpinButtonCtrl* spin, double half, int delta, bool* refuse)
{
    *refuse = true;
    const int read = static_cast<int>(std::lround(Number(edit->text()) * 10));
    const int value = std::clamp(read + delta, 0, static_cast<int>(half));
    // At the upper limit nothing changes, so nothing is rewritten. Zero is let through so that an
    // empty edit, which reads as 0, still becomes "0.0" on a downward step.
    if (value == read && value != 0)
        return;
    edit->setText(QString::asprintf("%.1f", value / 10.0));
    spin->SetPos(value);
    UpdateData(true);
    SyncSliders();
    m_preview->update();
}

void CFigShapePage::OnCountSpin(QLineEdit* edit, CSpinButtonCtrl* spin, int delta)
{
    // The arrows step the number in the edit, as a buddy with integer display does; the edit's
    // change then moves its trackbar.
    const int value = std::clamp(Whole(edit->text()) + delta, spin->GetLower(), spin->GetUpper());
    edit->setText(QString::number(value));
    // Called by hand because setText does not send textEdited.
    OnEdited();
}

// The way from trackbar to edit, radii in tenths: position 125 becomes "12.5". The last case
// serves the ratio, so a further trackbar needs a case of its own.
void CFigShapePage::OnSliderMoved(int slider)
{
    // Only the moved trackbar's edit: the others may be empty for a mixed selection, and an edit the
    // user did not touch must keep each part's own value.
    const int value = Slider(slider)->value();
    QString text;
    int edit = kRadiusX;
    switch (slider) {
    case kRadiusXSlider:
        text = QString::asprintf("%.1f", std::max(0, value) / 10.0);
        break;
    case kRadiusYSlider:
        edit = kRadiusY;
        text = QString::asprintf("%.1f", std::max(0, value) / 10.0);
        break;
    case kVerticesSlider:
        edit = kVertices;
        text = QString::number(std::clamp(value, 3, 60));
        break;
    default:
        edit = kRatio;
        text = QString::number(std::clamp(value, 0, 100));
        break;
    }
    // Setting the same text again would still move the cursor and clear the edit's undo history.
    if (Edit(edit)->text() != text)
        Edit(edit)->setText(text);
    UpdateData(true);
    m_preview->update();
}

void CFigShapePage::OnActualSize()
{
    UpdateData(true);
    // Stored in the sheet, where the other pages pick it up when they become active.
    m_pSheet->m_bActualSize = m_actualSize->isChecked() ? 1 : 0;
    RefreshScrollBars();
    m_preview->update();
}

void CFigShapePage::RefreshScrollBars()
{
    m_preview->UpdateScrollBars(m_pSheet->m_bActualSize != 0, m_pSheet->m_dScrollExtentX,
                                m_pSheet->m_dScrollExtentY, m_pSheet->m_dScrollX, m_pSheet->m_dScrollY);
}

// Turns a radius into a percentage of the half side: "12.5" with a half of 250 gives 125 / 250 *
// 100 = 50. Radii longer than the half side end at 100. The half size must be above 0, as it is
// the divisor.
double CFigShapePage::Roundness(const QString& text, double half) const
{
    return std::clamp(Number(text) * 10 / half * 100, 0.0, 100.0);
}

// Checks everything before it touches a flag, so after a refusal the caller's flags and record are
// unchanged. If the page was never opened there are no controls to read, and the members count as
// they were set.
bool CFigShapePage::GetValues(FIGURE_ATTR_FLAGS& flags, SHAPE_STYLE& shape, int* closed, int* arcKind)
{
    if (IsInitialised())
        UpdateData(true);
    // With a mask of 0 the radii are checked and written as well, although their controls are
    // disabled.
    const bool rounded = m_nTypeMask == 0 || Rounded();
    const bool polygon = Polygon();
    const auto refuse = [this](const char* text, int id) {
        DialogOpeners::ShowMessage(this, QString::fromUtf8(text));
        if (QWidget* edit = GetDlgItem(id))
            edit->setFocus();
        return false;
    };
    if (rounded) {
        // The test cuts to whole tenths: "-0.1" is refused, while "-0.05" becomes 0, passes, and
        // is clamped to 0 by Roundness. There is no upper check, because Roundness limits the
        // result to 100.
        if (!m_strRadiusX.isEmpty() && static_cast<int>(Number(m_strRadiusX) * 10) < 0)
            return refuse("角丸長方形の半径は 0 以上 の値を指定してください。", kRadiusX);
        if (!m_strRadiusY.isEmpty() && static_cast<int>(Number(m_strRadiusY) * 10) < 0)
            return refuse("角丸長方形の半径は 0 以上 の値を指定してください。", kRadiusY);
    }
    if (polygon) {
        const int n = Whole(m_strVertices);
        if (!m_strVertices.isEmpty() && (n < 3 || n > 60))
            return refuse("多角形の角数は 3～60 の範囲で指定してください。", kVertices);
        const double ratio = Number(m_strRatio);
        // The ratio matters for stars and for a mixed choice; for plain polygons a bad text in the
        // disabled edit does not block OK.
        if (m_nStar != 0 && !m_strRatio.isEmpty() && (ratio < 0 || ratio > 100))
            return refuse("多角形の比率は 0～100% の範囲で指定してください。", kRatio);
    }
    flags.roundX = flags.roundY = flags.starFlag = flags.vertexCount = flags.starRatio = flags.closed = 0;
    // A radius shown rounded is written only when its text was changed.
    if (rounded && !m_strRadiusX.isEmpty() && m_strRadiusX != m_strStartRadiusX) {
        flags.roundX = 1;
        shape.roundness.x = Roundness(m_strRadiusX, m_dHalfWidth);
    }
    if (rounded && !m_strRadiusY.isEmpty() && m_strRadiusY != m_strStartRadiusY) {
        flags.roundY = 1;
        shape.roundness.y = Roundness(m_strRadiusY, m_dHalfHeight);
    }
    if (polygon) {
        if (m_nStar != -1) {
            flags.starFlag = 1;
            shape.starFlag = m_nStar == 1 ? 1 : 0;
        }
        if (!m_strVertices.isEmpty()) {
            flags.vertexCount = 1;
            shape.vertexCount = Whole(m_strVertices);
        }
        if (m_nStar != 0 && !m_strRatio.isEmpty() && m_strRatio != m_strStartRatio) {
            flags.starRatio = 1;
            shape.starRatio = Number(m_strRatio);
        }
    }
    // When the parts differ or none has an open outline, *closed is not written and the flag stays
    // 0. The arc kind has no flag: it is handed over each time, with -1 for no choice.
    if (Outlines() && m_nClosed != 2) {
        flags.closed = 1;
        *closed = m_nClosed;
    }
    *arcKind = m_nArcKind;
    return true;
}

// Puts the page's values on a part without messages: numbers out of range are clamped, so 61
// vertices become 60. Unlike GetValues it ignores the start texts and applies any text that is not
// empty.
void CFigShapePage::ApplyToTemplate(CKxParts* part)
{
    if (IsInitialised())
        UpdateData(true);
    if (auto* figure = dynamic_cast<CKxFigParts*>(part)) {
        // Starts from the part's own style, so that values left empty on the page keep what the
        // part has.
        SHAPE_STYLE shape = figure->GetShapeStyle();
        if (Rounded()) {
            if (!m_strRadiusX.isEmpty())
                shape.roundness.x = Roundness(m_strRadiusX, m_dHalfWidth);
            if (!m_strRadiusY.isEmpty())
                shape.roundness.y = Roundness(m_strRadiusY, m_dHalfHeight);
        }
        // Tests the type bit itself and not Polygon(), which would also be true for a mask of 0.
        if (m_nTypeMask & FIGTYPE_POLYGON) {
            if (m_nStar != -1)
                shape.starFlag = m_nStar == 1 ? 1 : 0;
            if (!m_strVertices.isEmpty())
                shape.vertexCount = std::clamp(Whole(m_strVertices), 3, 60);
            if (m_nStar != 0 && !m_strRatio.isEmpty())
                shape.starRatio = std::clamp(Number(m_strRatio), 0.0, 100.0);
        }
        figure->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
        // Adds the button's index to the first arc kind, so the order of the three buttons must
        // match the order of those kinds.
        if ((m_nTypeMask & 0xFF) >= FIGTYPE_SECTOR && m_nArcKind >= 0)
            figure->SetShapeKind(KXFIG_SECTOR + m_nArcKind);
        return;
    }
    std::int32_t closed = 0;
    if (auto* poly = dynamic_cast<CKxPolyParts*>(part))
        closed = poly->m_bClosed;
    else if (auto* bezier = dynamic_cast<CKxBezierParts*>(part))
        closed = bezier->m_bClosed;
    else
        return;
    // The part can only be toggled, so this acts just when its state differs from the box; a
    // second call with the same values then changes nothing.
    if (Outlines() && m_nClosed != 2 && (closed != 0) != (m_nClosed != 0))
        part->ToggleClosed();
}

// The sheet draws the real parts if it can. With a mask of 0 it is not asked, and an outline is
// drawn from the page's numbers; incomplete or invalid numbers leave the area empty.
void CFigShapePage::DrawOwnPreview(QImage& image, const QRect& area, int scrollX, int scrollY)
{
    if (m_nTypeMask != 0 && m_pSheet->DrawPreview(image, area, scrollX, scrollY)) {
        RefreshScrollBars();
        return;
    }
    const QRect r = area.adjusted(area.width() / 5, area.height() / 5, -area.width() / 5, -area.height() / 5);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    if (Rounded()) {
        if (m_strRadiusX.isEmpty() || m_strRadiusY.isEmpty() || Number(m_strRadiusX) < 0 ||
            Number(m_strRadiusY) < 0)
            return;
        // Scales the radius to the sample: "12.5" with a half of 250 on a width of 120 gives 60,
        // halved below to a corner radius of 30, which is 50% of the half width, as in Roundness.
        const double ex = Number(m_strRadiusX) * r.width() * 10 / m_dHalfWidth;
        const double ey = Number(m_strRadiusY) * r.height() * 10 / m_dHalfHeight;
        painter.drawRoundedRect(r, ex / 2, ey / 2);
        return;
    }
    const int n = Whole(m_strVertices);
    const double ratio = Number(m_strRatio);
    if (m_nStar < 0 || n < 3 || n > 60 || (m_nStar == 1 && (ratio < 0 || ratio > 100)))
        return;
    // A star alternates outer and inner points: 5 vertices give 10 points, the odd ones at the
    // ratio's share of the radius, such as 24 of 60 at 40%.
    const int points = m_nStar == 1 ? 2 * n : n;
    const QPointF centre = QRectF(r).center();
    QPolygon polygon;
    for (int i = 0; i < points; ++i) {
        const double angle = i * 2 * std::numbers::pi / points;
        const double scale = m_nStar == 1 && i % 2 ? ratio / 100 : 1.0;
        const double rx = r.width() / 2.0 * scale;
        const double ry = r.height() / 2.0 * scale;
        // Angle 0 is at the top and, as y grows downwards, the points run clockwise.
        polygon << QPoint(static_cast<int>(centre.x()) + static_cast<int>(std::sin(angle) * rx),
                          static_cast<int>(centre.y()) - static_cast<int>(std::cos(angle) * ry));
    }
    painter.drawPolygon(polygon);
}
