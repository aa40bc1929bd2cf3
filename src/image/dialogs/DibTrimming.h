#pragma once

#include "document/DibKirinuki.h"
#include "image/dialogs/DibPage.h"

class CKxBezierParts;
class CKxPolyParts;

// " 切り抜き " of a figure's picture fill: a crop rectangle dragged and sized over the picture, in % of
// the picture's box, with the figure's outline traced inside it so that the part of the picture the
// shape shows stands out from the grey around it.
class CDibTrimming : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 763;
    static constexpr int kResetId = 1533;
    static constexpr COLORREF kOutsideShape = RGB(192, 192, 192);

    explicit CDibTrimming(QWidget* parent = nullptr);

    // Set by the sheet before the page is shown; not owned, either may be null.
    CKxPolyParts* m_pPolyPart = nullptr;
    CKxBezierParts* m_pBezierPart = nullptr;

    bool OnInitDialog() override;
    void Reset();
    // The picture's box, the frames and the crop rectangle in preview pixels.
    const CDibKirinuki& Frame() const { return m_frame; }
    // The crop rectangle from the record alone.
    RECT CropRect() const;

protected:
    void DrawPreview(platform::DeviceContext& dc) override;
    void OnPreviewMouse(QMouseEvent* event) override;

private:
    void LayoutFrame();
    void TraceOutline(platform::DeviceContext& dc, const RECT& q);

    CDibKirinuki m_frame;
};
