/*
 * Keeps a text part's block in step with the engine that lays it out. m_block is the part's own
 * copy, and m_mode decides whether the path or the deform engine receives it. An edit changes the
 * block's style, measures the glyphs, hands the block to the engine and then fits the box to the
 * engine's extent. Storing runs the other way round: the engine serializes the text, and after
 * loading the block is taken from it.
 */
#include "text/KxArtTextParts.h"

#include "model/FontReplacement.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "text/ArtShared.h"
#include "text/TextDeviceContext.h"

#include <cstring>
#include <string>
#include <string_view>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxArtTextParts, CKxRectParts, 0)

namespace {

constexpr int kFace = 1;
constexpr int kSize = 2;
constexpr int kStyleBits = 3;
constexpr int kColor = 4;
constexpr BYTE kBold = 1;
constexpr BYTE kItalic = 2;

template <typename T> T Value(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The length is bounded by the field, so a name that fills it without a NUL is still read within
// its limits.
std::string_view FaceOf(const ART_STYLE& style)
{
    return std::string_view(style.faceName, ::strnlen(style.faceName, sizeof style.faceName));
}

// Names that do not fit the field with its NUL are refused whole: a cut name names no installed face.
bool FitsFace(std::string_view name)
{
    return name.size() < sizeof(ART_STYLE::faceName);
}

// The name must have passed FitsFace. Clearing the whole field first supplies the NUL and removes
// the tail of a longer old name.
void SetFace(ART_STYLE& style, std::string_view name)
{
    std::memset(style.faceName, 0, sizeof style.faceName);
    std::memcpy(style.faceName, name.data(), name.size());
}

// The cast is unchecked, so the part passed in must really be a CKxArtTextParts.
bool ApplyTextAttributeOf(CKxParts& part, platform::DeviceContext* dc, int kind, const void* value,
                          const void* mask)
{
    return static_cast<CKxArtTextParts&>(part).ApplyTextAttribute(dc, kind, value, mask);
}

// Text bar changes reach the part with a device context of the view.
const bool g_registered = [] {
    CKxPartsContainer::RegisterTextAttributeClass("CKxArtTextParts", &ApplyTextAttributeOf, true);
    return true;
}();

} // namespace

CKxArtTextParts::CKxArtTextParts()
{
    (void)g_registered;
}

// Only the engine the mode selects is copied; the other one starts out default, as does the layout
// counter.
CKxArtTextParts::CKxArtTextParts(const CKxArtTextParts& other)
    : CKxRectParts(other), m_mode(other.m_mode), m_unitsPerInch(other.m_unitsPerInch), m_block(other.m_block),
      m_dragFlags(other.m_dragFlags)
{
    if (IsPathMode())
        m_path.CopyFrom(other.m_path);
    else
        m_deform.CopyFrom(&other.m_deform);
    PushBlock();
}

CKxArtTextParts::~CKxArtTextParts() = default;

std::unique_ptr<CKxParts> CKxArtTextParts::Clone(bool) const
{
    return std::make_unique<CKxArtTextParts>(*this);
}

DPoint CKxArtTextParts::GetDisplayExtent() const
{
    return IsPathMode() ? m_path.DisplayExtent() : m_deform.DisplayExtent();
}

void CKxArtTextParts::PushBlock()
{
    if (IsPathMode())
        m_path.ReplaceBlock(m_block);
    else
        m_deform.ReplaceBlock(m_block);
}

// The counter rises even when measuring fails, but the engine receives the block only after a
// success.
void CKxArtTextParts::Relayout(platform::DeviceContext* dc)
{
    ++m_layouts;
    if (CArtShared(m_unitsPerInch).MeasureGlyphs(dc, &m_block))
        PushBlock();
}

void CKxArtTextParts::SetupEngine(platform::DeviceContext* dc)
{
    if (IsPathMode())
        m_path.Setup(dc, &m_block, m_unitsPerInch);
    else
        m_deform.SetBlockAndScale(dc, &m_block, m_unitsPerInch);
}

void CKxArtTextParts::UpdateEngine(platform::DeviceContext* dc)
{
    if (IsPathMode())
        m_path.Update(dc, &m_block);
    else
        m_deform.SetBlock(dc, &m_block);
}

// The first corner stays and the second follows the engine's extent: from (10, 20) an extent of
// 200 by 50 gives (210, 70). The rotated points derive from these corners and so are recalculated
// last.
void CKxArtTextParts::FitBox()
{
    if (m_nPoints < 2)
        return;
    const DPoint extent = GetDisplayExtent();
    m_pPoints[1] = DPoint{m_pPoints[0].x + extent.x, m_pPoints[0].y + extent.y};
    RecalcRotated();
}

void CKxArtTextParts::FitBoxToText()
{
    FitBox();
}

// The mode comes before the engine's data because it decides which engine reads the rest. The
// block has no record of its own here.
void CKxArtTextParts::Serialize(platform::Archive& ar)
{
    CKxRectParts::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(m_mode);
        ar.WriteDouble(m_unitsPerInch);
    } else {
        m_mode = ar.ReadByte();
        m_unitsPerInch = ar.ReadDouble();
        platform::RequireFinite({m_unitsPerInch});
    }
    if (IsPathMode()) {
        m_path.Serialize(ar);
        m_block = m_path.Block();
    } else {
        m_deform.Serialize(ar);
        m_block = m_deform.Block();
    }
}

