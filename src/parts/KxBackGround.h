#pragma once

#include "image/MaskInfo.h"
#include "model/KxRectParts.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "records/ImageEffect.h"
#include "records/StyleRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class CDIB;
class CKxImageItem;

// Fill kinds shared by the fill and frame records of a background.
constexpr WORD BGKIND_COLOR = 0;
constexpr WORD BGKIND_HATCH = 1;
constexpr WORD BGKIND_GRADIENT = 2;
constexpr WORD BGKIND_PICTURE = 3;

// How a page background is filled. Stored as its raw 128 bytes.
struct BACKGROUND_FILL
{
    WORD kind{};
    std::uint8_t pad0[2]{};
    std::int32_t hatchKind{};
    COLORREF color{};     // the solid colour and the hatch lines
    COLORREF hatchBack{}; // behind the hatch lines
    std::int32_t gradKind{};
    std::uint8_t pad1[4]{};
    double gradAngle{}; // degrees
    double gradCenterX{};
    double gradCenterY{};
    WORD stopCount{};
    WORD stopPos[8]{};
    std::uint8_t pad2[2]{};
    COLORREF stopColor[8]{};
    std::int32_t gradFlags{};
    std::int32_t gradParam1{};
    WORD gradParam2{};
    WORD gradRepeat{};
    std::int32_t tileOn{};
    std::int32_t tileCount{}; // 1 gives 4 tiles a side, 2 gives 6, anything else 2
    std::int32_t tileShift{}; // every second row shifted by half a tile
    std::uint8_t pad3[4]{};
};
static_assert(std::is_standard_layout_v<BACKGROUND_FILL> && std::is_trivially_copyable_v<BACKGROUND_FILL>);
static_assert(sizeof(BACKGROUND_FILL) == 128);
static_assert(offsetof(BACKGROUND_FILL, kind) == 0);
static_assert(offsetof(BACKGROUND_FILL, hatchKind) == 4);
static_assert(offsetof(BACKGROUND_FILL, color) == 8);
static_assert(offsetof(BACKGROUND_FILL, hatchBack) == 12);
static_assert(offsetof(BACKGROUND_FILL, gradKind) == 16);
static_assert(offsetof(BACKGROUND_FILL, gradAngle) == 24);
static_assert(offsetof(BACKGROUND_FILL, gradCenterX) == 32);
static_assert(offsetof(BACKGROUND_FILL, gradCenterY) == 40);
static_assert(offsetof(BACKGROUND_FILL, stopCount) == 48);
static_assert(offsetof(BACKGROUND_FILL, stopPos) == 50);
static_assert(offsetof(BACKGROUND_FILL, pad2) == 66);
static_assert(offsetof(BACKGROUND_FILL, stopColor) == 68);
static_assert(offsetof(BACKGROUND_FILL, gradFlags) == 100);
static_assert(offsetof(BACKGROUND_FILL, gradParam1) == 104);
static_assert(offsetof(BACKGROUND_FILL, gradParam2) == 108);
static_assert(offsetof(BACKGROUND_FILL, gradRepeat) == 110);
static_assert(offsetof(BACKGROUND_FILL, tileOn) == 112);
static_assert(offsetof(BACKGROUND_FILL, tileCount) == 116);
static_assert(offsetof(BACKGROUND_FILL, tileShift) == 120);
static_assert(offsetof(BACKGROUND_FILL, pad3) == 124);

