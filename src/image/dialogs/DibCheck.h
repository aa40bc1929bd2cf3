#pragma once

#include "image/dialogs/DibPage.h"
#include "image/dialogs/DibPartValues.h"
#include "records/ImageEffect.h"

class CDIB;
struct PHOTO_SHADOW;

// " イメージ確認 ": the picture with every setting of the sheet applied, drawn by a photo part made for
// the preview exactly as a photo part on the page draws itself.
class CDibCheck : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 468;

    explicit CDibCheck(QWidget* parent = nullptr);

    // The sheet's records; not owned.
    DIB_PART_VALUES* m_pValues = nullptr;
    PHOTO_SHADOW* m_pShadow = nullptr;

    // The picture's rectangle in the preview for a picture of w x h with the shadow's offsets in percent
    // (no shadow: 0, 0 and off): fitted to the area less 10 pixels, also enlarged, and centred.
    static RECT PictureRect(const RECT& area, int w, int h, bool shadow, int offsetX, int offsetY);

protected:
    void DrawPreview(platform::DeviceContext& dc) override;

private:
    // Puts the record's tone and special effect on copy; the record that then shows it as it stands.
    IMAGE_EFFECT ApplyEffects(CDIB& copy) const;
};
