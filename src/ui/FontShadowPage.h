#pragma once

#include "ui/TextFillPage.h"

class CSpinButtonCtrl;
class QCheckBox;
class QLineEdit;
class QSlider;

// " 影 ": the drop shadow of the text: on or off, its offsets in percent and its fill.
class CFontShadowPage : public CTextFillPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 431;
    static constexpr int kDefaultOffset = 7;

    explicit CFontShadowPage(QWidget* parent = nullptr);

    // A shadow without offset is switched off; image mode needs a picture while the shadow is on.
    bool Validate();
    bool OnInitDialog() override;
    bool OnKillActive() override;

    QCheckBox* ShadowCheck() const { return m_check; }
    QLineEdit* OffsetEdit(bool vertical) const { return m_edits[vertical ? 1 : 0]; }
    QSlider* OffsetSlider(bool vertical) const { return m_sliders[vertical ? 1 : 0]; }

private:
    void OnShadowCheck();
    void OnOffsetText(int axis);
    void OnOffsetSlider(int axis);
    void SetOffset(int axis, int value);
    void EnableOffsets();
    std::int16_t& Offset(int axis);

    QCheckBox* m_check = nullptr;
    QSlider* m_sliders[2]{};
    QLineEdit* m_edits[2]{};
    CSpinButtonCtrl* m_spins[2]{};
    bool m_bWriting = false;
};