bool CKxArtTextParts::GetAttribute(int kind, void* data, int)
{
    if (!data)
        return false;
    switch (kind) {
    case kFace:
        static_cast<FaceNameList*>(data)->emplace_back(FaceOf(m_block.style));
        return true;
    case kSize:
        *static_cast<double*>(data) = m_block.style.size;
        return true;
    // The caller must provide room for four int32 values. Bold is reported as 1 and italic as 2 in
    // its own slot, so both together give {1, 2, 0, 0}.
    case kStyleBits: {
        auto* out = static_cast<std::int32_t*>(data);
        out[0] = (m_block.style.styleBits & kBold) ? 1 : 0;
        out[1] = (m_block.style.styleBits & kItalic) ? 2 : 0;
        out[2] = 0;
        out[3] = 0;
        return true;
    }
    case kColor:
        *static_cast<COLORREF*>(data) = m_block.style.fillColor;
        return true;
    default:
        return false;
    }
}

bool CKxArtTextParts::SetAttribute(int kind, const void* data, const void*)
{
    if (kind != KXATTR_FACENAMES)
        return false;
    if (!data)
        return true;
    const auto& pairs = *static_cast<const FontReplacementList*>(data);
    const std::string_view face = FaceOf(m_block.style);
    // The first pair whose old name matches decides and the rest are ignored, so replacements do
    // not chain: with A to B followed by B to C, a part in A ends in B.
    for (const FontReplacement& pair : pairs) {
        if (pair.oldName != face)
            continue;
        if (pair.newName == face)
            return true;
        if (!FitsFace(pair.newName))
            return false;
        SetFace(m_block.style, pair.newName);
        platform::DeviceContext dc = textdc::CreateDisplayDC();
        Relayout(&dc);
        return true;
    }
    return true;
}

// A face, size or colour equal to the current one returns true before any measuring. Real changes
// to face or size, and style requests, leave the switch for the shared layout steps at the end.
bool CKxArtTextParts::ApplyTextAttribute(platform::DeviceContext* dc, int kind, const void* value,
                                         const void* mask)
{
    if (!value)
        return false;
    ART_STYLE& style = m_block.style;
    switch (kind) {
    case kFace: {
        const std::string_view name(static_cast<const char*>(value));
        if (!FitsFace(name))
            return false;
        if (name == FaceOf(style))
            return true;
        SetFace(style, name);
        break;
    }
    case kSize: {
        const WORD size = Value<WORD>(value);
        if (size == style.size)
            return true;
        style.size = size;
        break;
    }
    case kStyleBits: {
        const auto* on = static_cast<const std::int32_t*>(value);
        const auto* given = static_cast<const std::int32_t*>(mask);
        const BYTE bits[2] = {kBold, kItalic};
        // The mask says which bits are being set: mask {1, 0} with values {0, 1} clears bold and
        // leaves italic alone. Without a mask neither bit changes.
        for (int i = 0; i < 2 && given; ++i) {
            if (!given[i])
                continue;
            style.styleBits = on[i] ? BYTE(style.styleBits | bits[i]) : BYTE(style.styleBits & ~bits[i]);
        }
        break;
    }
    // A fill colour does not alter glyph sizes, so the block is pushed without measuring or
    // refitting.
    case kColor: {
        const COLORREF color = Value<COLORREF>(value);
        if (color != style.fillColor) {
            style.fillColor = color;
            PushBlock();
        }
        return true;
    }
    default:
        return false;
    }
    // The order matters: the engine needs the newly measured glyphs, and FitBox reads the extent
    // the engine has after its update.
    Relayout(dc);
    UpdateEngine(dc);
    FitBox();
    return true;
}
