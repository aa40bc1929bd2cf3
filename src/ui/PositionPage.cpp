/*
 * Lets the user edit a part's place, size, angle and print flag as text, and refuses to leave the
 * page while the numbers are unusable. The text members must be filled before OnInitDialog, which
 * sets up the controls from them; OnKillActive reads the controls back into the members and then
 * checks those. While the page is shown, the angle edit and the slider follow each other through
 * OnAngleChanged and OnSliderMoved.
 */
#include "ui/PositionPage.h"

#include "ui/DataExchange.h"
#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace {

constexpr int kLeft = 1349;
constexpr int kTop = 1351;
constexpr int kWidth = 1352;
constexpr int kHeight = 1079;
constexpr int kAngle = 1146;
constexpr int kNoPrint = 1275;
constexpr double kLargestMillimetres = 10000.0;

// Halves go up for negative values too: 2.5 gives 3 and -0.5 gives 0.
int RoundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// A text that is a finite number, as typed.
bool ReadNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

// Millimetres with one decimal. A value that rounds to zero from below reads "0.0": a part at the
// page's edge lies a hair left of it after the arithmetic, and "-0.0" is no place.
QString OneDecimal(double mm)
{
    QString text = QString::asprintf("%.1f", mm);
    if (text == QLatin1String("-0.0"))
        text.remove(0, 1);
    return text;
}

} // namespace

CPositionPage::CPositionPage(QWidget* parent) : CPropertyPage(QStringLiteral(" 位置 "), parent)
{
    // The grid has to be the page's layout before the first AddField, which fetches it through
    // layout().
    auto* grid = new QGridLayout(this);
    AddField(0, QStringLiteral("上"), kTop, 1363, QStringLiteral("mm"));
    AddField(1, QStringLiteral("左"), kLeft, 1362, QStringLiteral("mm"));
    AddField(2, QStringLiteral("幅"), kWidth, 1364, QStringLiteral("mm"));
    AddField(3, QStringLiteral("高さ"), kHeight, 1080, QStringLiteral("mm"));
    m_widthText = new QLabel(this);
    SetControlId(m_widthText, 1353);
    grid->addWidget(m_widthText, 2, 4);
    m_heightText = new QLabel(this);
    SetControlId(m_heightText, 1354);
    grid->addWidget(m_heightText, 3, 4);

    m_rotation = new QGroupBox(QStringLiteral("回転"), this);
    SetControlId(m_rotation, 1376);
    auto* rotation = new QGridLayout(m_rotation);
    m_slider = new QSlider(Qt::Horizontal, m_rotation);
    SetControlId(m_slider, 1527);
    rotation->addWidget(new QLabel(QStringLiteral("0"), m_rotation), 0, 0);
    rotation->addWidget(m_slider, 0, 1);
    rotation->addWidget(new QLabel(QStringLiteral("359"), m_rotation), 0, 2);
    auto* angleRow = new QHBoxLayout;
    angleRow->addWidget(new QLabel(QStringLiteral("回転"), m_rotation));
    m_angle = new QLineEdit(m_rotation);
    SetControlId(m_angle, kAngle);
    angleRow->addWidget(m_angle);
    auto* angleSpin = new CSpinButtonCtrl(m_rotation);
    SetControlId(angleSpin, 1149);
    // Unlike the position spins, this one has its edit as a buddy and is not connected to
    // OnPositionStep.
    angleSpin->SetBuddy(m_angle, true);
    angleRow->addWidget(angleSpin);
    angleRow->addWidget(new QLabel(QStringLiteral("度"), m_rotation));
    rotation->addLayout(angleRow, 1, 0, 1, 3);
    grid->addWidget(m_rotation, 4, 0, 1, 5);

    auto* noPrint = new QCheckBox(QStringLiteral("印刷しない"), this);
    SetControlId(noPrint, kNoPrint);
    grid->addWidget(noPrint, 5, 0, 1, 5);

    connect(m_angle, &QLineEdit::textChanged, this, &CPositionPage::OnAngleChanged);
    connect(m_slider, &QSlider::valueChanged, this, &CPositionPage::OnSliderMoved);
}

QLineEdit* CPositionPage::AddField(int row, const QString& label, int editId, int spinId, const QString& unit)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(new QLabel(label, this), row, 0);
    auto* edit = new QLineEdit(this);
    SetControlId(edit, editId);
    grid->addWidget(edit, row, 1);
    auto* spin = new CSpinButtonCtrl(this);
    SetControlId(spin, spinId);
    grid->addWidget(spin, row, 2);
    grid->addWidget(new QLabel(unit, this), row, 3);
    connect(spin, &CSpinButtonCtrl::deltaPos, this,
            [this, edit](int, int delta, bool* refuse) { OnPositionStep(edit, delta, refuse); });
    return edit;
}

QLineEdit* CPositionPage::Edit(int id) const
{
    return Item<QLineEdit>(id);
}

CSpinButtonCtrl* CPositionPage::Spin(int id) const
{
    return Item<CSpinButtonCtrl>(id);
}

// Turns the part's angle into the opposite direction of rotation, in tenths of a degree: 90 gives
// t = 900 and "270.0". The double remainder brings any sign into 0 to 359.9, so -30 gives "30.0"
// and 0 stays "0.0".
QString CPositionPage::AngleText(double partAngle)
{
    const int t = static_cast<int>(partAngle * 10);
    return QString::asprintf("%.1f", ((3600 - t) % 3600 + 3600) % 3600 / 10.0);
}

