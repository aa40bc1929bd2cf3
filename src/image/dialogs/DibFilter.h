/*
 * Declares the special effect page, whose public members carry the list row and edit texts between
 * the controls and the handlers, while accepted values go into the effect record. A kind number
 * serves as list row, name index and layout key alike, so these must stay in step.
 */
#pragma once

#include "image/dialogs/DibPage.h"

#include <memory>

class CColorButton;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// "特殊効果": one of seventeen special effects of the working record with its size, strength and
// colour, previewed on the unadjusted working image.
class CDibFilter : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 828;
    // Also the length of the name table and the number of list rows.
    static constexpr int kKindCount = 17;

    // What the page shows for an effect kind.
    struct KindLayout
    {
        bool parameters = false;
        bool color = false;
        bool size = false;
        bool strength = false;
        // The accepted size range, both ends included; it means nothing when size is false.
        int min = 0;
        int max = 0;
        const char* unit = "";
        const char* title = "サイズ(&S)";
    };
    static KindLayout LayoutOf(int kind);
    static QString KindName(int kind);

    explicit CDibFilter(QWidget* parent = nullptr);
    ~CDibFilter() override;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnCancel() override;
    void Reset();

    // Zero-based list row, or -1 after an exchange with no selection.
    int m_nKind = 0;
    QString m_strSize;
    QString m_strStrength;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void DrawPreview(platform::DeviceContext& dc) override;

private:
    void OnKindChange();
    void OnSizeText();
    void OnStrengthText();
    void OnSizeScroll();
    void OnStrengthScroll();
    void OnColorButton();
    void SetKindDefaults(int kind);
    void FillValues();
    void LayOut();
    // The reference points into the record and fits only the kind set at the time of the call.
    std::int32_t& SizeField();
    void RangeMessage(int min, int max);

    QListWidget* m_list = nullptr;
    QGroupBox* m_sizeBox = nullptr;
    QGroupBox* m_strengthBox = nullptr;
    QLabel* m_sizeRange = nullptr;
    QLabel* m_strengthRange = nullptr;
    QLabel* m_colorLabel = nullptr;
    CColorButton* m_color = nullptr;
    CSliderCtrl* m_sizeSlider = nullptr;
    CSliderCtrl* m_strengthSlider = nullptr;
    QLineEdit* m_sizeEdit = nullptr;
    QLineEdit* m_strengthEdit = nullptr;
    CSpinButtonCtrl* m_sizeSpin = nullptr;
    CSpinButtonCtrl* m_strengthSpin = nullptr;
    QGroupBox* m_parameters = nullptr;
    QPushButton* m_reset = nullptr;
    // Shrunken picture kept between repaints; empty when the picture already fits or shrinking
    // failed.
    std::unique_ptr<CDIB> m_pScaled;
    // Copy that receives the effect, replaced at each repaint.
    std::unique_ptr<CDIB> m_pWork;
};
