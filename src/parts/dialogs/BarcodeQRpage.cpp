/*
 * Runs the settings page of a QR-code part on working copies of the caller's two records.
 * OnInitDialog copies the records in and fills the controls, and the handlers then keep the copies
 * and the displayed size up to date. Under a preset, m_setting holds the nominal figures while
 * m_shown holds those the symbol would be drawn with for the present content. OnKillActive checks
 * the fields, writes them to the copies, makes a trial encoding and hands the copies back to the
 * caller if that succeeds.
 */
#include "parts/dialogs/BarcodeQRpage.h"

#include "model/PartServices.h"
#include "parts/KxQRcodeParts.h"
#include "parts/QrCodeFile.h"
#include "parts/QrFieldCheck.h"
#include "parts/QrPayload.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/DialogOpeners.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using P = QRCODE_PARAM;

// Both the index of the last entry in the size list and the sizePreset value that stands for it.
constexpr int kCustomSize = 3;
// The quiet zone list starts here, so its index is the module count less 4. A record with 3
// modules selects nothing, and WriteRecords then leaves the 3 alone.
constexpr int kFirstQuietZone = 4;
constexpr int kVersions = 10;
// The spin box serves as a pair of step buttons: it rests at this value, and its distance from it
// tells how far to move the module size.
constexpr int kUpDownMiddle = 50;
// Limits in millimetres, both included, for typed sizes taken up at once and for the steps.
constexpr double kModuleMin = 0.35;
constexpr double kModuleMax = 1.0;
constexpr int kEncodeResolution = 1000;

// Row of the data grid each line edit sits on: the address fields have a row each; the mail,
// bookmark fields share the first rows.
constexpr int kEditRow[12] = {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 1, 0};

// The records hold CP932 and the widgets Unicode; this and Bytes are the crossing points between
// them.
QString Text(const std::string& cp932)
{
    return platform::ToUnicode(cp932);
}

std::string Bytes(const QString& text)
{
    return platform::FromUnicode(text);
}

void SetLabels(const std::array<QLabel*, 7>& labels, std::initializer_list<const char*> texts)
{
    // Labels beyond the given texts are blanked, so rows left over from a longer kind show no old
    // caption. At most seven texts may be passed.
    std::size_t i = 0;
    for (const char* text : texts)
        labels[i++]->setText(QString::fromUtf8(text));
    for (; i < labels.size(); ++i)
        labels[i]->clear();
}

void SetComboIndex(QComboBox* combo, int index)
{
    // An index outside the list selects nothing (-1) rather than a wrong entry; the code that
    // reads the combos back treats -1 as "keep the record's value".
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

CBarcodeQRpage::CBarcodeQRpage(QWidget* parent) : CPropertyPage(QStringLiteral("設定"), parent)
{
    BuildControls();
}

CBarcodeQRpage::~CBarcodeQRpage() = default;

void CBarcodeQRpage::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildPurposeAndKind());
    layout->addWidget(BuildSizeControls());
    layout->addWidget(BuildDataRows());
}

QWidget* CBarcodeQRpage::BuildPurposeAndKind()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    auto* purposeBox = new QGroupBox(QStringLiteral("QRコードの用途"), box);
    auto* purposeLayout = new QVBoxLayout(purposeBox);
    auto* purposeGroup = new QButtonGroup(this);
    const char* purposes[] = {"DoCoMo", "SoftBank/au", "汎用"};
    for (int i = 0; i < 3; ++i) {
        m_purpose[i] = new QRadioButton(QString::fromUtf8(purposes[i]), purposeBox);
        // Button ids equal the purpose values of the record, so OnPurpose can store the id as it
        // comes. The kind buttons below work the same way.
        purposeGroup->addButton(m_purpose[i], i);
        purposeLayout->addWidget(m_purpose[i]);
    }
    // idClicked follows a user's click and not setChecked, so filling the page from the records
    // does not run OnPurpose or OnKind.
    connect(purposeGroup, &QButtonGroup::idClicked, this, &CBarcodeQRpage::OnPurpose);
    auto* kindBox = new QGroupBox(QStringLiteral("機能"), box);
    auto* kindLayout = new QVBoxLayout(kindBox);
    auto* kindGroup = new QButtonGroup(this);
    const char* kinds[] = {"アドレス帳登録", "メール連携", "ブックマーク", "テキスト文書"};
    for (int i = 0; i < 4; ++i) {
        m_kind[i] = new QRadioButton(QString::fromUtf8(kinds[i]), kindBox);
        kindGroup->addButton(m_kind[i], i);
        kindLayout->addWidget(m_kind[i]);
    }
    connect(kindGroup, &QButtonGroup::idClicked, this, &CBarcodeQRpage::OnKind);
    row->addWidget(purposeBox);
    row->addWidget(kindBox);
    return box;
}

