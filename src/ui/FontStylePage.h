#pragma once

#include "records/TextRecords.h"
#include "ui/PropertyPage.h"

#include <string>
#include <vector>

class CFontComboBox;
class CFontPreviewPane;
class CFontSheet;
class CIconButton;
class CSpinButtonCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace platform {
class FontSource;
}

// " 文字設定 ": the font block of the style (face, size, bold, italic, underline, width) and the
// text frame (direction, alignment, spacing, auto size, character conversions). The face list is
// limited by a font kind and by the faces the user enabled in "EnableFont.dat".
class CFontStylePage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 430;

    // Where the installed faces come from; null reads the system. Tests and benchmarks set it.
    static const platform::FontSource* s_pFontSource;

    explicit CFontStylePage(QWidget* parent = nullptr);
    ~CFontStylePage() override;

    TEXT_STYLE m_style{}; // bytes 0 to 43
    TEXT_FRAME m_frame{};
    int m_nFontType = -1; // 0 Japanese, 1 Western, 2 all
    std::vector<std::string> m_enabledFonts;

    bool LoadEnabledFonts(std::vector<std::string>& list);
    bool SaveEnabledFonts(const std::vector<std::string>& list);
    void InitEnabledFonts();
    // The size check; a hidden page passes.
    bool Validate();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    CFontComboBox* FaceCombo() const { return m_face; }
    QComboBox* KindCombo() const { return m_kind; }
    QComboBox* SizeCombo() const { return m_size; }
    QCheckBox* Check(int id) const;
    QRadioButton* Radio(int id) const;
    QLineEdit* Edit(int id) const;
    QSlider* Slider(int id) const;
    CIconButton* AlignButton(int i) const { return m_align[i]; }
    CFontPreviewPane* Preview() const { return m_pane; }
    // Refills the face list without the kind and enabled filters, as opening it does.
    void OnFaceListOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CFontSheet* Sheet() const;
    void BuildControls();
    void FillFaceCombo();
    void WriteControls();
    void Store();
    void StoreAndRepaint();
    void SetAlignment(int index);
    void OnWidthMode(int mode);
    void OnPercentText();
    void OnSpacingText(QLineEdit* edit, QSlider* slider);
    void OnSlider(QSlider* slider, QLineEdit* edit, bool percent);
    void OnFontType();
    void OnFaceChosen();
    void EnableByTextMode();
    void EnablePercent();
    int ShownWidthMode() const;
    std::string CurrentFace() const;

    CFontComboBox* m_face = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_size = nullptr;
    CIconButton* m_align[4]{};
    CSpinButtonCtrl* m_spins[3]{};
    CFontPreviewPane* m_pane = nullptr;
    int m_nAlign = -1;
    bool m_bWriting = false;
};
