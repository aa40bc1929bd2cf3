#include "text/PondrelTextParts.h"

#include "model/FontReplacement.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

using platform::ArchiveException;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CPondrelTextParts, CKxRectParts, 0)

namespace {

constexpr COLORREF kRingColor = 0x7A7A7A;
constexpr WORD kImageFill = 4;
constexpr WORD kGradationFill = 3;

// The face name as stored: up to the terminator, at most the whole field.
std::string_view FaceName(const TEXT_STYLE& style)
{
    return std::string_view(style.faceName, strnlen(style.faceName, sizeof style.faceName));
}

// Copies name into the style's face field, cut to 31 bytes without splitting a character.
void SetFaceName(TEXT_STYLE& style, std::string_view name)
{
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t next = platform::NextChar(name, end);
        if (next > kTextFaceNameSize - 1)
            break;
        end = next;
    }
    std::memset(style.faceName, 0, sizeof style.faceName);
    std::memcpy(style.faceName, name.data(), end);
}

// A face field without a terminator is cut to its whole characters.
void TerminateFaceName(TEXT_STYLE& style)
{
    if (FaceName(style).size() < sizeof style.faceName)
        return;
    const std::string whole(style.faceName, sizeof style.faceName);
    SetFaceName(style, whole);
}

bool HasImageSlot(const TEXT_FILL& fill)
{
    return fill.kind == kImageFill && fill.imageItem != 0;
}

// The item a holder takes for one fill: shared with one more use, or a deep copy with use count 1.
CKxImageItem* TakeItem(const TEXT_FILL& fill, CKxImageItem* item, bool share)
{
    if (fill.kind != kImageFill || !item)
        return nullptr;
    if (share) {
        ++item->m_useCount;
        return item;
    }
    CKxImageItem* copy = item->Clone();
    if (!copy)
        throw std::bad_alloc();
    copy->m_useCount = 1;
    return copy;
}

std::unique_ptr<CKxImageItem> LoadItem(platform::Archive& ar)
{
    std::unique_ptr<CKxImageItem> item(new (std::nothrow) CKxImageItem);
    if (!item)
        throw ArchiveException(ArchiveException::Cause::Memory, "no memory for a text part's fill image");
    item->Serialize(ar);
    item->m_useCount = 1;
    return item;
}

bool FillIsFinite(const TEXT_FILL& fill)
{
    return std::isfinite(fill.gradAngle) && std::isfinite(fill.gradOffsetX) &&
           std::isfinite(fill.gradOffsetY);
}

bool LayoutIsFinite(const TEXT_LAYOUT& layout)
{
    for (const DPoint& p : layout.deformPoints) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return std::isfinite(layout.arcCenterX) && std::isfinite(layout.arcCenterY);
}

} // namespace

CPondrelTextParts::CPondrelTextParts()
{
    m_style.ringFlags = 0;
    m_style.ringCount = 1;
    m_style.ringJoin = 0;
    m_style.ringReserved = 0;
    for (TEXT_OUTLINE_RING& ring : m_style.rings) {
        ring.width = 0;
        ring.color = kRingColor;
    }
}

CPondrelTextParts::CPondrelTextParts(const CPondrelTextParts& other, bool share)
    : CKxRectParts(other), m_dUnitsPerInch(other.m_dUnitsPerInch), m_strText(other.m_strText),
      m_style(other.m_style), m_layout(other.m_layout), m_frame(other.m_frame),
      m_bCentreOnPage(other.m_bCentreOnPage), m_bCreated(other.m_bCreated),
      m_bRefitPending(other.m_bRefitPending), m_bDeformed(other.m_bDeformed)
{
    AttachFillImages(other.m_style, other.GetFillImages(), share);
}

TextLayoutCache& CPondrelTextParts::Layout() const
{
    if (!m_pLayout)
        m_pLayout = std::make_unique<TextLayoutCache>();
    return *m_pLayout;
}

CPondrelTextParts::~CPondrelTextParts()
{
    ReleaseFillImage(kFaceImage);
    ReleaseFillImage(kShadowImage);
}

void CPondrelTextParts::SyncImageSlots()
{
    m_style.faceFill.imageItem = m_pFaceImage ? 1 : 0;
    m_style.shadowFill.imageItem = m_pShadowImage ? 1 : 0;
}

void CPondrelTextParts::ReleaseFillImage(int which)
{
    CKxImageItem*& item = which == kFaceImage ? m_pFaceImage : m_pShadowImage;
    if (!item)
        return;
    CKxImageItem::Release(item);
    MarkFillImagesChanged();
    SyncImageSlots();
}

