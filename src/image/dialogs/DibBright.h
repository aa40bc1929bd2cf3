#pragma once

#include "image/dialogs/DibPage.h"

#include <memory>

class CColorButton;
class CSliderCtrl;
class CSpinButtonCtrl;
class QButtonGroup;
class QComboBox;

// "画質調整 ": brightness, contrast, gamma, soft blur, colourising and mosaic of the working record,
// previewed on the working image (never with the fade or the special effect).
class CDibBright : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 433;

    explicit CDibBright(QWidget* parent = nullptr);
    ~CDibBright() override;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnCancel() override;
    void Reset();

    // The record's blur level as a radio index, and a mosaic size as a combo index.
    static int BlurChoice(int blurLevel);
    static int MosaicChoice(int mosaicSize);
    static int MosaicSizeOf(int choice);

    QString m_strContrast = QStringLiteral("0");
    QString m_strBrightness = QStringLiteral("0");
    int m_nBlur = 0;
    int m_nColorize = 0;
    int m_nMosaic = 0;
    double m_dGamma = 1.0;
    int m_nMosaicCheck = 0;
    int m_nMosaicSize = -1;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void DrawPreview(platform::DeviceContext& dc) override;
    void ClearCache() override;

private:
    void OnToneText(bool contrast);
    void OnToneScroll(bool contrast);
    void OnToneSpin(bool contrast, int delta);
    void OnGammaScroll();
    void OnGammaSpin(int delta);
    void OnGammaText();
    void OnBlur(int choice);
    void OnColorize(int choice);
    void OnColorButton();
    void OnMosaicChange();
    void OnMosaicCheck();
    void OnMosaicSize(int index);
    void ShowColorButton();
    std::int32_t& Tone(bool contrast);

    CSliderCtrl* m_toneSliders[2]{}; // brightness, contrast
    QLineEdit* m_toneEdits[2]{};
    CSpinButtonCtrl* m_toneSpins[2]{};
    CSliderCtrl* m_gammaSlider = nullptr;
    QLineEdit* m_gammaEdit = nullptr;
    CSpinButtonCtrl* m_gammaSpin = nullptr;
    CColorButton* m_color = nullptr;
    QComboBox* m_mosaic = nullptr;
    std::unique_ptr<CDIB> m_pPreview;
};
