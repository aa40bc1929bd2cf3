#pragma once

#include "document/DibKirinuki.h"
#include "image/dialogs/DibPage.h"
#include "records/ImageEffect.h"

#include <functional>
#include <memory>
#include <optional>

class CKxBackGround;
class CSliderCtrl;
class CSpinButtonCtrl;
class QAbstractButton;
namespace platform {
class Region;
}

// " 切り抜き " of a page background's picture: how it is pasted into the label (fitted to the label's
// height, width or both, or cut out by a crop frame that is dragged, sized, turned and aligned). Preview
// 1075 shows the picture with the label's frame over it, preview 1091 the background itself in the
// label's shape. The crop fields of the background's own record are edited in place.
class CDibKirinuki1 : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 7813;
    static constexpr int kResultId = 1091;
    static constexpr int kSliderId = 1527;
    static constexpr int kAngleEditId = 1146;
    static constexpr int kSpinId = 1149;
    static constexpr int kResetId = 1533;
    static constexpr int kAlignTop = 1864;
    static constexpr int kAlignLeft = 1865;
    static constexpr int kAlignCentre = 1866;
    static constexpr int kAlignRight = 1867;
    static constexpr int kAlignBottom = 1868;
    static constexpr int kFirstPasteType = 1860;
    static constexpr int kCropType = 3;

    explicit CDibKirinuki1(QWidget* parent = nullptr);
    ~CDibKirinuki1() override;

    // Set by the sheet before the page is shown. The record (m_pEffect) is the background's own.
    CKxBackGround* m_pBackground = nullptr; // not owned
    int m_nLabelShape = 5;
    int m_nPasteType = 2;
    // Fills a layout with the label areas of the page being edited (the sheet's document's current
    // page); without it nothing is laid out, reset or aligned.
    std::function<void(CDibKirinuki& layout)> m_loadAreas;
    QString m_strRotation = QStringLiteral("0");

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;
    // The background's paste type and records go back to what they were when the page was first shown.
    void OnCancel() override;

    void ResetCrop();
    void OnAlign(int id);
    // A paste-type radio: 0..2 reset the crop, 3 keeps it.
    void OnPasteType(int type);

    // Alignment button id's offset for the crop frame c centred on the image box (turned: at 90 or 270
    // degrees); the other offset and any offset over a box of no size stay as they are.
    static void AlignOffsets(int id, const RECT& c, const RECT& box, bool turned, IMAGE_EFFECT& e);
    // The label frame of bounds' aspect in box by paste type: 1 the box's width, 0 its height, 2 and 3
    // the largest inside it. A side of no length counts as a ratio of 1.
    static RECT FitFrameByPasteType(int type, const RECT& bounds, const RECT& box);
    // The picture box of preview: less 20 pixels, the picture scaled up or down to fit, centred.
    RECT ImageBox(const RECT& preview) const;
    // The region the background shows in on preview 1091 (pixels from k's top-left).
    static void MakeLabelShapeRegion(platform::Region& region, const RECT& k, int shapeCode, int edgeBlur,
                                     const RECT& j);

    const CDibKirinuki& Layout() const { return m_layout; }
    QWidget* ResultPreview() const { return m_resultPreview; }
    CSliderCtrl* Slider() const { return m_slider; }
    QImage RenderResult();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void DrawPreview(platform::DeviceContext& dc) override;
    void OnPreviewMouse(QMouseEvent* event) override;
    void ClearCache() override;

private:
    void LayoutPreview();
    void LayoutResult();
    RECT ResultSquare() const;
    void EnableByPasteType();
    void OnSliderScroll(int pos);
    void OnAngleText();
    void SetAngle(int angle, bool fromSlider);
    void InvalidatePreviews();
    void DrawFramePicture(platform::DeviceContext& dc, const CDIB& picture, const RECT& placement);
    RECT FadedPlacement() const;
    void PaintResultPart(platform::DeviceContext& dc, const RECT& k, const RECT& j);
    void DrawLabelOutline(platform::DeviceContext& dc, const RECT& j, const RECT& k) const;
    // The background with its picture reduced to the working copy, synchronised before each paint.
    CKxBackGround* ResultPart();

    CDibKirinuki m_layout;
    CDibKirinuki m_result;
    IMAGE_EFFECT m_resultEffect{};
    RECT m_resultBox{};
    std::unique_ptr<CDIB> m_pFaded;
    std::unique_ptr<CKxBackGround> m_pResultPart;
    QWidget* m_resultPreview = nullptr;
    CSliderCtrl* m_slider = nullptr;
    QLineEdit* m_angleEdit = nullptr;
    CSpinButtonCtrl* m_spin = nullptr;
    QAbstractButton* m_reset = nullptr;
    QAbstractButton* m_align[5]{};
    bool m_bSettingAngle = false;
    // The background as the page found it: the page edits its paste type and records in place.
    struct Initial
    {
        int placement = 0;
        IMAGE_EFFECT effect{};
        IMAGE_EFFECT applied{};
    };
    std::optional<Initial> m_initial;
};
