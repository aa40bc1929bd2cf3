#pragma once

#include "image/MaskInfo.h"
#include "model/KxRectParts.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "records/ImageEffect.h"

#include <cstdint>
#include <memory>
#include <string>

class CDIB;
class CKxImageItem;
class CScreen;

// A photograph or illustration on a page: the picture as it was loaded (an image item shared by its
// use count) and the effect record the user edits. The picture is never changed: a displayed copy is
// rebuilt through the tone and effect operations whenever the record changes (a loaded part builds it
// when it is first drawn or asked for), and border, transparent colours, cut-out shape, rotation inside
// the frame and the pattern blur are applied while drawing. Copies share both pictures.
class CKxImageParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxImageParts)

public:
    CKxImageParts();
    // Copies the rectangle part, both records and the shadow fields; no picture is taken over.
    CKxImageParts(const CKxImageParts& other);
    CKxImageParts& operator=(const CKxImageParts&) = delete;
    ~CKxImageParts() override;

    // Lets go of the displayed copy and of the image item.
    void ReleaseImage();
    // A new item from a packed DIB handed over from memory (and its mask). False for a null handle,
    // which changes nothing, or a block the item refuses (the part then keeps an empty item).
    bool SetImage(platform::HGLOBAL hDib, const MASK_INFO* mask);
    // A new item loaded from the file; false when it does not load.
    bool LoadFile(const std::string& path, const int* pcdResolution = nullptr,
                  const int* pcdColorFormat = nullptr);
    // The stored picture; null without one.
    CDIB* GetDib() const;
    CKxImageItem* GetImageItem() const { return m_pImageItem; }
    CDIB* GetDisplayedDib() const;
    const IMAGE_EFFECT& GetEffect() const { return m_effect; }
    const IMAGE_EFFECT& GetAppliedEffect() const;
    // Rebuilds the displayed copy from the stored picture and the record.
    void UpdateImage();

    // The picture's pixel size as the box (one pixel a tenth of a millimetre, at least 10), shrunk
    // into the maximum when one is given.
    void SetNaturalSize(const SIZE* maximum);
    // The picture rectangle the picture is drawn into: the box, widened for a cut-out shape so that the
    // shape covers the box, moved by the cut-out offsets and turned about the box centre.
    RECT PictureRect() const;

    void Serialize(platform::Archive& ar) override;
    void MakeSquare() override;
    void FitAspect(int mode, const DPoint* anchor) override;
    bool IsEmpty() const override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void GetOuterQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;

    // The drop shadow; not stored, set by the photo part before each drawing.
    std::int32_t m_nShadowOn = 0;
    COLORREF m_shadowColor = 0;
    std::int32_t m_nShadowX = 0; // percent of the larger side of the box
    std::int32_t m_nShadowY = 0;

    CScreen* FindCachedScreen(int width, int height);
    bool StoreRenderCache(const CScreen& screen, int width, int height);
    // The pattern blur's vignette for a rendering of width x height pixels of the outer box (box), turned
    // with the part: an 8-bit mask no larger than the rendering, its top-left pixel on the rendering's;
    // null when failing.
    platform::HGLOBAL MakeFadeMask(const RECT& box, int width, int height) const;

protected:
    // Lets go of its own pictures and takes the source's: shared through their counts, or deep copies
    // with count 1. False when a copy cannot be had.
    bool TakeImagesOf(const CKxImageParts& source, bool share);

private:
    // The stored corners as a rectangle.
    DRect StoredBox() const;
    // The box becomes width x height from its left-top corner.
    void SetBoxSize(double width, double height);
    void DrawShadow(platform::DeviceContext& dc, CKxEventDefine* ctx);
    // One pass of the picture and its border; onBlack fills the uncovered corners of a turn with black.
    void DrawPicture(platform::DeviceContext& dc, CKxEventDefine* ctx, const RECT& picture, bool onBlack);
    void DrawOffScreen(platform::DeviceContext& dc, CKxEventDefine* ctx, const RECT& picture);
    // The drawing margin around the box: 5 units, or more for the border and the shadow.
    double DrawingMargin() const;
    // Builds the displayed copy a load left for later.
    void BuildDisplayedIfDue() const;
    void BuildDisplayed() const;

    CKxImageItem* m_pImageItem = nullptr; // held through its use count
    IMAGE_EFFECT m_effect{};
    // The displayed copy and the record it draws with; a loaded part makes them when first needed,
    // which changes nothing a caller sees.
    mutable IMAGE_EFFECT m_appliedEffect{};
    mutable CDIB* m_pDispDib = nullptr; // held through its holder count
    mutable bool m_displayedDue = false;
    // A shadow's clone draws its mask passes with the mask of the part's own picture.
    const MASK_INFO* m_pShadowMask = nullptr;
};
