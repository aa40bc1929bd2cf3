#pragma once

#include "records/TextRecords.h"
#include "ui/PropertyPage.h"

class CBackGroundPreview;
class CFillStylePanel;
class CKxBackGround;
class CSpinButtonCtrl;
class QCheckBox;
class QLineEdit;
class QSlider;

// " 枠線 " of the background sheet: whether the background has a frame, its width (0.1 to 30.0 mm)
// and its fill, each change written into the background at once. Switched off, the frame's values
// stay for when it is switched on again.
class CBackGroundFramePage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 471;

    CBackGroundFramePage();

    CKxBackGround* m_pBackground = nullptr;

    // False (after its message) with a frame in image mode without a picture, or a width outside
    // 0.1 to 30.0 mm, which is checked with the frame off too.
    bool Validate();

    bool OnInitDialog() override;
    bool OnKillActive() override;

    CFillStylePanel* Panel() const { return m_pPanel; }
    QCheckBox* FrameBox() const { return m_frameOn; }
    QLineEdit* WidthEdit() const { return m_width; }
    CSpinButtonCtrl* WidthSpin() const { return m_spin; }
    QSlider* WidthSlider() const { return m_slider; }
    CBackGroundPreview* Preview() const { return m_preview; }

private:
    void ShowFrameControls(bool show);
    void StoreFrame();
    void OnFrameSwitched(bool on);
    void OnWidthEdited();
    void OnSpin(int delta, bool* refuse);
    void OnSlider(int position);
    void MoveWidth(int width);
    void OnChooseImage();
    int TypedWidth() const;

    TEXT_FILL m_work{};
    CFillStylePanel* m_pPanel = nullptr;
    QCheckBox* m_frameOn;
    QWidget* m_widthGroup;
    QLineEdit* m_width;
    CSpinButtonCtrl* m_spin;
    QSlider* m_slider;
    int m_nSliderWidth = 1;
    CBackGroundPreview* m_preview;
};
