#pragma once

#include "records/TextRecords.h"
#include "ui/PropertyPage.h"

class CBackGroundPreview;
class CFillStylePanel;
class CKxBackGround;
class CPondrelDoc;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSlider;

// " 塗り色 " of the background sheet: the background's fill, the tiling of its picture and the soft
// edge, each change written into the background at once.
class CBackGroundColorPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 467;

    CBackGroundColorPage();

    CKxBackGround* m_pBackground = nullptr;
    int m_nLabelKind = -1;
    // Whose current page gives the crop page its label areas.
    const CPondrelDoc* m_pDocument = nullptr;

    // Reads the controls; false (after its message) in image mode without a picture.
    bool Validate();

    bool OnInitDialog() override;
    bool OnKillActive() override;

    CFillStylePanel* Panel() const { return m_pPanel; }
    CBackGroundPreview* Preview() const { return m_preview; }
    QCheckBox* TileBox() const { return m_tile; }
    QRadioButton* TileSize(int i) const { return m_tileSize[i]; }
    QCheckBox* AlternateBox() const { return m_alternate; }
    QCheckBox* SoftEdgeBox() const { return m_softEdge; }
    QSlider* StrengthSlider() const { return m_strength; }

private:
    void StoreFill();
    void StoreTiling();
    void UpdateControls();
    void OnChooseImage();
    void OnAdjustImage();

    TEXT_FILL m_work{};
    CFillStylePanel* m_pPanel = nullptr;
    CBackGroundPreview* m_preview;
    QCheckBox* m_tile;
    QRadioButton* m_tileSize[3]{};
    QCheckBox* m_alternate;
    QCheckBox* m_softEdge;
    QSlider* m_strength;
    QWidget* m_strengthGroup;
    QPushButton* m_adjust;
};
