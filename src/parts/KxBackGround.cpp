/*
 * Holds a background's fill, optional frame and pictures, stores them in an archive and paints
 * them on a page, printer or preview. Settings sit in plain records, while pictures are
 * use-counted items that a clone may share. UpdateImage derives an adjusted display copy from the
 * stored fill picture and the effect record. Paint refreshes that copy first, then draws the fill
 * as tiles, a picture or one plain area, and lays the frame over it last. The record order in
 * Serialize is the file format, so storing and loading must change together.
 */
#include "parts/KxBackGround.h"

#include "image/DIB.h"
#include "model/KxEventDefine.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "platform/math/MulDiv.h"
#include "platform/profile/Profile.h"
#include "parts/CompositedDraw.h"
#include "render/KxFDC.h"
#include "render/RenderServices.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

using platform::ArchiveException;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxBackGround, CKxRectParts, 0)

namespace {

// The gradient of a new fill or frame: white to black over the whole range, once.
template <typename Record> void SetGradientDefaults(Record& r)
{
    r.gradKind = 0;
    r.gradAngle = 0.0;
    r.gradCenterX = 0.0;
    r.gradCenterY = 0.0;
    r.stopCount = 2;
    r.stopPos[0] = 0;
    r.stopPos[1] = 100;
    r.stopColor[0] = 0x00FFFFFF;
    r.stopColor[1] = 0;
    r.gradFlags = 0;
    r.gradParam1 = 0;
    r.gradParam2 = 0;
    r.gradRepeat = 1;
}

// The gradient half of a fill or frame record into the drawing fill record.
template <typename Record> void CopyGradient(const Record& r, FILL_STYLE& out, int resolution)
{
    out.kind = 3;
    out.gradientKind = r.gradKind;
    out.gradientResolution = resolution;
    // The drawing record turns the other way: a stored angle of 30 is passed on as -30.
    out.gradientAngle = -r.gradAngle;
    out.gradientCenter = DPoint{r.gradCenterX, r.gradCenterY};
    out.stopCount = r.stopCount;
    // The stored count may be damaged; the drawing context brings it into range, the copy stays inside.
    for (int i = 0; i < 8; ++i) {
        out.stopPositions[i] = r.stopPos[i];
        out.stopColors[i] = r.stopColor[i];
    }
    out.repeatCount = r.gradRepeat;
    GetGradientWords(r, out.gradientExParam);
}

int HatchKind(std::int32_t kind)
{
    // Kinds outside 0 to 5, such as -1 or 6, fall back to hatch 0.
    return kind >= 0 && kind <= 5 ? kind : 0;
}

DPoint Centre(const DRect& r)
{
    return DPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A fill or frame record as a drawing fill. The two records keep the hatch colours in opposite
// fields, so the caller names them.
template <typename Record>
void StyleOf(const Record& r, COLORREF hatchLine, COLORREF hatchBack, FILL_STYLE& out, int resolution)
{
    // Start from an empty record, so fields that a case below does not set cannot keep the
    // caller's old values.
    out = FILL_STYLE{};
    switch (r.kind) {
    case BGKIND_HATCH:
        out.kind = 2;
        out.hatchKind = HatchKind(r.hatchKind);
        out.color = hatchLine;
        out.hatchColor = hatchBack;
        break;
    case BGKIND_GRADIENT:
        CopyGradient(r, out, resolution);
        break;
    case BGKIND_PICTURE:
        // The kind is enough here, because the picture itself reaches the drawing context through
        // SetStyles.
        out.kind = 4;
        break;
    default:
        // Any other kind, including an unknown one from a file, is drawn as a solid colour.
        out.kind = 1;
        out.color = r.color;
        break;
    }
}

} // namespace

CKxBackGround::CKxBackGround()
{
    ResetSettings();
    // ResetSettings leaves the applied effect alone, so it gets its first value here.
    m_appliedEffect = m_effect;
}

// Copies the settings but neither the picture pointers nor m_built. Clone decides whether pictures
// are shared or duplicated; copying the pointers here without raising their counts would let two
// destructors release one use.
CKxBackGround::CKxBackGround(const CKxBackGround& other)
    : CKxRectParts(other), m_fill(other.m_fill), m_effect(other.m_effect), m_frame(other.m_frame),
      m_nFrameOn(other.m_nFrameOn), m_nEdgeSoft(other.m_nEdgeSoft), m_nPlacement(other.m_nPlacement),
      m_appliedEffect(other.m_appliedEffect)
{
}

CKxBackGround::~CKxBackGround()
{
    ReleaseImages(true);
}

void CKxBackGround::ResetSettings()
{
    m_fill = BACKGROUND_FILL{};
    m_fill.color = 0x00FFFFFF;
    SetGradientDefaults(m_fill);

    // The pattern blur and the special effect are not a background's and stay as they are.
    SetImageEffectHeadDefaults(m_effect);
    // UpdateImage compares the whole effect record byte by byte, so the padding needs fixed values
    // as well.
    m_effect.pad0[0] = m_effect.pad0[1] = 0;
    for (std::uint8_t& b : m_effect.pad1)
        b = 0;

    m_frame = BACKGROUND_FRAME{};
    m_frame.width = 1;
    m_frame.hatchLine = 0x00FFFFFF;
    SetGradientDefaults(m_frame);

    m_nFrameOn = 0;
    m_nEdgeSoft = 3;
    m_nPlacement = kPlaceTiles;
}

void CKxBackGround::ReleaseImages(bool withFrame)
{
    // Forgetting the last build forces the next UpdateImage to start afresh. Otherwise a new
    // picture at the same addresses as the old one could pass for it.
    m_built = BuiltFrom{};
    CKxImageItem::Release(m_pFillImage);
    ReleaseDib(m_pDispDib);
    if (withFrame)
        CKxImageItem::Release(m_pFrameImage);
}

void CKxBackGround::SetBounds(const DRect& rect)
{
    // Two opposite corners are all that is stored; Paint reads them back as points 0 and 1.
    const DPoint corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    SetStoredPoints(corners, 2);
    RecalcRotated();
}

// The returned item carries one use, which belongs to the caller. A failed allocation or load
// gives null, and the unique_ptr frees the half-made item.
CKxImageItem* CKxBackGround::LoadItem(const std::string& path, const int* pcdResolution,
                                      const int* pcdColorFormat)
{
    auto item = std::unique_ptr<CKxImageItem>(new (std::nothrow) CKxImageItem);
    if (!item || !item->LoadFile(path, pcdResolution, pcdColorFormat))
        return nullptr;
    item->m_useCount = 1;
    return item.release();
}

bool CKxBackGround::LoadFillImage(const std::string& path, const int* pcdResolution,
                                  const int* pcdColorFormat)
{
    // Pictures and settings go before the file is read, so a failed load leaves a default
    // background without pictures. ReplaceFillImage is the variant that keeps the old state on
    // failure.
    ReleaseImages(true);
    ResetSettings();
    m_pFillImage = LoadItem(path, pcdResolution, pcdColorFormat);
    if (!m_pFillImage)
        return false;
    m_fill.kind = BGKIND_PICTURE;
    UpdateImage();
    return true;
}

bool CKxBackGround::ReplaceFillImage(const std::string& path, const int* pcdResolution,
                                     const int* pcdColorFormat)
{
    // Loading comes first, so a file that cannot be read changes nothing. On success the frame,
    // the effect and the placement stay as they were.
    CKxImageItem* item = LoadItem(path, pcdResolution, pcdColorFormat);
    if (!item)
        return false;
    ReleaseImages(false);
    m_pFillImage = item;
    m_fill.kind = BGKIND_PICTURE;
    UpdateImage();
    return true;
}

bool CKxBackGround::SetFillImageBits(platform::HGLOBAL hDib, const MASK_INFO* mask)
{
    // A null handle is refused before anything is released, but a bitmap that SetDib refuses
    // leaves a default background.
    if (!hDib)
        return false;
    ReleaseImages(true);
    ResetSettings();
    auto item = std::unique_ptr<CKxImageItem>(new (std::nothrow) CKxImageItem);
    if (!item || !item->SetDib(hDib, mask))
        return false;
    item->m_useCount = 1;
    m_pFillImage = item.release();
    m_fill.kind = BGKIND_PICTURE;
    UpdateImage();
    return true;
}

bool CKxBackGround::LoadFrameImage(const std::string& path)
{
    // The old frame picture stays until the new one has loaded. The frame is not switched on here:
    // m_nFrameOn keeps its value.
    CKxImageItem* item = LoadItem(path, nullptr, nullptr);
    if (!item)
        return false;
    CKxImageItem::Release(m_pFrameImage);
    m_pFrameImage = item;
    m_frame.kind = BGKIND_PICTURE;
    return true;
}

// Takes over the item as the frame picture. Unlike SetFillImageItem it leaves the record's kind
// alone, so a frame of another kind does not start to show the picture.
bool CKxBackGround::SetFrameImageItem(CKxImageItem* item)
{
    if (!item)
        return false;
    // The old picture may be shared with a clone of this background: let go of it by its use count.
    if (item != m_pFrameImage)
        CKxImageItem::Release(m_pFrameImage);
    m_pFrameImage = item;
    m_pFrameImage->m_useCount = 1;
    return true;
}

bool CKxBackGround::SetFillImageItem(CKxImageItem* item)
{
    if (!item)
        return false;
    // Handing back the present picture must not let go of it.
    if (item != m_pFillImage) {
        ReleaseImages(false);
        m_pFillImage = item;
    }
    m_pFillImage->m_useCount = 1;
    m_fill.kind = BGKIND_PICTURE;
    // When the same item comes back, m_built is still set and the display copy is rebuilt only if
    // the bitmap or the effect has changed.
    UpdateImage();
    return true;
}

// Keeps the display copy in step with the stored picture and m_effect. It can be called before
// every paint, since unchanged inputs cost only a comparison.
void CKxBackGround::UpdateImage()
{
    if (!m_pFillImage)
        return;
    const CDIB* stored = m_pFillImage->GetDib();
    // The bitmap handle is noted besides the two pointers, so new bits inside the same CDIB also
    // count as a change.
    const BuiltFrom now{true, m_pFillImage, stored, stored ? stored->m_hDib : nullptr, m_effect};
    if (m_built.valid && m_built.item == now.item && m_built.picture == now.picture &&
        m_built.bits == now.bits && std::memcmp(&m_built.effect, &now.effect, sizeof now.effect) == 0)
        return;
    // Noted before the work starts, so a copy that fails for lack of memory is not tried again at
    // each paint. PaintPicture then draws the stored bitmap with m_effect.
    m_built = now;
    ReleaseDib(m_pDispDib);
    const IMAGE_EFFECT& e = m_effect;
    // Transparent colours alone need a copy too: the applied colours are refreshed with it.
    const bool needed = e.fadeOn || e.contrast || e.brightness || e.blurLevel || e.colorizeMode ||
                        e.mosaicSize || e.transparentOn || e.gamma != 1.0;
    // With neutral settings, gamma 1.0 among them, no copy is kept and the stored bitmap is drawn
    // directly.
    if (!stored || !needed)
        return;
    auto copy = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
    if (!copy || !copy->Copy(*stored))
        return;
    // This step also refreshes m_appliedEffect, which PaintPicture uses together with the copy.
    // The mosaic follows, so its blocks are made from the adjusted pixels.
    copy->ApplyToneSteps(m_effect, m_appliedEffect);
    if (e.mosaicSize > 0)
        copy->MosaicBlocks(e.mosaicSize);
    copy->m_refCount = 1;
    m_pDispDib = copy.release();
}

// A missing picture is written as an empty item. Loading expects an item whenever the kind says
// picture, and without one it would take the following fields for picture data.
void CKxBackGround::StoreImage(platform::Archive& ar, CKxImageItem* item)
{
    if (item) {
        item->Serialize(ar);
        return;
    }
    CKxImageItem empty;
    empty.Serialize(ar);
}

// Never returns null: lack of memory becomes an archive exception. If the item's own reading
// throws, the unique_ptr frees it.
CKxImageItem* CKxBackGround::LoadImage(platform::Archive& ar)
{
    auto item = std::unique_ptr<CKxImageItem>(new (std::nothrow) CKxImageItem);
    if (!item)
        throw ArchiveException(ArchiveException::Cause::Memory, "no memory for a background picture");
    item->Serialize(ar);
    item->m_useCount = 1;
    return item.release();
}

void CKxBackGround::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        CKxRectParts::Serialize(ar);
        // The gradient doubles are checked before this class writes its records as raw bytes;
        // loading checks them again after each record.
        platform::RequireFiniteToStore({m_fill.gradAngle, m_fill.gradCenterX, m_fill.gradCenterY,
                                        m_frame.gradAngle, m_frame.gradCenterX, m_frame.gradCenterY});
        ar.Write(&m_fill, sizeof m_fill);
        WriteImageEffect(ar, m_effect);
        // The kind has just been written in the record, and it alone tells the reader whether a
        // picture follows.
        if (m_fill.kind == BGKIND_PICTURE)
            StoreImage(ar, m_pFillImage);
        ar.Write(&m_frame, sizeof m_frame);
        if (m_frame.kind == BGKIND_PICTURE)
            StoreImage(ar, m_pFrameImage);
        ar.WriteInt(m_nFrameOn);
        ar.WriteInt(m_nEdgeSoft);
        ar.WriteInt(m_nPlacement);
        return;
    }

    CKxRectParts::Serialize(ar);
    // LoadImage's results overwrite the picture pointers below, so the old pictures have to be
    // released first.
    ReleaseImages(true);
    ResetSettings();
    ar.ReadExact(&m_fill, sizeof m_fill);
    platform::RequireFinite({m_fill.gradAngle, m_fill.gradCenterX, m_fill.gradCenterY});
    ReadImageEffect(ar, m_effect);
    if (m_fill.kind == BGKIND_PICTURE)
        m_pFillImage = LoadImage(ar);
    ar.ReadExact(&m_frame, sizeof m_frame);
    platform::RequireFinite({m_frame.gradAngle, m_frame.gradCenterX, m_frame.gradCenterY});
    if (m_frame.kind == BGKIND_PICTURE)
        m_pFrameImage = LoadImage(ar);
    m_nFrameOn = ar.ReadInt();
    m_nEdgeSoft = ar.ReadInt();
    m_nPlacement = ar.ReadInt();
    // The effect as loaded is the starting value; UpdateImage then refreshes it if the picture
    // needs a display copy, which is itself not stored.
    m_appliedEffect = m_effect;
    UpdateImage();
}

