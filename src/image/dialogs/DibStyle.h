/*
 * Declares a page on which one border width can be typed, stepped or dragged, with a handler for
 * each of those ways, beside a check box and a colour button. It draws its own preview and has its
 * own steps for being opened and left.
 */
#pragma once

#include "image/dialogs/DibPage.h"

class CColorButton;
class QCheckBox;

// " 枠 ": a border along the picture's edges, its colour and its width in 0.1 mm (0 to 200).
class CDibStyle : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 417;

    explicit CDibStyle(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool OnKillActive() override;

protected:
    void DrawPreview(platform::DeviceContext& dc) override;

private:
    void DrawInShape(platform::DeviceContext& dc, const RECT& fitted);
    void OnBorderCheck();
    void OnWidthText();
    void OnWidthSpin(int delta, bool* refuse);
    void OnWidthScroll();
    void OnColorButton();
    void ShowBorderControls();
    int TypedWidth() const;

    QCheckBox* m_check = nullptr;
    CColorButton* m_color = nullptr;
    CSliderCtrl* m_slider = nullptr;
    QLineEdit* m_edit = nullptr;
    CSpinButtonCtrl* m_spin = nullptr;
};