QWidget* CBarcodeQRpage::BuildSizeControls()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    m_sizeCombo = new QComboBox(box);
    for (const char* size : {"小", "中", "大", "任意"})
        m_sizeCombo->addItem(QString::fromUtf8(size));
    m_sizeText = new QLabel(box);
    m_whiteMargin = new QCheckBox(QStringLiteral("背景を白で塗りつぶす"), box);
    m_levelCombo = new QComboBox(box);
    for (const char* level : {"L(7%)", "M(15%)", "Q(25%)", "H(30%)"})
        m_levelCombo->addItem(QString::fromUtf8(level));
    m_versionCombo = new QComboBox(box);
    // Version v sits at index v - 1; the code that loads and reads this list relies on it.
    for (int v = 1; v <= kVersions; ++v)
        m_versionCombo->addItem(QString::number(v));
    m_moduleEdit = new QLineEdit(box);
    m_moduleUpDown = new QSpinBox(box);
    m_moduleUpDown->setRange(0, 100);
    m_moduleUpDown->setValue(kUpDownMiddle);
    m_quietCombo = new QComboBox(box);
    for (int q = kFirstQuietZone; q <= 10; ++q)
        m_quietCombo->addItem(QString::number(q));
    m_autoFit = new QCheckBox(QStringLiteral("登録文字数に応じて自動補正をする"), box);

    grid->addWidget(new QLabel(QStringLiteral("QRコードの大きさ"), box), 0, 0);
    grid->addWidget(m_sizeCombo, 0, 1);
    grid->addWidget(m_sizeText, 0, 2);
    grid->addWidget(m_whiteMargin, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("誤り訂正レベル"), box), 1, 0);
    grid->addWidget(m_levelCombo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("バージョン"), box), 1, 2);
    grid->addWidget(m_versionCombo, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("セルサイズ"), box), 2, 0);
    grid->addWidget(m_moduleEdit, 2, 1);
    grid->addWidget(m_moduleUpDown, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("mm"), box), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("余白セル数"), box), 3, 0);
    grid->addWidget(m_quietCombo, 3, 1);
    grid->addWidget(m_autoFit, 3, 2, 1, 2);

    // Connected after the lists are filled: a combo box selects its first item when it is added,
    // and that signal would otherwise reach OnSizeChanged and OnVersionChanged, which do not test
    // m_bInitialised.
    connect(m_sizeCombo, &QComboBox::currentIndexChanged, this, &CBarcodeQRpage::OnSizeChanged);
    connect(m_versionCombo, &QComboBox::currentIndexChanged, this, &CBarcodeQRpage::OnVersionChanged);
    connect(m_moduleEdit, &QLineEdit::textChanged, this, &CBarcodeQRpage::OnModuleTextChanged);
    connect(m_moduleUpDown, &QSpinBox::valueChanged, this, &CBarcodeQRpage::OnModuleUpDown);
    connect(m_autoFit, &QCheckBox::toggled, this, &CBarcodeQRpage::OnDrawnFiguresChanged);
    connect(m_whiteMargin, &QCheckBox::toggled, this, &CBarcodeQRpage::OnDrawnFiguresChanged);
    connect(m_quietCombo, &QComboBox::currentIndexChanged, this, &CBarcodeQRpage::OnDrawnFiguresChanged);
    return box;
}

