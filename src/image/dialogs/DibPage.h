#pragma once

#include "platform/gdi/WinTypes.h"
#include "ui/PropertyPage.h"

#include <QImage>

class CDIB;
class CDibKirinuki;
class CSliderCtrl;
class CSpinButtonCtrl;
class QLineEdit;
class QMouseEvent;
struct IMAGE_EFFECT;
namespace platform {
class DeviceContext;
}

// A page of the image-effect sheet: it edits the sheet's working record and previews the sheet's
// working image (at most 256 x 256 pixels) in its control 1075, which it draws itself.
class CDibPage : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CDibPage(const QString& caption, QWidget* parent = nullptr);

    // Set by the sheet before the page is created; neither is owned.
    CDIB* m_pDib = nullptr;
    IMAGE_EFFECT* m_pEffect = nullptr;
    // The width of the picture the working image was made from; 0 when it is the picture itself.
    int m_nSourceWidth = 0;

    // The preview control (1075); null on a page without one.
    QWidget* Preview() const { return m_preview; }
    // The preview area: the control's client rectangle less one pixel on every side.
    RECT PreviewArea() const;
    // What the preview shows now, at the control's size.
    QImage RenderPreview();
    // The picture of w x h fitted into the area less 10 pixels (shrunk keeping its aspect, never
    // enlarged) and centred.
    static RECT FitInto(const RECT& area, int w, int h);

    // Mouse events on the preview, in its own coordinates.
    virtual void OnPreviewMouse(QMouseEvent* event);

protected:
    // A mosaic block of the picture in the pixels of an image of width made from it: the preview's
    // mosaic then looks as the picture's does at the same scale.
    int PreviewBlock(int block, int width) const;
    // The width of the picture the page previews.
    int SourceWidth() const;

    // Makes the preview control; its size is the page's template size of the frame.
    QWidget* MakePreview(QSize size);
    // Controls with their template ids.
    CSliderCtrl* MakeSlider(int id, int min, int max, int tickEvery, int pageStep = 10);
    QLineEdit* MakeEdit(int id);
    CSpinButtonCtrl* MakeSpin(int id, int lower, int upper, QLineEdit* buddy);
    template <typename T> T* Make(int id, T* control)
    {
        SetControlId(control, id);
        return control;
    }
    // The crop-frame mouse protocol of the preview on frame: a left press on a handle or inside the
    // frame takes the mouse, moves size or move the frame (a moved one keeps touching moveBox), the
    // release keeps it and a right press puts it back. Answers true when the frame or the drag changed.
    bool HandleCropMouse(CDibKirinuki& frame, QMouseEvent* event, const RECT& moveBox);
    bool IsCropDragging() const { return m_bCropDragging; }
    // Draws the whole preview (the area is not cleared first).
    virtual void DrawPreview(platform::DeviceContext& dc) = 0;
    // Empties the page's cached preview and repaints it.
    void RefreshPreview();
    virtual void ClearCache() {}

private:
    QWidget* m_preview = nullptr;
    bool m_bCropDragging = false;
};
