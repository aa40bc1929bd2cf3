#pragma once

#include "image/dialogs/DibPage.h"
#include "image/dialogs/DibPartValues.h"

class CColorButton;
class QCheckBox;
struct PHOTO_SHADOW;

// "効果": a photo part's own transparency and soft edge and its drop shadow, edited on the sheet's
// copies. Values typed out of range are never stored, so the page has no check of its own.
class CDibEffect : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 764;
    static constexpr int kShadowControls[12] = {1720, 1719, 1819, 1637, 1642, 1643,
                                                1821, 1820, 1638, 1478, 1485, 1822};

    explicit CDibEffect(QWidget* parent = nullptr);

    // The sheet's records; not owned.
    DIB_PART_VALUES* m_pValues = nullptr;
    PHOTO_SHADOW* m_pShadow = nullptr;

    bool OnInitDialog() override;

    int m_bShadow = 0;
    QString m_strOffsetX;
    QString m_strOffsetY;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void DrawPreview(platform::DeviceContext&) override {}

private:
    void OnShadowCheck();
    void OnOffsetText(int axis);
    void OnPartScroll();
    void OnOffsetScroll(int axis);
    void OnColorButton();
    void ShowShadowControls();
    std::int32_t& Offset(int axis);

    CSliderCtrl* m_transparency = nullptr;
    CSliderCtrl* m_softness = nullptr;
    QCheckBox* m_shadowCheck = nullptr;
    CColorButton* m_color = nullptr;
    CSliderCtrl* m_offsetSliders[2]{};
    QLineEdit* m_offsetEdits[2]{};
    CSpinButtonCtrl* m_offsetSpins[2]{};
    COLORREF m_shadowColor = 0;
};