QWidget* CBarcodeQRpage::BuildDataRows()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    for (int row = 0; row < 7; ++row) {
        m_labels[row] = new QLabel(box);
        grid->addWidget(m_labels[row], row, 0);
    }
    // Edits that share a row share its place; only those of the current kind are shown.
    for (int i = 0; i < 12; ++i) {
        // An edit's index is also its index in QRCODE_PARAM::strings, 0 (kName) to 11 (kUrl).
        // kText, 12, has the multi-line edit instead.
        m_edits[i] = new QLineEdit(box);
        grid->addWidget(m_edits[i], kEditRow[i], 1);
    }
    m_textEdit = new QPlainTextEdit(box);
    // Spans all seven rows of the edit column, as text is the one field of its kind.
    grid->addWidget(m_textEdit, 0, 1, 7, 1);
    // The content decides the version the symbol is drawn at.
    for (QLineEdit* edit : m_edits)
        connect(edit, &QLineEdit::textChanged, this, &CBarcodeQRpage::OnDrawnFiguresChanged);
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &CBarcodeQRpage::OnDrawnFiguresChanged);
    for (QComboBox*& combo : m_hiddenCombos) {
        combo = new QComboBox(box);
        combo->addItem(QString());
        combo->hide();
    }
    return box;
}

bool CBarcodeQRpage::OnInitDialog()
{
    // Without a caller's record the working copy keeps the values it has.
    if (m_pSetting)
        m_setting = *m_pSetting;
    if (m_pParam)
        m_param = *m_pParam;
    {
        const QSignalBlocker block(m_moduleUpDown);
        m_moduleUpDown->setValue(kUpDownMiddle);
    }
    LoadFromRecords();
    ShowSymbolSize();
    UpdateControls(true);
    // Set after loading, so the signals from filling the edits and checks are ignored. Otherwise
    // each one would work out the drawn figures from half-filled fields.
    m_bInitialised = true;
    return true;
}

QRCODE_SETTING CBarcodeQRpage::ShownSetting() const
{
    CQRmakerPro* control = GetPartServices().GetQrControl();
    // With no encoder, with automatic fitting off or with a custom size, the figures are shown as
    // the record has them.
    if (!control || !m_autoFit->isChecked() || m_sizeCombo->currentIndex() == kCustomSize)
        return m_setting;
    QRCODE_PARAM typed;
    ReadContent(typed);
    // Nothing typed yet: nothing will be drawn but the preset.
    if (std::all_of(std::begin(typed.strings), std::end(typed.strings),
                    [](const std::string& text) { return text.empty(); }))
        return m_setting;
    // The check boxes and quiet zone reach m_setting only in WriteRecords, so their present state
    // is put into a copy here. autoFit is 1 because an unchecked box has already returned above.
    QRCODE_SETTING asked = m_setting;
    asked.autoFit = 1;
    asked.whiteMargin = m_whiteMargin->isChecked() ? 1 : 0;
    if (m_quietCombo->currentIndex() >= 0)
        asked.quietZone = m_quietCombo->currentIndex() + kFirstQuietZone;
    return CKxQRcodeParts::SettingAsDrawn(asked, BuildQrPayload(typed), *control);
}

void CBarcodeQRpage::LoadSizeControls()
{
    // Blocked because the handlers would take the values set here for the user's own and store the
    // fitted version and module size in m_setting, overwriting the preset's nominal ones.
    const QSignalBlocker blockSize(m_sizeCombo);
    const QSignalBlocker blockVersion(m_versionCombo);
    const QSignalBlocker blockModule(m_moduleEdit);
    // Set before ShownSetting is called, since that reads the size list to tell a preset from a
    // custom size.
    SetComboIndex(m_sizeCombo, m_setting.sizePreset);
    m_nSizeIndex = m_sizeCombo->currentIndex();
    m_shown = ShownSetting();
    SetComboIndex(m_levelCombo, m_shown.errorLevel);
    SetComboIndex(m_versionCombo, m_shown.version - 1);
    m_moduleEdit->setText(QString::asprintf("%.2f", m_shown.moduleSize));
}