// How the frame along a page's outline is filled. Stored as its raw 112 bytes; the gradient half has
// the fill record's layout.
struct BACKGROUND_FRAME
{
    std::int32_t width{}; // document units
    WORD kind{};
    std::uint8_t pad0[2]{};
    std::int32_t hatchKind{};
    COLORREF color{}; // the solid colour and the hatch background
    COLORREF hatchLine{};
    std::int32_t gradKind{};
    double gradAngle{};
    double gradCenterX{};
    double gradCenterY{};
    WORD stopCount{};
    WORD stopPos[8]{};
    std::uint8_t pad1[2]{};
    COLORREF stopColor[8]{};
    std::int32_t gradFlags{};
    std::int32_t gradParam1{};
    WORD gradParam2{};
    WORD gradRepeat{};
};
static_assert(std::is_standard_layout_v<BACKGROUND_FRAME> && std::is_trivially_copyable_v<BACKGROUND_FRAME>);
static_assert(sizeof(BACKGROUND_FRAME) == 112);
static_assert(offsetof(BACKGROUND_FRAME, width) == 0);
static_assert(offsetof(BACKGROUND_FRAME, kind) == 4);
static_assert(offsetof(BACKGROUND_FRAME, hatchKind) == 8);
static_assert(offsetof(BACKGROUND_FRAME, color) == 12);
static_assert(offsetof(BACKGROUND_FRAME, hatchLine) == 16);
static_assert(offsetof(BACKGROUND_FRAME, gradKind) == 20);
static_assert(offsetof(BACKGROUND_FRAME, gradAngle) == 24);
static_assert(offsetof(BACKGROUND_FRAME, gradCenterX) == 32);
static_assert(offsetof(BACKGROUND_FRAME, gradCenterY) == 40);
static_assert(offsetof(BACKGROUND_FRAME, stopCount) == 48);
static_assert(offsetof(BACKGROUND_FRAME, stopPos) == 50);
static_assert(offsetof(BACKGROUND_FRAME, pad1) == 66);
static_assert(offsetof(BACKGROUND_FRAME, stopColor) == 68);
static_assert(offsetof(BACKGROUND_FRAME, gradFlags) == 100);
static_assert(offsetof(BACKGROUND_FRAME, gradParam1) == 104);
static_assert(offsetof(BACKGROUND_FRAME, gradParam2) == 108);
static_assert(offsetof(BACKGROUND_FRAME, gradRepeat) == 110);

// The five gradient words of a fill or frame record (flags, parameters A and B, the two further words
// that drawing does not read). Flags and A sit in the low halves of the two 32-bit fields, where
// drawing reads them, and the further words in their high halves; B is the 16-bit field.
template <typename Record> void GetGradientWords(const Record& r, WORD words[5])
{
    const auto low = [](std::int32_t v) {
        return static_cast<WORD>(static_cast<std::uint32_t>(v) & 0xFFFFu);
    };
    const auto high = [](std::int32_t v) { return static_cast<WORD>(static_cast<std::uint32_t>(v) >> 16); };
    words[0] = low(r.gradFlags);
    words[1] = low(r.gradParam1);
    words[2] = r.gradParam2;
    words[3] = high(r.gradFlags);
    words[4] = high(r.gradParam1);
}

template <typename Record> void SetGradientWords(Record& r, const WORD words[5])
{
    const auto join = [](WORD low, WORD high) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high)
                                                                               << 16);
    };
    r.gradFlags = join(words[0], words[3]);
    r.gradParam1 = join(words[1], words[4]);
    r.gradParam2 = words[2];
}

// The background of a page or a label: a colour, hatch, gradient or picture fill over the page and an
// optional frame along its outline. The page owns it apart from its list of parts.
class CKxBackGround : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxBackGround)

