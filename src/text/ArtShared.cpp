/*
 * Turns an art-text style into GDI fonts, pens, brushes and draw records, and measures the block's
 * CP932 text. MeasureGlyphs makes the style's font, steps through the text with ReadMbcsChar and
 * stores advances, descents and extent in the block; GetGlyphSizes hands the stored advances out,
 * so measuring comes first. Both scale by m_unitsPerInch, which is 0 in a default-constructed
 * object, while the static helpers do without it.
 */
#include "text/ArtShared.h"

#include "model/PartServices.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "text/FontList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CArtShared, ArchiveObject, 0)

namespace {

constexpr int kTableEntries = 64;
constexpr std::size_t kGradientOffset = offsetof(FILL_STYLE, gradientKind);
// GetDrawStyles copies the gradient as raw bytes, so the tail of FILL_STYLE from gradientKind on
// must be exactly as long as the array in ART_STYLE.
static_assert(sizeof(FILL_STYLE) - kGradientOffset == sizeof(ART_STYLE::gradient));

std::string_view FaceOf(const ART_STYLE& style)
{
    // A name that fills all 32 bytes has no terminator, so the search stops at the array's end.
    return std::string_view(style.faceName, ::strnlen(style.faceName, sizeof style.faceName));
}

int CharactersToMeasure(const ART_TEXT_BLOCK& block)
{
    // The stored count may exceed the 64 entries of the advance and descent arrays.
    return std::min<int>(block.charCount, kTableEntries);
}

} // namespace

bool CArtShared::CreateStyleFont(platform::Font* font, const ART_STYLE* style, double angle) const
{
    if (!font || !style)
        return false;
    const std::string face(FaceOf(*style));
    BYTE charSet = DEFAULT_CHARSET;
    BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::string listed = face;
    if (const CFontList* fonts = GetPartServices().GetInstalledFonts()) {
        if (const ENUMLOGFONT* entry = fonts->Find(face)) {
            charSet = entry->elfLogFont.lfCharSet;
            pitchAndFamily = entry->elfLogFont.lfPitchAndFamily;
            listed = entry->elfLogFont.lfFaceName;
        }
    }
    // The size is in tenths of a point, 720 to the inch: 120 at 96 units per inch gives 16.
    // Passing it negated to CreateFont asks for the character height without internal leading.
    const int height = ToDeviceInt(std::round(style->size * m_unitsPerInch / 720.0));
    // GDI wants tenths of a degree, so a quarter turn of pi/2 becomes 900. The same value serves
    // as orientation, which turns the glyphs along with the baseline.
    const int escapement = RoundToInt(angle * 180.0 / std::numbers::pi * 10.0);
    return font->CreateFont(-height, 0, escapement, escapement, (style->styleBits & 1) ? FW_BOLD : FW_NORMAL,
                            (style->styleBits & 2) ? 1 : 0, (style->styleBits & 4) ? 1 : 0, 0, charSet,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, pitchAndFamily,
                            listed.c_str());
}

bool CArtShared::CreateStylePen(platform::Pen* pen, const ART_STYLE* style)
{
    if (!pen || !style || style->lineKind != 1)
        return false;
    return pen->CreatePen(static_cast<int>(PS_SOLID), style->lineWidth, style->lineColor);
}

bool CArtShared::CreateStyleBrush(platform::Brush* brush, const ART_STYLE* style)
{
    static constexpr int kHatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL,
                                       HS_FDIAGONAL,  HS_CROSS,    HS_DIAGCROSS};
    if (!brush || !style)
        return false;
    if (style->fillKind == 1)
        return brush->CreateSolidBrush(style->fillColor);
    // The bound keeps a damaged hatch kind from indexing past the table. Gradient kind 3 falls
    // through to false, as no single brush stands for it.
    if (style->fillKind == 2 && style->hatchKind < std::size(kHatches))
        return brush->CreateHatchBrush(kHatches[style->hatchKind], style->hatchColor);
    return false;
}