void CBarcodeQRpage::OnDrawnFiguresChanged()
{
    // Under a custom size the version and module size belong to the user, so new content does not
    // replace them.
    if (!m_bInitialised || m_sizeCombo->currentIndex() == kCustomSize)
        return;
    LoadSizeControls();
    ShowSymbolSize();
}

void CBarcodeQRpage::LoadFromRecords()
{
    SetComboIndex(m_quietCombo, m_setting.quietZone - kFirstQuietZone);
    m_autoFit->setChecked(m_setting.autoFit != 0);
    m_whiteMargin->setChecked(m_setting.whiteMargin != 0);
    // A purpose or kind out of range checks no button; the number itself stays in m_param.
    if (m_param.purpose >= 0 && m_param.purpose < 3)
        m_purpose[m_param.purpose]->setChecked(true);
    if (m_param.kind >= 0 && m_param.kind < 4)
        m_kind[m_param.kind]->setChecked(true);
    for (int i = 0; i < 12; ++i)
        m_edits[i]->setText(Text(m_param.strings[i]));
    m_textEdit->setPlainText(Text(m_param.strings[P::kText]));
    // Last: what the size controls show follows the content and the checks.
    LoadSizeControls();
}

void CBarcodeQRpage::ShowSymbolSize()
{
    // For a custom size the handlers write straight to m_setting. For a preset the fitted figures
    // in m_shown are the ones to measure.
    const QRCODE_SETTING& shown = m_sizeCombo->currentIndex() == kCustomSize ? m_setting : m_shown;
    const double size = CKxQRcodeParts::GetSymbolSize(shown, false) / 10;
    m_sizeText->setText(QString::asprintf("%.2f × %.2f mm", size, size));
}

void CBarcodeQRpage::UpdateControls(bool reset)
{
    // Level, version and module size can be edited for a custom size alone; a preset dictates
    // them.
    const bool custom = m_sizeCombo->currentIndex() == kCustomSize;
    for (QWidget* w : {static_cast<QWidget*>(m_levelCombo), static_cast<QWidget*>(m_versionCombo),
                       static_cast<QWidget*>(m_moduleEdit), static_cast<QWidget*>(m_moduleUpDown)})
        w->setEnabled(custom);
    // The general purpose carries free text only, so the kind is forced to text in the record as
    // well as on the buttons. Going back to another purpose leaves it at text until a kind is
    // clicked.
    const bool general = m_param.purpose == P::kPurposeGeneral;
    if (general) {
        m_param.kind = P::kKindText;
        m_kind[P::kKindText]->setChecked(true);
    }
    for (QRadioButton* radio : m_kind)
        radio->setEnabled(!general);

    auto show = [&](std::initializer_list<int> shown) {
        for (int i = 0; i < 12; ++i)
            m_edits[i]->setVisible(std::find(shown.begin(), shown.end(), i) != shown.end());
    };
    m_textEdit->setVisible(m_param.kind == P::kKindText);
    switch (m_param.kind) {
    case P::kKindAddress:
        SetLabels(m_labels, {"名前", "フリガナ", "TEL1", "TEL2", "e-MAIL1", "e-MAIL2", "メモ"});
        show({P::kName, P::kReading, P::kTel1, P::kTel2, P::kMail1, P::kMail2, P::kMemo});
        break;
    case P::kKindMail:
        SetLabels(m_labels, {"e-MAIL", "件名", "本文"});
        show({P::kRecipient, P::kSubject, P::kBody});
        break;
    case P::kKindBookmark: {
        // The title goes into DoCoMo bookmarks only. For other purposes its edit stays visible but
        // disabled, with a blank label.
        const bool docomo = m_purpose[P::kPurposeDocomo]->isChecked();
        SetLabels(m_labels, {"URL", m_param.purpose == P::kPurposeDocomo ? "タイトル" : ""});
        show({P::kUrl, P::kTitle});
        m_edits[P::kTitle]->setEnabled(docomo);
        break;
    }
    default:
        SetLabels(m_labels, {"テキスト"});
        show({});
        break;
    }
    if (reset) {
        for (QComboBox* combo : m_hiddenCombos)
            combo->setCurrentIndex(0);
    }
}