public:
    // Picture placements.
    static constexpr int kPlaceFitHeight = 0;
    static constexpr int kPlaceFitWidth = 1;
    static constexpr int kPlaceStretch = 2;
    static constexpr int kPlaceTiles = 3;

    CKxBackGround();
    CKxBackGround& operator=(const CKxBackGround&) = delete;
    ~CKxBackGround() override;

    // Every record, frame on, edge softening and picture placement to the defaults of a new background.
    // The images are kept.
    void ResetSettings();
    // Lets go of the fill image and the displayed bitmap, and of the frame image when withFrame is set.
    void ReleaseImages(bool withFrame);
    // The corners become the rectangle's (left, top) and (right, bottom).
    void SetBounds(const DRect& rect);
    // A new background from a picture file: both pictures let go of, every setting reset, then the file
    // loaded as the fill picture (fill kind picture). False when the file does not load; the background
    // is then reset and without pictures. The Photo CD arguments are passed on to the image item.
    bool LoadFillImage(const std::string& path, const int* pcdResolution = nullptr,
                       const int* pcdColorFormat = nullptr);
    // Only the fill picture is replaced by the file's (fill kind picture); every setting and the frame
    // picture stay. False when the file does not load; the old picture then stays too.
    bool ReplaceFillImage(const std::string& path, const int* pcdResolution = nullptr,
                          const int* pcdColorFormat = nullptr);
    // A new background from a packed DIB handed over from memory (and its mask). False for a null or
    // unusable block, which then stays the caller's; the background is reset either way.
    bool SetFillImageBits(platform::HGLOBAL hDib, const MASK_INFO* mask);
    // The frame gets the file's picture (frame kind picture); everything else stays. False when the file
    // does not load; the old frame picture then stays.
    bool LoadFrameImage(const std::string& path);
    // Takes item (use count set to 1) as the fill picture in place of the old one; the frame picture and
    // every setting stay. False for a null item.
    bool SetFillImageItem(CKxImageItem* item);
    // Takes item (use count set to 1) as the frame picture; the old one is let go of through its use
    // count. The frame kind and every setting stay. False for a null item.
    bool SetFrameImageItem(CKxImageItem* item);
    // Brings the displayed bitmap up to date with the effect record: rebuilt from the stored picture
    // only when the record or the picture changed since the last build.
    void UpdateImage();

    // The fill or frame record as the drawing context's fill record; resolution is the gradient's.
    void GetFillStyle(FILL_STYLE& out, int resolution) const;
    void GetFrameStyle(FILL_STYLE& out, int resolution) const;
    // Paints the fill over target, or over the part's corners when target is null, then the frame ring
    // in the label's shape when the frame is on. Colours and hatches cover the area at once; gradients
    // tile it when tiling is on; a picture is placed once by the placement or covers the area tile by
    // tile with the cut-out size and offset.
    void Paint(platform::DeviceContext& dc, CKxEventDefine* ctx, const DRect* target, int labelShape);
    // Paint over the part's own area when the part is visible or the DC prints.
    void PaintIfVisible(platform::DeviceContext& dc, CKxEventDefine* ctx, int labelShape);
    // The property pages' preview: white over rect, the background painted inside a tenth's margin.
    void PaintPreview(platform::DeviceContext& dc, const RECT& rect, int labelShape);
    // The ring between the label shape over area and the same shape width units inside it, in device
    // units; label shapes 0 and 4 are ellipses, 7 rounded rectangles, all others rectangles. Answers the
    // region's complexity: only a complex region is a ring.
    static int MakeFrameRegion(const platform::DeviceContext& dc, const DRect& area, int width,
                               int labelShape, platform::Region& ring);

    // Stored form: the rectangle part, the fill and effect records, the fill image when the fill kind is
    // a picture, the frame record, the frame image when the frame kind is a picture, then frame on, edge
    // softening and picture placement as DWORDs.
    void Serialize(platform::Archive& ar) override;
    // share: the copy holds the same images; otherwise it gets copies of them. Null when a copy fails.
    std::unique_ptr<CKxParts> Clone(bool share) const override;

    BACKGROUND_FILL m_fill{};
    IMAGE_EFFECT m_effect{};
    BACKGROUND_FRAME m_frame{};
    std::int32_t m_nFrameOn = 0;
    std::int32_t m_nEdgeSoft = 3;
    std::int32_t m_nPlacement = kPlaceTiles;
    std::int32_t m_nSmallPreview = 0; // not stored: widens the frame of reduced previews
    IMAGE_EFFECT m_appliedEffect{};

    CKxImageItem* GetFillImage() const { return m_pFillImage; }
    CKxImageItem* GetFrameImage() const { return m_pFrameImage; }
    CDIB* GetDisplayedDib() const { return m_pDispDib; }

private:
    // Copies the rectangle part, the records and the settings; the images are left to Clone.
    CKxBackGround(const CKxBackGround& other);

    // A picture record follows a fill or frame of the picture kind even when no image is held, since
    // readers expect one there.
    static void StoreImage(platform::Archive& ar, CKxImageItem* item);
    static CKxImageItem* LoadImage(platform::Archive& ar);
    // A new item (use count 1) holding the file's picture; null when the file does not load.
    static CKxImageItem* LoadItem(const std::string& path, const int* pcdResolution,
                                  const int* pcdColorFormat);
    // Tiles per side of a tiled fill: 1 without tiling.
    int TilesPerSide() const;
    void PaintFrame(platform::DeviceContext& dc, DRect area, bool preview, int resolution, int printInvert,
                    int labelShape);
    void PaintPicture(platform::DeviceContext& dc, const DRect& area, bool printing, int printInvert);
    void PaintTiles(platform::DeviceContext& dc, const DRect& area, const FILL_STYLE& fill, int printInvert);

    CKxImageItem* m_pFillImage = nullptr;  // held through its use count
    CKxImageItem* m_pFrameImage = nullptr; // held through its use count
    CDIB* m_pDispDib = nullptr;            // held through its holder count

    // What the displayed bitmap was last built from; a paint rebuilds only when this differs.
    struct BuiltFrom
    {
        bool valid = false;
        const CKxImageItem* item = nullptr;
        const CDIB* picture = nullptr;
        platform::HGLOBAL bits = nullptr;
        IMAGE_EFFECT effect{};
    };
    BuiltFrom m_built;
};