void CArtShared::GetDrawStyles(LINE_STYLE* line, FILL_STYLE* fill, const ART_STYLE* style, bool printing)
{
    if (!style)
        return;
    if (line) {
        line->kind = style->lineKind;
        line->width = style->lineWidth;
        line->color = style->lineColor;
    }
    if (fill) {
        fill->kind = style->fillKind;
        fill->hatchKind = style->hatchKind;
        fill->color = style->fillColor;
        fill->hatchColor = style->hatchColor;
        // The copy has to come before the angle and resolution are adjusted, or it would overwrite
        // them with the stored values.
        std::memcpy(reinterpret_cast<unsigned char*>(fill) + kGradientOffset, style->gradient,
                    sizeof style->gradient);
        fill->gradientAngle = NormalizeDegrees(-fill->gradientAngle);
        if (printing)
            fill->gradientResolution = 256;
    }
}

// A lead byte 0x82 followed by 0xA0 gives 0x82A0. The index is left on the last byte read, so the
// caller adds one to reach the next character.
UINT CArtShared::ReadMbcsChar(const ART_TEXT_BLOCK* block, int* index)
{
    if (!block || !index || *index < 0 || *index >= kTableEntries)
        return 0;
    const auto b = static_cast<unsigned char>(block->text[*index]);
    if (!platform::IsLeadByte(b) || *index + 1 >= kTableEntries)
        return b;
    ++*index;
    return b * 256u + static_cast<unsigned char>(block->text[*index]);
}

int CArtShared::CountMbcsChars(std::string_view text)
{
    int count = 0;
    // The bytes 0x41 0x82 0xA0 count as two characters: one step of 1, then one of 2.
    for (std::size_t pos = 0; pos < text.size(); pos += platform::IsLeadByte(text[pos]) ? 2 : 1)
        ++count;
    return count;
}

bool CArtShared::MeasureGlyphs(platform::DeviceContext* dc, ART_TEXT_BLOCK* block) const
{
    if (!dc || !block)
        return false;
    platform::Font font;
    if (!CreateStyleFont(&font, &block->style, 0.0))
        return false;
    const platform::Font old = dc->SelectObject(font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const MAT2 identity = IdentityMat2();
    int index = 0;
    // Both limits are needed, as double-byte characters use up the text sooner: 32 of them fill
    // its 64 bytes, and a stored count of 40 stops there. Entries beyond the last character read
    // keep their old values.
    for (int i = 0; i < CharactersToMeasure(*block) && index < kTableEntries; ++i) {
        block->descents[i] = tm.tmDescent;
        const UINT code = ReadMbcsChar(block, &index);
        GLYPHMETRICS gm{};
        const DWORD got = dc->GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &identity);
        // A glyph whose metrics cannot be had gets no width, and the measuring goes on.
        block->advances[i] = got == GDI_ERROR ? 0 : gm.gmCellIncX;
        ++index;
    }
    // Extra spacing set on the context would widen the extent, so it is zeroed for the measurement
    // and put back after it.
    const int extra = dc->SetTextCharacterExtra(0);
    SIZE extent{0, 0};
    dc->GetTextExtentPoint32(block->text, static_cast<int>(::strnlen(block->text, sizeof block->text)),
                             &extent);
    dc->SetTextCharacterExtra(extra);
    // Vertical text runs down the extent's height and its column is as wide as a line is high; the
    // run's length across would collapse its path to one character and set the column off it.
    const bool horizontal = block->direction == 1;
    block->extentX = horizontal ? extent.cx : extent.cy;
    block->extentY = horizontal ? extent.cy : extent.cx;
    // The local font must leave the context before it is destroyed at the end of the scope.
    dc->SelectObject(old);
    return true;
}

// Either output may be null; one that is given needs room for the character count, up to 64
// entries. Heights are the unrounded font height: size 100 at 96 units per inch gives 13.33, where
// the font itself is made with 13.
void CArtShared::GetGlyphSizes(double* advances, double* heights, const ART_TEXT_BLOCK* block) const
{
    if (!block)
        return;
    const double height = block->style.size * m_unitsPerInch / 720.0;
    for (int i = 0; i < CharactersToMeasure(*block); ++i) {
        if (advances)
            advances[i] = block->advances[i];
        if (heights)
            heights[i] = height;
    }
}