void CBarcodeQRpage::ApplySizePreset(int index)
{
    struct Preset
    {
        double moduleSize;
        int version;
    };
    static constexpr Preset kPresets[] = {{0.38, 6}, {0.46, 7}, {0.52, 8}};
    // A custom size falls through and keeps the figures in m_setting as its starting point:
    // picking medium and then custom starts from 0.46 mm and version 7.
    if (index >= 0 && index < kCustomSize) {
        m_setting.moduleSize = kPresets[index].moduleSize;
        m_setting.version = kPresets[index].version;
        m_setting.errorLevel = 1;
    }
    m_setting.sizePreset = index;
}

void CBarcodeQRpage::OnSizeChanged(int index)
{
    // m_nSizeIndex is the index LoadSizeControls last set, so a signal that brings no change does
    // nothing.
    if (index == m_nSizeIndex)
        return;
    // Has to come before LoadSizeControls, which selects the list entry from m_setting.sizePreset
    // and would put the old choice back.
    ApplySizePreset(index);
    // Only the preset's own controls change: fields, checks and the quiet zone keep what was typed.
    LoadSizeControls();
    ShowSymbolSize();
    UpdateControls(false);
}

void CBarcodeQRpage::OnVersionChanged(int index)
{
    // -1 means no selection, and the record's version stands.
    if (index < 0)
        return;
    m_setting.version = index + 1;
    ShowSymbolSize();
}

void CBarcodeQRpage::OnModuleTextChanged()
{
    if (!m_bInitialised)
        return;
    const std::string text = Bytes(m_moduleEdit->text());
    if (text.empty())
        return;
    // Half-typed text such as "0." reads as 0 and is passed over, so m_setting keeps the last size
    // within the limits while the user types.
    const double value = ParseModuleSize(text);
    if (value < kModuleMin || value > kModuleMax)
        return;
    m_setting.moduleSize = value;
    ShowSymbolSize();
}

void CBarcodeQRpage::OnModuleUpDown(int position)
{
    const int delta = position - kUpDownMiddle;
    {
        // Back to the middle without a signal, or this handler would be entered again. The next
        // step then starts from 50 once more.
        const QSignalBlocker block(m_moduleUpDown);
        m_moduleUpDown->setValue(kUpDownMiddle);
    }
    if (delta == 0)
        return;
    const double current = ParseModuleSize(Bytes(m_moduleEdit->text()));
    // One step up gives 51, a delta of 1, so 0.38 becomes 0.39. An empty edit reads as 0 and is
    // lifted to 0.35.
    const double value = std::clamp(current + delta * 0.01, kModuleMin, kModuleMax);
    // At a limit the clamped value equals the present one, and the text is left as it is.
    if (value == current)
        return;
    // Setting the text runs OnModuleTextChanged, which stores the value and refreshes the
    // displayed size.
    m_moduleEdit->setText(QString::asprintf("%.2f", value));
}

void CBarcodeQRpage::OnPurpose(int purpose)
{
    m_param.purpose = purpose;
    // Run before the figures are worked out, because it may change the kind to text and the
    // payload is built by kind.
    UpdateControls(true);
    OnDrawnFiguresChanged();
}

void CBarcodeQRpage::OnKind(int kind)
{
    m_param.kind = kind;
    UpdateControls(true);
    OnDrawnFiguresChanged();
}

void CBarcodeQRpage::ReadContent(QRCODE_PARAM& param) const
{
    // Starts from the working copy because the kind is taken from there and not from the buttons.
    // The purpose stays too when no button is checked.
    param = m_param;
    for (int i = 0; i < 3; ++i) {
        if (m_purpose[i]->isChecked())
            param.purpose = i;
    }
    for (int i = 0; i < 12; ++i)
        param.strings[i] = Bytes(m_edits[i]->text());
    param.strings[P::kText] = Bytes(m_textEdit->toPlainText());
}