void CPondrelTextParts::AttachFillImages(const TEXT_STYLE& style, const TextFillImages& images, bool share)
{
    CKxImageItem* face = TakeItem(style.faceFill, images.face, share);
    CKxImageItem* shadow = nullptr;
    try {
        shadow = TakeItem(style.shadowFill, images.shadow, share);
    } catch (...) {
        CKxImageItem::Release(face);
        throw;
    }
    m_pFaceImage = face;
    m_pShadowImage = shadow;
    MarkFillImagesChanged();
    SyncImageSlots();
}

bool CPondrelTextParts::SetCharStyle(const TEXT_STYLE& style, const TextFillImages& images)
{
    // The copies are made before anything is let go of, so a failure leaves the part as it was.
    CKxImageItem* face = nullptr;
    CKxImageItem* shadow = nullptr;
    try {
        face = TakeItem(style.faceFill, images.face, false);
        shadow = TakeItem(style.shadowFill, images.shadow, false);
    } catch (const std::bad_alloc&) {
        CKxImageItem::Release(face);
        return false;
    }
    ReleaseFillImage(kFaceImage);
    ReleaseFillImage(kShadowImage);
    m_style = style;
    m_pFaceImage = face;
    m_pShadowImage = shadow;
    MarkFillImagesChanged();
    SyncImageSlots();
    return true;
}

int CPondrelTextParts::UpdateDeformFlag()
{
    const int mode = m_layout.textMode;
    m_bDeformed = mode == 2 || mode == 3 ? 1 : 0;
    return mode;
}

void CPondrelTextParts::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // The records are written raw; the loader refuses what these find.
        if (!LayoutIsFinite(m_layout) || !FillIsFinite(m_style.faceFill) || !FillIsFinite(m_style.shadowFill))
            throw ArchiveException(ArchiveException::Cause::NotFinite,
                                   "a text part holds a number that is not finite");
        CKxRectParts::Serialize(ar);
        ar.WriteDouble(m_dUnitsPerInch);
        ar.WriteString(m_strText);
        TEXT_STYLE stored = m_style;
        // The slots say whether an item follows; they never carry anything else.
        stored.faceFill.imageItem = stored.faceFill.kind == kImageFill && m_pFaceImage ? 1 : 0;
        stored.shadowFill.imageItem = stored.shadowFill.kind == kImageFill && m_pShadowImage ? 1 : 0;
        ar.Write(&stored, sizeof stored);
        ar.Write(&m_layout, sizeof m_layout);
        ar.Write(&m_frame, sizeof m_frame);
        if (stored.faceFill.imageItem)
            m_pFaceImage->Serialize(ar);
        if (stored.shadowFill.imageItem)
            m_pShadowImage->Serialize(ar);
        ar.WriteDword(static_cast<DWORD>(m_bCentreOnPage));
        return;
    }

    // Everything is read into locals and taken over only once the whole record has been read.
    CKxRectParts::Serialize(ar);
    const double unitsPerInch = ar.ReadDouble();
    std::string text = ar.ReadString();
    TEXT_STYLE style;
    TEXT_LAYOUT layout;
    TEXT_FRAME frame;
    ar.ReadExact(&style, sizeof style);
    ar.ReadExact(&layout, sizeof layout);
    ar.ReadExact(&frame, sizeof frame);
    std::unique_ptr<CKxImageItem> face;
    std::unique_ptr<CKxImageItem> shadow;
    if (HasImageSlot(style.faceFill))
        face = LoadItem(ar);
    if (HasImageSlot(style.shadowFill))
        shadow = LoadItem(ar);
    const DWORD centreOnPage = ar.ReadDword();

    const DPoint* corners = GetStoredPoints();
    const bool finite =
        std::isfinite(unitsPerInch) && std::isfinite(m_dAngle) && std::isfinite(corners[0].x) &&
        std::isfinite(corners[0].y) && std::isfinite(corners[1].x) && std::isfinite(corners[1].y) &&
        LayoutIsFinite(layout) && FillIsFinite(style.faceFill) && FillIsFinite(style.shadowFill);
    if (!finite)
        throw ArchiveException(ArchiveException::Cause::BadFormat,
                               "a text part holds a number that is not finite");

    TerminateFaceName(style);
    ReleaseFillImage(kFaceImage);
    ReleaseFillImage(kShadowImage);
    m_dUnitsPerInch = unitsPerInch;
    m_strText = std::move(text);
    m_style = style;
    m_layout = layout;
    m_frame = frame;
    m_pFaceImage = face.release();
    m_pShadowImage = shadow.release();
    MarkFillImagesChanged();
    SyncImageSlots();
    m_bCentreOnPage = static_cast<int>(centreOnPage);
    m_bCreated = 1;
    m_bRefitPending = 0;
    UpdateDeformFlag();
}

