#pragma once

#include "parts/KxImageParts.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The drop shadow of a photo part; offsets in percent of the larger side of the part's box.
struct PHOTO_SHADOW
{
    std::int32_t on = 0;
    COLORREF color = 0;
    std::int32_t offsetX = 6;
    std::int32_t offsetY = 6;
};
static_assert(std::is_standard_layout_v<PHOTO_SHADOW> && std::is_trivially_copyable_v<PHOTO_SHADOW>);
static_assert(sizeof(PHOTO_SHADOW) == 16);
static_assert(offsetof(PHOTO_SHADOW, on) == 0);
static_assert(offsetof(PHOTO_SHADOW, color) == 4);
static_assert(offsetof(PHOTO_SHADOW, offsetX) == 8);
static_assert(offsetof(PHOTO_SHADOW, offsetY) == 12);

// The picture part of calendar designs: an image part that stores its own drop shadow, depends on the
// date (re-dating a design offers to replace it) and can fit its frame to the picture's crop.
class CPondrelPhotoParts : public CKxImageParts
{
    PV2_DECLARE_SERIAL(CPondrelPhotoParts)

public:
    CPondrelPhotoParts();
    // The image part's copy (no picture) and the shadow.
    CPondrelPhotoParts(const CPondrelPhotoParts& other);
    // A plain picture turned into a photo: its records, its pictures shared, the default shadow.
    explicit CPondrelPhotoParts(const CKxImageParts& picture);
    ~CPondrelPhotoParts() override;

    // The image part's form, then the shadow record.
    void Serialize(platform::Archive& ar) override;
    bool IsDateDependent() const override { return true; }
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    // Grown to the shadow's reach and the border.
    void GetOuterQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;

    // Sets the box to the crop's share of the whole picture, keeping the outline's top-left corner; a
    // picture without crop gets its aspect back. A crop size of 0 counts as 100 %.
    void FitFrameToTrimming();

    PHOTO_SHADOW m_shadow{};
};