void CBarcodeQRpage::WriteRecords(const QRCODE_PARAM& typed)
{
    // An index that is not set (a record out of the lists' range) leaves its value as it was.
    if (m_levelCombo->currentIndex() >= 0)
        m_setting.errorLevel = m_levelCombo->currentIndex();
    if (m_sizeCombo->currentIndex() >= 0)
        m_setting.sizePreset = m_sizeCombo->currentIndex();
    if (m_sizeCombo->currentIndex() != kCustomSize) {
        // A preset: the version and module size shown, those the symbol is drawn with.
        m_setting.version = m_shown.version;
        m_setting.moduleSize = m_shown.moduleSize;
    } else {
        if (m_versionCombo->currentIndex() >= 0)
            m_setting.version = m_versionCombo->currentIndex() + 1;
        // Relies on OnKillActive having passed the text through CheckQrFields first; here it is
        // parsed without a range test.
        m_setting.moduleSize = ParseModuleSize(Bytes(m_moduleEdit->text()));
    }
    m_setting.autoFit = m_autoFit->isChecked() ? 1 : 0;
    if (m_quietCombo->currentIndex() >= 0)
        m_setting.quietZone = m_quietCombo->currentIndex() + kFirstQuietZone;
    m_setting.whiteMargin = m_whiteMargin->isChecked() ? 1 : 0;
    // The encoding that follows reads m_param, so the typed content has to be stored by then.
    m_param = typed;
}

bool CBarcodeQRpage::OnKillActive()
{
    QRCODE_PARAM typed;
    ReadContent(typed);
    // Only a typed module size is checked: a preset's follows the content.
    const bool custom = m_sizeCombo->currentIndex() == kCustomSize;
    const std::string refusal = CheckQrFields(typed, custom ? Bytes(m_moduleEdit->text()) : "1.00");
    // A refusal leaves both the working copies and the caller's records as they were.
    if (!refusal.empty()) {
        DialogOpeners::ShowMessage(this, QString::fromStdString(refusal));
        return false;
    }
    WriteRecords(typed);
    // If encoding fails, the working copies already hold the typed values, but the caller's
    // records are untouched.
    if (!Encode())
        return false;
    // Copied after Encode because that may have raised the version.
    if (m_pSetting)
        *m_pSetting = m_setting;
    if (m_pParam)
        *m_pParam = m_param;
    return true;
}

bool CBarcodeQRpage::Encode()
{
    CQRmakerPro* control = GetPartServices().GetQrControl();
    if (!control) {
        DialogOpeners::ShowMessage(
            this,
            QStringLiteral(
                "QRmakerのコントロールがシステムに登録されていません。\nQR CODEの表示／印刷はできません。"));
        return false;
    }
    const std::string payload = BuildQrPayload(m_param);
    // One pixel is enough: the image is there to give the encoder a device context, and it is not
    // shown.
    QImage screen(1, 1, QImage::Format_RGB32);
    platform::DeviceContext dc(screen);
    int result = GenerateQrCodeFile(dc, *control, m_setting, kEncodeResolution, payload);
    // With automatic fitting on, any failure is tried again one version higher, up to 10: content
    // that first fits at version 8 goes from 6 through 7 to 8. The version reached stays in
    // m_setting and is what the caller receives. With fitting off there is a single try.
    while (result != 0 && m_setting.autoFit && m_setting.version + 1 <= kVersions) {
        ++m_setting.version;
        result = GenerateQrCodeFile(dc, *control, m_setting, kEncodeResolution, payload);
    }
    if (result == 0)
        return true;
    // Reports the result of the last try, which after automatic fitting is that of the highest
    // version tried.
    DialogOpeners::ShowMessage(this, QStringLiteral("指定されたサイズに収まりません。\n") +
                                         Text(GetQrErrorMessage(result)));
    return false;
}