// The same mirroring as AngleText, which makes the two inverse: "270.0" gives 90. Digits past the
// first decimal are cut off, and text that can't be parsed counts as 0.
double CPositionPage::PartAngle(const QString& text)
{
    double value = 0;
    ReadNumber(text, &value);
    const int t = static_cast<int>(value * 10);
    return ((3600 - t) % 3600 + 3600) % 3600 / 10.0;
}

// Units are tenths of a millimetre: 1234 gives "123.4".
QString CPositionPage::MillimetreText(double units)
{
    return OneDecimal(units / 10.0);
}

void CPositionPage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kLeft, m_strLeft);
    dx.Text(kTop, m_strTop);
    dx.Text(kWidth, m_strWidth);
    dx.Text(kHeight, m_strHeight);
    dx.Text(kAngle, m_strAngle);
    dx.Check(kNoPrint, m_nNoPrint);
}

bool CPositionPage::OnInitDialog()
{
    // The position spins only report steps; their own number means nothing, so they rest in the
    // middle of the range with room both ways.
    for (int id : {1362, 1363}) {
        Spin(id)->SetRange(0, 100);
        Spin(id)->SetPos(50);
    }
    for (int id : {kWidth, kHeight, 1364, 1080})
        GetDlgItem(id)->setVisible(m_bSizeEditable);
    m_widthText->setVisible(!m_bSizeEditable);
    m_heightText->setVisible(!m_bSizeEditable);
    if (m_bSizeEditable) {
        for (int id : {1364, 1080}) {
            Spin(id)->SetRange(0, 100);
            Spin(id)->SetPos(50);
        }
    } else {
        // These labels are not part of DoDataExchange, so they get their text here.
        m_widthText->setText(m_strWidth);
        m_heightText->setText(m_strHeight);
    }
    double value = 0;
    // Remembered before any editing, because CheckPlace accepts a size of zero only where the page
    // opened with one, as for a straight line.
    m_bWidthWasZero = ReadNumber(m_strWidth, &value) && value == 0;
    m_bHeightWasZero = ReadNumber(m_strHeight, &value) && value == 0;
    m_rotation->setVisible(m_bRotation);
    if (m_bRotation) {
        ReadNumber(m_strAngle, &value);
        auto* spin = Spin(1149);
        spin->SetRange(0, 359);
        // The edit is detached while the whole-degree position is set; its text, which may have a
        // decimal, comes from UpdateData below.
        spin->SetBuddy(nullptr, false);
        spin->SetPos(static_cast<int>(value));
        spin->SetBuddy(m_angle, true);
        // Without the blocker the slider's change would reach OnSliderMoved while the angle edit
        // is not yet filled.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(0, 359);
        m_slider->setTickInterval(45);
        m_slider->setTickPosition(QSlider::TicksBelow);
        m_slider->setValue(static_cast<int>(value));
    }
    UpdateData(false);
    return true;
}

void CPositionPage::OnPositionStep(QLineEdit* edit, int delta, bool* refuse)
{
    double value = 0;
    ReadNumber(edit->text(), &value);
    // One step is 0.1 mm: "12.3" with a delta of -1 becomes "12.2". Unparsable text counts as 0.
    edit->setText(OneDecimal(value + delta * 0.1));
    // Back to the middle, so that the spin never reaches an end.
    *refuse = true;
}

void CPositionPage::OnAngleChanged()
{
    // Texts set during initialisation are ignored here; OnInitDialog positions the slider itself.
    if (!IsInitialised() || !isVisible())
        return;
    double value = 0;
    ReadNumber(m_angle->text(), &value);
    const int angle = RoundHalfUp(value);
    if (angle < 0) {
        // Setting the text enters this method again, and that inner call moves the slider. The
        // limits apply to the rounded angle, so "359.6" becomes "359" while "-0.4" stays.
        m_angle->setText(QStringLiteral("0"));
    } else if (angle >= 360) {
        m_angle->setText(QStringLiteral("359"));
    } else if (m_slider->value() != angle) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(angle);
    }
}

void CPositionPage::OnSliderMoved(int position)
{
    double value = 0;
    ReadNumber(m_angle->text(), &value);
    // Compared after rounding, so a slider at 45 leaves a typed "45.4" alone instead of dropping
    // its decimal.
    if (position != RoundHalfUp(value))
        m_angle->setText(QString::number(position));
}

bool CPositionPage::CheckPlace()
{
    // Our own check: the part is moved by these texts and must never collapse.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool ok = ReadNumber(m_strLeft, &left) && ReadNumber(m_strTop, &top) &&
              std::abs(left) <= kLargestMillimetres && std::abs(top) <= kLargestMillimetres;
    // Sizes are tested only when they can be edited; otherwise the labels merely show them.
    if (ok && m_bSizeEditable) {
        ok = ReadNumber(m_strWidth, &width) && ReadNumber(m_strHeight, &height) && width >= 0 &&
             height >= 0 && width <= kLargestMillimetres && height <= kLargestMillimetres &&
             (width > 0 || m_bWidthWasZero) && (height > 0 || m_bHeightWasZero);
    }
    if (ok)
        return true;
    DialogOpeners::ShowMessage(this, QStringLiteral("位置と大きさは数値で指定してください。"));
    return false;
}

bool CPositionPage::OnKillActive()
{
    // Must come first: the checks below work on the members, not on the controls.
    if (!UpdateData(true))
        return false;
    double value = 0;
    ReadNumber(m_strAngle, &value);
    const int angle = static_cast<int>(value);
    // 360 itself passes, and PartAngle folds it to 0. A page without rotation skips the test.
    if (m_bRotation && (angle > 360 || angle < 0)) {
        DialogOpeners::ShowMessage(this, QStringLiteral("角度は 0～360°の範囲で指定してください。"));
        m_angle->setFocus();
        return false;
    }
    return CheckPlace();
}
