#pragma once

#include "parts/QrRecords.h"
#include "ui/PropertyPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// The QR page of the "QRｺｰﾄﾞ" sheet: what the code says (purpose, kind and fields) and how large it
// is. OK checks the fields and lets the QR control encode the payload once; only then are the caller's
// records written.
class CBarcodeQRpage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CBarcodeQRpage(QWidget* parent = nullptr);
    ~CBarcodeQRpage() override;

    // Set by the caller before the sheet opens.
    QRCODE_SETTING* m_pSetting = nullptr;
    QRCODE_PARAM* m_pParam = nullptr;

    bool OnInitDialog() override;
    bool OnKillActive() override;

    // The controls, for the sheet's caller and tests.
    QRadioButton* PurposeRadio(int purpose) const { return m_purpose[purpose]; }
    QRadioButton* KindRadio(int kind) const { return m_kind[kind]; }
    QComboBox* SizeCombo() const { return m_sizeCombo; }
    QLabel* SizeText() const { return m_sizeText; }
    QCheckBox* WhiteMarginCheck() const { return m_whiteMargin; }
    QComboBox* LevelCombo() const { return m_levelCombo; }
    QComboBox* VersionCombo() const { return m_versionCombo; }
    QLineEdit* ModuleSizeEdit() const { return m_moduleEdit; }
    QSpinBox* ModuleSizeUpDown() const { return m_moduleUpDown; }
    QComboBox* QuietZoneCombo() const { return m_quietCombo; }
    QCheckBox* AutoFitCheck() const { return m_autoFit; }
    QLabel* RowLabel(int row) const { return m_labels[row]; }
    // Strings 0 to 11 have line edits; string 12 is the free-text edit.
    QLineEdit* FieldEdit(int index) const { return m_edits[index]; }
    QPlainTextEdit* TextEdit() const { return m_textEdit; }

private:
    void BuildControls();
    QWidget* BuildPurposeAndKind();
    QWidget* BuildSizeControls();
    QWidget* BuildDataRows();
    void LoadSizeControls();
    // The settings shown: with a preset size and auto-fit, the version and module size the part will
    // be drawn with for the typed content; otherwise the page's own settings.
    QRCODE_SETTING ShownSetting() const;
    // Shows the version, module size and symbol size anew after what decides them changed.
    void OnDrawnFiguresChanged();
    void LoadFromRecords();
    void ShowSymbolSize();
    void UpdateControls(bool reset);
    void ApplySizePreset(int index);
    void OnSizeChanged(int index);
    void OnVersionChanged(int index);
    void OnModuleTextChanged();
    void OnModuleUpDown(int position);
    void OnPurpose(int purpose);
    void OnKind(int kind);
    void ReadContent(QRCODE_PARAM& param) const;
    void WriteRecords(const QRCODE_PARAM& typed);
    bool Encode();

    QRCODE_SETTING m_setting;
    QRCODE_PARAM m_param;
    // What the size controls show (ShownSetting when they were last loaded).
    QRCODE_SETTING m_shown;
    bool m_bInitialised = false;
    int m_nSizeIndex = -1;

    std::array<QRadioButton*, 3> m_purpose{};
    std::array<QRadioButton*, 4> m_kind{};
    QComboBox* m_sizeCombo = nullptr;
    QLabel* m_sizeText = nullptr;
    QCheckBox* m_whiteMargin = nullptr;
    QComboBox* m_levelCombo = nullptr;
    QComboBox* m_versionCombo = nullptr;
    QLineEdit* m_moduleEdit = nullptr;
    QSpinBox* m_moduleUpDown = nullptr;
    QComboBox* m_quietCombo = nullptr;
    QCheckBox* m_autoFit = nullptr;
    std::array<QLabel*, 7> m_labels{};
    std::array<QLineEdit*, 12> m_edits{};
    QPlainTextEdit* m_textEdit = nullptr;
    std::array<QComboBox*, 7> m_hiddenCombos{};
};
