#pragma once

#include "ui/PropertyPage.h"

class CKxBackGround;
class CPondrelDoc;
struct DRect;

namespace platform {
class DeviceContext;
}

// " 背景確認 ": how the background will sit on the page's label, painted into a square preview.
class CBackGroundCheckPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 472;

    CBackGroundCheckPage();

    CKxBackGround* m_pBackground = nullptr;
    int m_nLabelKind = 5;
    // Whose current page gives the label areas; null shows the whole preview frame as the label.
    const CPondrelDoc* m_pDocument = nullptr;

    // The preview square inside a frame of size.
    static QRect PreviewSquare(const QSize& size);
    // The label rectangle in a preview frame of size: the areas' aspect centred a tenth inside the
    // square; the clip of the label areas in *clip.
    QRect LabelRect(const QSize& size, QRect* clip) const;
    QImage Render(const QSize& size) const;
    // Label kinds 0, 8 and 9 are round labels with a hole in the middle.
    static bool HasCentreHole(int labelKind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintBackground(platform::DeviceContext& dc, const DRect& target) const;
    // A soft edge shows only on a picture masked from a rendering over white and one over black.
    void PaintSoftened(platform::DeviceContext& dc, const QRect& label) const;
};