// With share the clone points to the same pictures and raises their counts; otherwise it gets
// copies with a count of one. On failure the result is null, and the destructor of the partial
// clone releases what it already holds.
std::unique_ptr<CKxParts> CKxBackGround::Clone(bool share) const
{
    std::unique_ptr<CKxBackGround> copy;
    try {
        copy.reset(new CKxBackGround(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (share) {
        if ((copy->m_pFillImage = m_pFillImage))
            ++m_pFillImage->m_useCount;
        if ((copy->m_pFrameImage = m_pFrameImage))
            ++m_pFrameImage->m_useCount;
        if ((copy->m_pDispDib = m_pDispDib))
            ++m_pDispDib->m_refCount;
        // The shared pointers are the same ones m_built names, so the clone need not build the
        // display copy again.
        copy->m_built = m_built;
        return copy;
    }
    if (m_pFillImage && !(copy->m_pFillImage = m_pFillImage->Clone()))
        return nullptr;
    // The count is set before the next step that can fail, so an early return releases the picture
    // correctly.
    if (copy->m_pFillImage)
        copy->m_pFillImage->m_useCount = 1;
    if (m_pFrameImage && !(copy->m_pFrameImage = m_pFrameImage->Clone()))
        return nullptr;
    if (copy->m_pFrameImage)
        copy->m_pFrameImage->m_useCount = 1;
    // The bitmap is copied but m_built is not, because it names the source's item and bitmap
    // rather than the clone's.
    if (m_pDispDib) {
        auto dib = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
        if (!dib || !dib->Copy(*m_pDispDib))
            return nullptr;
        copy->m_pDispDib = dib.release();
        copy->m_pDispDib->m_refCount = 1;
    }
    return copy;
}

void CKxBackGround::GetFillStyle(FILL_STYLE& out, int resolution) const
{
    StyleOf(m_fill, m_fill.color, m_fill.hatchBack, out, resolution);
}

void CKxBackGround::GetFrameStyle(FILL_STYLE& out, int resolution) const
{
    StyleOf(m_frame, m_frame.hatchLine, m_frame.color, out, resolution);
}

// The result counts tiles along one side, so tileCount 1 gives 4 x 4 = 16 tiles, 2 gives 36 and
// other values give 4. Without tiling one tile fills the area.
int CKxBackGround::TilesPerSide() const
{
    if (!m_fill.tileOn)
        return 1;
    switch (m_fill.tileCount) {
    case 1:
        return 4;
    case 2:
        return 6;
    default:
        return 2;
    }
}

void CKxBackGround::Paint(platform::DeviceContext& dc, CKxEventDefine* ctx, const DRect* target,
                          int labelShape)
{
    UpdateImage();
    DRect area;
    int resolution = 256;
    if (target) {
        area = *target;
        // The gradient resolution follows the height of a given target, while the page keeps 256.
        resolution = ToDeviceInt(target->bottom - target->top);
    } else if (m_nPoints >= 2) {
        area = DRect{m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y};
    }
    const int printInvert = ctx ? ctx->GetPrintInvert() : 0;

    FILL_STYLE fill;
    switch (m_fill.kind) {
    case BGKIND_GRADIENT:
        // The setting doubles the steps, for example from 256 to 512, on the screen as well as on
        // a printer.
        if (platform::AppProfile().GetProfileInt("Config", "PrintResolution", 0) == 1)
            resolution *= 2;
        GetFillStyle(fill, resolution);
        PaintTiles(dc, area, fill, printInvert);
        break;
    case BGKIND_PICTURE:
        // Drawing into a given target does not count as printing for the picture, even on a
        // printer context.
        PaintPicture(dc, area, !target && dc.IsPrinting(), printInvert);
        break;
    default: {
        // Colours and hatches are never tiled.
        const DRect whole{std::trunc(area.left), std::trunc(area.top), std::trunc(area.right),
                          std::trunc(area.bottom)};
        GetFillStyle(fill, resolution);
        // Here the print gamma goes into the two colours themselves; PaintTiles gives it to the
        // drawing context instead.
        if (dc.IsPrinting()) {
            fill.color = ApplyGamma(fill.color);
            fill.hatchColor = ApplyGamma(fill.hatchColor);
        }
        CKxFDC fdc(dc);
        fdc.SetPrintInvert(printInvert);
        fdc.SetStyles(nullptr, nullptr, &fill, m_pFillImage, nullptr);
        fdc.FillRotatedRect(whole, 0.0, Centre(whole));
        break;
    }
    }
    if (m_nFrameOn)
        PaintFrame(dc, area, target != nullptr, resolution, printInvert, labelShape);
}

void CKxBackGround::PaintIfVisible(platform::DeviceContext& dc, CKxEventDefine* ctx, int labelShape)
{
    // A hidden background is still printed.
    if (IsVisible() || dc.IsPrinting())
        Paint(dc, ctx, nullptr, labelShape);
}

void CKxBackGround::PaintPreview(platform::DeviceContext& dc, const RECT& rect, int labelShape)
{
    const int saved = dc.SaveDC();
    dc.FillSolidRect(rect, RGB(255, 255, 255));
    // A tenth is left free on each side: a 200 x 100 rectangle keeps 160 x 80 in the middle. The
    // clip below holds half-shifted tiles inside it.
    const int dx = (rect.right - rect.left) / 10;
    const int dy = (rect.bottom - rect.top) / 10;
    const RECT inner{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
    dc.IntersectClipRect(inner);
    const DRect target{static_cast<double>(inner.left), static_cast<double>(inner.top),
                       static_cast<double>(inner.right), static_cast<double>(inner.bottom)};
    Paint(dc, nullptr, &target, labelShape);
    dc.RestoreDC(saved);
}

int CKxBackGround::MakeFrameRegion(const platform::DeviceContext& dc, const DRect& area, int width,
                                   int labelShape, platform::Region& ring)
{
    // Regions are in device units, hence the conversion before any is made. Shapes 0 and 4 are
    // ellipses and 7 is a rounded rectangle whose corners measure a fifth of each side, so 500
    // wide gives 100. The 64-bit subtraction cannot overflow.
    auto shape = [&](const DRect& r, platform::Region& out) {
        RECT box = ToDeviceRect(r);
        dc.LPtoDP(&box);
        switch (labelShape) {
        case 0:
        case 4:
            out.CreateEllipticRgnIndirect(box);
            break;
        case 7:
            out.CreateRoundRectRgn(box.left, box.top, box.right, box.bottom,
                                   static_cast<int>((std::int64_t{box.right} - box.left) / 5),
                                   static_cast<int>((std::int64_t{box.bottom} - box.top) / 5));
            break;
        default:
            out.CreateRectRgnIndirect(box);
            break;
        }
    };
    platform::Region outer;
    platform::Region inner;
    shape(area, outer);
    shape(DRect{area.left + width, area.top + width, area.right - width, area.bottom - width}, inner);
    // The inner shape lies within the outer one, so XOR leaves just the band between them. The
    // region type is returned for PaintFrame to test.
    return ring.CombineRgn(outer, inner, RGN_XOR);
}

void CKxBackGround::PaintFrame(platform::DeviceContext& dc, DRect area, bool preview, int resolution,
                               int printInvert, int labelShape)
{
    int width = m_frame.width;
    // The preview takes a tenth of the width rounded up, or about a fifth for the small one: 21
    // becomes 3 or 6. A width of 1 becomes 1 or 2 and so does not vanish.
    if (preview)
        width = m_nSmallPreview ? (width + 9) / 5 : (width + 9) / 10;
    // Widened before the ring is made, so on paper both its edges lie two units further out.
    if (dc.IsPrinting())
        area = DRect{area.left - 2, area.top - 2, area.right + 2, area.bottom + 2};
    platform::Region ring;
    // A frame so wide that nothing is left inside is no ring and is not painted.
    if (MakeFrameRegion(dc, area, width, labelShape, ring) != COMPLEXREGION)
        return;
    const int saved = dc.SaveDC();
    // The fill below covers the whole area, and this clip lets only the ring through. A gradient
    // or picture therefore runs across the full area and not along each side.
    dc.SelectClipRgn(&ring);
    FILL_STYLE fill;
    GetFrameStyle(fill, resolution);
    {
        // The inner block ends the drawing context's life before RestoreDC puts back the state it
        // was using.
        CKxFDC fdc(dc);
        fdc.SetPrintInvert(printInvert);
        fdc.SetStyles(nullptr, nullptr, &fill, m_pFrameImage, nullptr);
        fdc.FillRotatedRect(area, 0.0, Centre(area));
    }
    dc.RestoreDC(saved);
}

void CKxBackGround::PaintTiles(platform::DeviceContext& dc, const DRect& area, const FILL_STYLE& fill,
                               int printInvert)
{
    const int n = TilesPerSide();
    // Adding 0.99 pushes a fractional size towards the next whole unit, against a gap at the right
    // and bottom edges. The tiles together may reach a little past the area.
    const int tileWidth = ToDeviceInt((area.right - area.left) / n + 0.99);
    const int tileHeight = ToDeviceInt((area.bottom - area.top) / n + 0.99);
    for (int row = 0; row < n; ++row) {
        // Odd rows start half a tile to the left and take one tile more. With four tiles of 100
        // from 0, such a row runs from -50 to 450 and still covers 0 to 400.
        const bool shifted = m_fill.tileShift != 0 && row % 2 == 1;
        const double y = area.top + static_cast<double>(row) * tileHeight;
        const double left = shifted ? area.left - tileWidth / 2.0 : area.left;
        const int count = shifted ? n + 1 : n;
        for (int i = 0; i < count; ++i) {
            const double x = left + static_cast<double>(i) * tileWidth;
            // The extra unit makes neighbours overlap, which hides seams between them.
            const DRect tile{x, y, x + tileWidth + 1, y + tileHeight + 1};
            CKxFDC fdc(dc);
            fdc.SetGamma(dc.IsPrinting() ? GetRenderServices().GetPrintGamma() : 1.0);
            fdc.SetPrintInvert(printInvert);
            fdc.SetStyles(nullptr, nullptr, &fill, m_pFillImage, nullptr);
            fdc.FillRotatedRect(tile, 0.0, Centre(tile));
        }
    }
}

void CKxBackGround::PaintPicture(platform::DeviceContext& dc, const DRect& area, bool printing,
                                 int printInvert)
{
    // Bitmap and effect record are chosen as a pair: the display copy goes with the applied
    // effect, the stored bitmap with m_effect. Mixing them would give colours that do not match
    // the bits.
    CDIB* dib = m_pDispDib;
    const IMAGE_EFFECT* effect = &m_appliedEffect;
    if (!dib) {
        dib = m_pFillImage ? m_pFillImage->GetDib() : nullptr;
        effect = &m_effect;
    }
    // Both sizes are divisors further down, so an empty bitmap has to stop here.
    if (!dib || dib->m_width <= 0 || dib->m_height <= 0)
        return;
    // Whole turns are removed before the cast, which also keeps it in range: 725 becomes 5 and
    // -725 becomes -5.
    const int angle = static_cast<int>(std::fmod(m_effect.cropAngle, 360.0));
    auto draw = [&](const RECT& clip, const RECT& picture) {
        // Saved and restored for each picture because clipping only ever narrows; the second tile
        // would otherwise be cut by the first one's clip.
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(clip);
        dib->DrawEx(dc, picture, effect, 0, angle, printing, true, printInvert != 0, 0, false, false);
        dc.RestoreDC(saved);
    };

    const RECT whole = ToDeviceRect(area);
    const int areaWidth = whole.right - whole.left;
    const int areaHeight = whole.bottom - whole.top;
    const bool plainCut = m_effect.clipShape == 0 && m_effect.clipWidthPct == 100 &&
                          m_effect.clipHeightPct == 100 && m_effect.clipOffsetXPct == 0 &&
                          m_effect.clipOffsetYPct == 0;
    // The other placements need an untiled picture without a cut-out. In the remaining cases the
    // tile code below draws it, with one tile when tiling is off.
    if (m_nPlacement != kPlaceTiles && !m_fill.tileOn && plainCut) {
        // A placement that fits neither height nor width keeps this rectangle and stretches the
        // picture over the area.
        RECT picture = whole;
        if (m_nPlacement == kPlaceFitHeight) {
            // For an 800 x 600 area and a 400 x 200 bitmap the width is 600 * 400 / 200 = 1200.
            // The picture starts 200 left of the area, and the clip cuts both overhanging sides.
            const int w = static_cast<int>(static_cast<long long>(areaHeight) * dib->m_width / dib->m_height);
            picture.left = whole.left + (areaWidth - w) / 2;
            picture.right = picture.left + w;
        } else if (m_nPlacement == kPlaceFitWidth) {
            // The same bitmap fitted to the width is 400 high, which leaves 100 unpainted above
            // and below.
            const int h = static_cast<int>(static_cast<long long>(areaWidth) * dib->m_height / dib->m_width);
            picture.top = whole.top + (areaHeight - h) / 2;
            picture.bottom = picture.top + h;
        }
        draw(whole, picture);
        return;
    }

    const int n = TilesPerSide();
    const int tileWidth = ToDeviceInt((area.right - area.left) / n + 0.99);
    const int tileHeight = ToDeviceInt((area.bottom - area.top) / n + 0.99);
    // A cut-out of 50 % makes the picture twice the tile, so a 200 wide tile shows half of 400.
    int width = platform::MulDiv(tileWidth, 100, m_effect.clipWidthPct);
    int height = platform::MulDiv(tileHeight, 100, m_effect.clipHeightPct);
    // Only a damaged record has a cut-out below 1 %; such a picture is not drawn.
    if (width < 1 || height < 1)
        return;
    // The shorter direction grows until the box has the bitmap's proportions, so it stays covered:
    // 400 x 300 at a ratio of 2 becomes 600 x 300.
    const double ratio = static_cast<double>(dib->m_width) / dib->m_height;
    if (static_cast<double>(width) / height <= ratio)
        width = ToDeviceInt(ratio * height);
    else
        height = ToDeviceInt(width / ratio);
    // Centred first, then moved left by a positive offset: a 200 wide tile, a 600 wide picture and
    // 10 % give -200 - 60 = -260.
    const int dx = (tileWidth - width) / 2 - platform::MulDiv(width, m_effect.clipOffsetXPct, 100);
    const int dy = (tileHeight - height) / 2 - platform::MulDiv(height, m_effect.clipOffsetYPct, 100);
    for (int row = 0; row < n; ++row) {
        const bool shifted = m_fill.tileShift != 0 && row % 2 == 1;
        const int y = whole.top + row * tileHeight;
        // The same half-tile shift as in PaintTiles, but in whole units.
        const int left = shifted ? whole.left - tileWidth / 2 : whole.left;
        const int count = shifted ? n + 1 : n;
        for (int i = 0; i < count; ++i) {
            const int x = left + i * tileWidth;
            const RECT tile{x, y, x + tileWidth, y + tileHeight};
            // The picture may be larger than its tile, so the tile is passed as the clip to
            // protect its neighbours.
            draw(tile, RECT{x + dx, y + dy, x + dx + width, y + dy + height});
        }
    }
}