std::unique_ptr<CKxParts> CPondrelTextParts::Clone(bool share) const
{
    try {
        return std::unique_ptr<CKxParts>(new CPondrelTextParts(*this, share));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CPondrelTextParts::GetAttribute(int kind, void* data, int)
{
    if (!data)
        return false;
    switch (kind) {
    case KXATTR_TEXT_FACE:
        static_cast<FaceNameList*>(data)->emplace_back(FaceName(m_style));
        return true;
    case KXATTR_TEXT_SIZE:
        *static_cast<double*>(data) = m_style.size;
        return true;
    case KXATTR_TEXT_FLAGS: {
        int* flags = static_cast<int*>(data);
        flags[0] = m_style.decoration & 1;
        flags[1] = m_style.decoration & 2;
        flags[2] = m_style.decoration & 4;
        flags[3] = m_style.shadowOn ? 1 : 0;
        return true;
    }
    case KXATTR_TEXT_COLOR:
        *static_cast<int*>(data) = static_cast<int>(m_style.faceFill.color);
        return true;
    case KXATTR_TEXT_ALIGNMENT:
        *static_cast<int*>(data) = m_frame.alignment;
        return true;
    case KXATTR_TEXT_VERTICAL:
        *static_cast<int*>(data) = IsVertical() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool CPondrelTextParts::SetAttribute(int kind, const void* data, const void* extra)
{
    if (!data)
        return false;
    auto* dc = const_cast<platform::DeviceContext*>(static_cast<const platform::DeviceContext*>(extra));
    switch (kind) {
    case KXATTR_TEXT_FACE:
        if (dc) {
            SetFaceName(m_style, static_cast<const char*>(data));
            if (m_frame.autoSize && m_layout.textMode == 0)
                FitFrameToText(*dc);
            return true;
        }
        for (const FontReplacement& entry : *static_cast<const FontReplacementList*>(data)) {
            if (entry.oldName == FaceName(m_style)) {
                SetFaceName(m_style, entry.newName);
                break;
            }
        }
        return true;
    case KXATTR_TEXT_SIZE:
        m_style.size = *static_cast<const WORD*>(data);
        if (m_frame.autoSize && m_layout.textMode != 1) {
            if (dc)
                FitFrameToText(*dc);
            else
                FitFrameOnContext(nullptr);
        }
        return true;
    case KXATTR_TEXT_FLAGS: {
        const int* value = static_cast<const int*>(data);
        const int* mask = static_cast<const int*>(extra);
        for (int i = 0; i < 3; ++i) {
            if (mask && !mask[i])
                continue;
            const WORD bit = static_cast<WORD>(1 << i);
            m_style.decoration =
                static_cast<WORD>(value[i] ? m_style.decoration | bit : m_style.decoration & ~bit);
        }
        if (!mask || mask[3]) {
            m_style.shadowOn = value[3] ? 1 : 0;
            if (value[3]) {
                m_style.shadowOffsetX = 7;
                m_style.shadowOffsetY = 7;
            }
        }
        return true;
    }
    case KXATTR_TEXT_COLOR: {
        const COLORREF color = static_cast<COLORREF>(*static_cast<const int*>(data));
        TEXT_FILL& fill = m_style.faceFill;
        if (fill.kind != kGradationFill) {
            fill.color = color;
            return true;
        }
        const int stops = UsableStopCount(fill);
        for (int i = 0; i < stops; ++i) {
            if (fill.gradColorPos[i] == 0) {
                fill.gradColorTbl[i] = color;
                break;
            }
        }
        return true;
    }
    case KXATTR_TEXT_ALIGNMENT:
        m_frame.alignment = *static_cast<const int*>(data);
        return true;
    case KXATTR_TEXT_VERTICAL: {
        const int direction = *static_cast<const int*>(data) ? 0 : 1;
        if (direction != m_frame.direction) {
            m_frame.direction = direction;
            SwapBoxForWritingMode(true);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CPondrelTextParts::IsExclusiveSelection() const
{
    return m_bCentreOnPage && m_layout.textMode == 1;
}

int CPondrelTextParts::UsableStopCount(const TEXT_FILL& fill)
{
    return std::min<int>(fill.gradColorNum, 8);
}

int CPondrelTextParts::UsableRingCount(const TEXT_STYLE& style)
{
    return std::min<int>(style.ringCount, kTextOutlineRingCount);
}

COLORREF CPondrelTextParts::FindStopColour(int position, const TEXT_FILL& fill)
{
    const int stops = UsableStopCount(fill);
    for (int i = 0; i < stops; ++i) {
        if (fill.gradColorPos[i] == position)
            return fill.gradColorTbl[i];
    }
    return static_cast<COLORREF>(-1);
}
