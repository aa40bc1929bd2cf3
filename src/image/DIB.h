#pragma once

#include "image/ImageResult.h"
#include "image/MaskInfo.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

class CKxFile;
class DibView;
struct IMAGE_EFFECT;
namespace platform {
class Archive;
class DeviceContext;
class Region;
} // namespace platform

// The raster image: a packed DIB (40-byte header, colour table, bottom-up rows padded to 4 bytes) of 1,
// 4, 8 or 24 bits per pixel in a movable block that is locked only while it is read or written, with an
// optional 8-bit transparency mask held the same way and a one-entry cache of its last flipped or turned
// copy. The object owns both blocks.
class CDIB : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CDIB)

public:
    // Flip flags of the transforms.
    static constexpr int kFlipHorizontal = 1;
    static constexpr int kFlipVertical = 2;

    CDIB();
    ~CDIB() override;
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // Frees image and mask and clears the transform cache; the counters and flags stay.
    void Free();
    // Takes over an uncompressed packed DIB of 1, 4, 8 or 24 bits (40-byte header, positive width and
    // height, block at least header + colour table + rows) and, when given, the mask record. The previous
    // image is freed first whatever the outcome. IMAGE_OK, IMAGE_NO_MEMORY when the block cannot be
    // locked, IMAGE_BAD_DATA when it is unsuitable; a refused block stays the caller's.
    int Attach(platform::HGLOBAL hDib, const MASK_INFO* mask = nullptr);
    // Hands out the image block (and the mask into *mask when given); the object is left empty.
    platform::HGLOBAL Detach(MASK_INFO* mask = nullptr);
    // Deep copy of another image, its mask and its no-mask flag. False when a block cannot be had (an
    // image copied before a failing mask copy stays).
    bool Copy(const CDIB& other);
    // A new image with a copy of the packed DIB and of the mask; null when the image is empty or memory
    // runs out.
    std::unique_ptr<CDIB> Clone() const;
    // A copy of a mask in a new block; all zero when there is no mask or memory runs out.
    static MASK_INFO DuplicateMask(const MASK_INFO& mask);
    // Resizes image and mask by nearest neighbour; false leaves the image as it was, except when the
    // resized image is refused (then the object is empty).
    bool Resize(int w, int h);
    // Converts an image with a colour table to 24 bits, keeping the mask.
    bool MakeTrueColor();
    // Maps colours through a 768-byte table (red 0..255, green 256..511, blue 512..767): the colour table
    // of an 8-bit image, the pixels of a 24-bit one.
    bool ApplyTable(const BYTE* table);
    // Colour of column x, row y counted from the top; 0 outside the image or without one.
    COLORREF GetPixelColor(int x, int y) const;
    static int Lightness(BYTE red, BYTE green, BYTE blue);
    // A new 24-bit DIB from a 1-, 4- or 8-bit one (read only); null for other depths.
    static platform::HGLOBAL ConvertTo24(platform::HGLOBAL hDib);

    // Archive record: width, height, N, N bytes of packed DIB, then (documents of version 512 and later)
    // M, mask width, mask height and M bytes of mask. A damaged record is consumed whole and fails with
    // ArchiveException BadFormat; one whose block cannot be allocated is skipped and fails with Memory.
    void Serialize(platform::Archive& ar) override;

    // BMP files. Results are ImageResult codes.
    int LoadBMP(const std::string& path);
    int ReadBMP(CKxFile& file);
    int SaveBMP(const std::string& path) const;
    int WriteBMP(CKxFile& file) const;
    // Reads and normalises the info header (*header keeps the file's compression and signed height) and
    // makes the block with header and colour table.
    static int ReadBmpInfo(CKxFile& file, BITMAPINFOHEADER& header, platform::GlobalBlock& block);
    // Run-length decoders over the file's read buffer into rows of header's size.
    static int DecodeRle8(CKxFile& file, BYTE* bits, const BITMAPINFOHEADER& header);
    static int DecodeRle4(CKxFile& file, BYTE* bits, const BITMAPINFOHEADER& header);
    // Replaces a 16- or 32-bit block by a 24-bit one; other depths stay.
    static int HighColorTo24(platform::GlobalBlock& block);
    // The most pixels a run-length image may have: its rows are allocated before the runs are read.
    static constexpr std::int64_t kMaxRlePixels = std::int64_t{64} * 1024 * 1024;
    static constexpr std::int64_t kRlePixelsPerRun = 255;

    // Rotation state.
    void SetRotation(double degrees);
    POINT RotateAbout(int x, int y, int cx, int cy) const;
    void RotateRectBounds(RECT& rect) const;

    // Transforms of 1-, 4-, 8- and 24-bit blocks; each returns a new block or null.
    static platform::HGLOBAL FlipDib(platform::HGLOBAL hDib, int flags);
    static platform::HGLOBAL RotateDib90(platform::HGLOBAL hDib, int flags, int angle);
    // keep: at most this much of the turned image is made, its top-left corner as shown, for a caller
    // that reads no more of it.
    static constexpr SIZE kWholeTurn{INT_MAX, INT_MAX};
    platform::HGLOBAL RotateDibAny(platform::HGLOBAL hDib, const RECT& target, int flags, int angle,
                                   bool fillBlack, SIZE keep = kWholeTurn);
    // The image stretched to stretch by nearest neighbour (as ResizeDibNearest), then turned as
    // GetTransformed turns it unflipped onto a target of the stretch's size (unturned at 0 degrees),
    // fillBlack as there. Only the top-left corner as shown, at most keep, is made, pixel for pixel that
    // corner of the whole: a stretch far larger than the corner costs no more than the corner. Null when
    // a side of the stretch is below 1 or beyond kMaxStretch, or memory runs out.
    static constexpr int kMaxStretch = 1 << 24;
    platform::HGLOBAL StretchTurnCorner(platform::HGLOBAL hDib, SIZE stretch, int angle, bool fillBlack,
                                        SIZE keep);
    // The image flipped and turned for drawing into rect (changed to the drawn area); null when no
    // transform is needed or it fails. With useCache the block belongs to the cache, else to the caller.
    platform::HGLOBAL GetTransformed(RECT& rect, int flags, int angle, bool useCache, bool fillBlack);
    platform::HGLOBAL FindCached(int width, int height, int flags, int angle, bool useCache);
    void ClearCache();

    // Stretches the whole image into rect (logical units) with COLORONCOLOR. The palette flags do
    // nothing on our true-colour devices.
    void Draw(platform::DeviceContext& dc, const RECT& rect, bool usePalette, bool forceBackground);

    // Draws a part's picture into target (logical units) flipped by flags and turned by angle (whole
    // degrees, counter-clockwise), choosing the variant by the effect record (null: plain), the device
    // and the caller's print-invert flag. surroundMode 0 is off, 2 fades the surround to 50 %, other
    // values to 75 %. Blocks made for the call are freed before it returns; a cached turn stays cached.
    void DrawEx(platform::DeviceContext& dc, const RECT& target, const IMAGE_EFFECT* effect, int flags,
                int angle, bool usePalette, bool forceBackground, bool printInvert, int surroundMode,
                bool fillBlack, bool useCache);

    // The variants take the target (logical units), the draw rectangle (the target after the transform),
    // the angle and the locked picture to draw; mask, when given, is the 8-bit mask turned like that
    // picture, blended in over white before drawing.
    void DrawInRotatedRect(platform::DeviceContext& dc, const RECT& target, RECT draw, int angle,
                           const DibView& image, platform::HGLOBAL mask = nullptr);
    void DrawXorInRotatedRect(platform::DeviceContext& dc, const RECT& target, RECT draw, int angle,
                              const DibView& image);
    void DrawTransparentInRotatedRect(platform::DeviceContext& dc, const RECT& target, RECT draw, int angle,
                                      const DibView& image, const IMAGE_EFFECT& effect, bool printInvert,
                                      platform::HGLOBAL mask = nullptr);
    // Leaves the pixels of the transparent colours showing the destination (mask with SRCAND, the
    // blacked-out copy with SRCPAINT). False when the temporary blocks cannot be had.
    bool DrawTransparent(platform::DeviceContext& dc, const RECT& draw, const DibView& image,
                         const IMAGE_EFFECT& effect, platform::HGLOBAL mask = nullptr);
    // The same by exclusive-or passes, for printers that print inverted.
    bool DrawTransparentXor(platform::DeviceContext& dc, const RECT& draw, const DibView& image,
                            const IMAGE_EFFECT& effect);
    // The picture by exclusive-or passes: inside the caller's clip the picture, outside it the
    // destination unchanged.
    void DrawXor(platform::DeviceContext& dc, const RECT& draw, const DibView& image);
    // The clip of a target (device units) turned by angle: false and no region for 0 and 180; for 90
    // and 270 the rectangle of exchanged sides about the same centre (rect is changed to it); otherwise
    // the polygon of the turned corners, filled only within the device box within when it is given.
    bool MakeRotatedRectRgn(platform::Region& rgn, RECT& rect, int angle, const RECT* within = nullptr);
    // Clips dc to target turned by angle; false (and no clip) for upright angles.
    bool ClipToRotatedRect(platform::DeviceContext& dc, const RECT& target, RECT& draw, int angle);
    // A 1-bit block of the picture's size whose pixels are 1 where the colour is one of the effect's
    // transparent colours; entry 0 black and entry 1 white, swapped with invert. Null when memory runs out.
    static platform::HGLOBAL MakeTransparentMask(const DibView& image, const IMAGE_EFFECT& effect,
                                                 bool invert);
    // A copy of the picture in which every colour-table entry (or 24-bit pixel) of a transparent colour
    // is black. Null when memory runs out.
    static platform::HGLOBAL BlackOutColors(const DibView& image, const IMAGE_EFFECT& effect);

    // Tone and colour. The lightness histogram of the pixels (8 bits through the colour table; other
    // depths count every pixel in bin 0); false when the image cannot be read.
    bool GetHistogram(int histogram[256]) const;
    // The first level at which the running count of the bins passes threshold, at most 254.
    static int MedianLevel(const int histogram[256], std::int64_t threshold);
    // The 768-byte tone table (red, green, blue planes) of contrast, brightness, gamma and fade; the
    // contrast works about this image's median. Null when memory runs out.
    std::unique_ptr<BYTE[]> MakeToneTable(int contrast, int brightness, double gamma, int fadeOn,
                                          int fadePct) const;
    void AdjustTone(int contrast, int brightness, double gamma, int fadeOn, int fadePct);
    COLORREF AdjustColor(int contrast, int brightness, double gamma, int fadeOn, COLORREF colour,
                         int fadePct) const;
    // A dimmed 24-bit copy of a packed DIB: washed toward white by percent, or (auto, light picture)
    // darkened to percent. Null for other depths or when memory runs out.
    static platform::HGLOBAL MakeFaded(platform::HGLOBAL hDib, int percent, bool autoMode);
    // Keeps each pixel's lightness and takes hue and saturation from the tint.
    bool Colorize(BYTE red, BYTE green, BYTE blue);
    static COLORREF ColorizePixel(BYTE red, BYTE green, BYTE blue, COLORREF colour);
    // Blocks of n x n filled with the mean of the pixels the mask draws (none: kept); false for no change.
    bool MosaicBlocks(int n);
    // 7 x 7 Gaussian of the variance; false for depths other than 24.
    bool SoftBlur(double variance);

    // The tone steps of a displayed copy in their order (tone, soft blur, colourising); applied becomes
    // a copy of effect whose transparent colours went through the same tone and colourising.
    void ApplyToneSteps(const IMAGE_EFFECT& effect, IMAGE_EFFECT& applied);

    // Special effects, in place on a 24-bit image (Negative also an 8-bit palette), others left unchanged;
    // oil paint, Kuwahara and bleed gather colour only from pixels the mask draws; the mask stays.
    void Pale();
    void OilPaint();
    void Watercolor();
    void Kuwahara(int radius);
    void Blur(int level);
    void Bleed(int level);
    void ColorBlend(COLORREF colour, int strength);
    void Lens(COLORREF colour, int strength, int radius);
    void ZoomBlur(double factor);
    void Emboss();
    void MosaicFilter(int block);
    void Negative();
    void Posterize(int levels);
    void FrostedGlass(int level, int strength);
    void Sharpen();
    void Outline();
    void Laplacian8();
    void DetectEdges();
    void Solarize();
    // Applies effectKind of the record with its parameters; other kinds do nothing.
    void ApplySpecialEffect(const IMAGE_EFFECT& effect);
    // This image becomes a copy of source (mask and no-mask flag too) with the special effect applied.
    // The filters that write every pixel anew read source itself, so a full-size copy is never held
    // beside the result. False when memory runs out.
    bool CopyWithSpecialEffect(const CDIB& source, const IMAGE_EFFECT& effect);
    // The clock Bleed seeds its generator from, in whole seconds; null restores the real clock.
    using BleedClock = std::uint32_t (*)();
    static void SetBleedClock(BleedClock clock);

    // Cut-out shapes. The outline of the record's shape in target, flipped and turned with the picture;
    // null when it cannot be made.
    std::unique_ptr<POINT[]> MakeClipOutline(const RECT& target, const IMAGE_EFFECT& effect, int flags,
                                             int angle, int& count);
    static std::unique_ptr<POINT[]> MakeShapeFromTable(const RECT& rect, const POINT* table, int segments,
                                                       int& count);
    static constexpr int kShapePoints = 8096;
    // Flattens segments cubic pieces into out (kShapePoints entries); answers the pieces completed.
    static int FlattenShapeBezier(int divisor, const POINT* points, int segments, POINT* out, int& count);
    bool MakeClipRegion(platform::Region& rgn, const RECT& target, const IMAGE_EFFECT& effect, int flags,
                        int angle);
    void DrawBorder(platform::DeviceContext& dc, const RECT& target, const IMAGE_EFFECT& effect, int flags,
                    int angle);
    // A 1-bit packed DIB of width x height, black inside the shape and white outside; null on failure.
    platform::HGLOBAL MakeShapeMaskBitmap(const IMAGE_EFFECT& effect, int width, int height);

    // Shape-clipped variants of DrawEx.
    void DrawInShape(platform::DeviceContext& dc, const RECT& target, RECT draw, int flags, int angle,
                     const IMAGE_EFFECT& effect, const DibView& image, platform::HGLOBAL mask = nullptr);
    void DrawTransparentInShape(platform::DeviceContext& dc, const RECT& target, RECT draw, int flags,
                                int angle, const IMAGE_EFFECT& effect, const DibView& image, bool printInvert,
                                platform::HGLOBAL mask = nullptr);
    void DrawXorInShape(platform::DeviceContext& dc, const RECT& target, RECT draw, int flags, int angle,
                        const IMAGE_EFFECT& effect, const DibView& image);
    // The picture inside the shape over a faded copy of itself; false on printers or without memory.
    bool DrawShapeOverFaded(platform::DeviceContext& dc, RECT draw, const IMAGE_EFFECT& effect,
                            int surroundMode);

    int m_noPrintGamma = 0; // not stored: DrawEx leaves the print gamma out
    int m_refCount = 0;     // owners sharing this object; kept by the owners
    int m_invert = 0;       // clip to the target minus the cut-out shape
    platform::HGLOBAL m_hDib = nullptr;
    DWORD m_imageSize = 0; // bytes of the packed DIB
    LONG m_width = 0;
    LONG m_height = 0;
    MASK_INFO m_mask;
    int m_bitCount = 0;
    double m_angle = 0.0; // radians
    double m_cos = 0.0;
    double m_sin = 0.0;
    int m_noMask = 0; // drawing ignores the mask
    // Read by the next filter that writes a new block in place of this image's empty one.
    const CDIB* m_effectSource = nullptr;

    platform::HGLOBAL m_hCache = nullptr;
    int m_cacheWidth = 1;
    int m_cacheHeight = 1;
    int m_cacheFlags = 0;
    int m_cacheAngle = 0;

private:
    void TakeBlock(platform::HGLOBAL hDib, const BITMAPINFOHEADER& header);
    // RotateDibAny of src stretched to stretch (src's own size: unstretched).
    platform::HGLOBAL TurnAny(const DibView& src, SIZE stretch, const RECT& target, int flags, int angle,
                              bool fillBlack, SIZE keep);
    void Store(platform::Archive& ar) const;
    void Load(platform::Archive& ar);
};
