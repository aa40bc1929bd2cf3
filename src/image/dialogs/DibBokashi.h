#pragma once

#include "image/dialogs/DibPage.h"

#include <array>
#include <memory>

class CBokashiButton;
class QCheckBox;
struct PATTERN_BLUR;

// "パターンぼかし": the pattern blur of the working record: on or off, one of thirty presets, inverted,
// and where the picture starts to fade and where it is gone. The preview fades the working image
// through the vignette over white.
class CDibBokashi : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 824;
    static constexpr int kPresetCount = 30;
    static constexpr int kColumns = 6;

    explicit CDibBokashi(QWidget* parent = nullptr);
    ~CDibBokashi() override;

    // The first preset with the pattern's family, sub-kind and anchor; -1 for none.
    static int FindPreset(const PATTERN_BLUR& blur);
    static int PresetButtonId(int index);
    // The preset an arrow key moves to from selected (Qt key codes), -1 when it would leave the grid.
    static int ArrowTarget(int selected, int key);

    bool OnInitDialog() override;
    bool OnKillActive() override;

    void ChoosePreset(int index);
    // The sheet's keyboard handling: whether a preset button has the focus, and an arrow's move.
    bool HasPresetFocus() const;
    void MoveSelection(int key);
    void Reset();

    int m_bPattern = 0;
    int m_bInvert = 0;
    QString m_strStart;
    QString m_strTransparent;
    int m_nSelected = -1;

    CBokashiButton* PresetButton(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void DrawPreview(platform::DeviceContext& dc) override;
    void ClearCache() override;

private:
    void OnPatternCheck();
    void OnInvert();
    void OnStartScroll();
    void OnTransparentScroll();
    void OnStartText();
    void OnTransparentText();
    void KeepSum(bool startMoved, int value);
    void UpdateButtons();
    void EnableControls();
    bool BuildCache(int width, int height);

    std::array<CBokashiButton*, kPresetCount> m_buttons{};
    QCheckBox* m_pattern = nullptr;
    CSliderCtrl* m_startSlider = nullptr;
    CSliderCtrl* m_transparentSlider = nullptr;
    QLineEdit* m_startEdit = nullptr;
    QLineEdit* m_transparentEdit = nullptr;
    CSpinButtonCtrl* m_startSpin = nullptr;
    CSpinButtonCtrl* m_transparentSpin = nullptr;
    std::unique_ptr<CDIB> m_pCache;
    bool m_bReady = false;
};
