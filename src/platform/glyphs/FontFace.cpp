/*
 * Opens one font file with both FreeType and HarfBuzz and answers glyph indices, vertical forms,
 * metrics and outlines in font units. Open builds the handles and reads the metrics once; after
 * that GlyphIndex and VisitOutline work on the FT_Face under the face's own mutex, while
 * VerticalGlyph shapes with the HarfBuzz font. LoadOutline is VisitOutline with a copying
 * callback. A second, global mutex covers opening and closing faces, which touch the one shared
 * FreeType library.
 */
#include "platform/glyphs/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace platform::glyphs {
namespace {

// Atomic because faces count under their own separate mutexes.
std::atomic<long> g_freeTypeCalls{0};

// FreeType's library is not thread-safe for face creation; one library, one lock.
std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

FT_Library Library()
{
    // Started once, on the first Open; a failed start is remembered as null, and Open then answers
    // null.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return static_cast<FT_Library>(nullptr);
        return lib;
    }();
    return library;
}

FaceMetrics ReadMetrics(FT_Face face)
{
    FaceMetrics m;
    m.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    m.ascent = face->ascender;
    m.descent = -face->descender;
    // The descender is negative, so height 1200, ascender 900 and descender -250 leave a gap of
    // 50.
    m.lineGap = std::max(0, face->height - face->ascender + face->descender);
    m.maxAdvance = face->max_advance_width;
    m.underlinePosition = face->underline_position;
    m.underlineThickness = std::max<int>(1, face->underline_thickness);
    m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    m.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    m.averageWidth = m.unitsPerEm / 2;
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            m.ascent = os2->usWinAscent;
            m.descent = os2->usWinDescent;
            const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
            const int hheaGap = hhea ? hhea->Line_Gap : 0;
            // The line gap is what the hhea line has over the Windows cell: 900 + 250 + 100
            // against 950 + 250 leaves 50. A smaller hhea line gives 0.
            const int extra =
                hhea ? (hhea->Ascender - hhea->Descender + hheaGap) - (os2->usWinAscent + os2->usWinDescent)
                     : 0;
            m.lineGap = std::max(0, extra);
        }
        if (os2->xAvgCharWidth > 0)
            m.averageWidth = os2->xAvgCharWidth;
        if (os2->usWeightClass > 0)
            m.weight = os2->usWeightClass;
    }
    // Realising a font divides by ascent + descent, so the sum must be positive. Taking the
    // descent as the remainder makes the two add up to the em exactly: 880 and 120 for 1000.
    if (m.ascent + m.descent <= 0) {
        m.ascent = m.unitsPerEm * 88 / 100;
        m.descent = m.unitsPerEm - m.ascent;
    }
    const char* format = FT_Get_Font_Format(face);
    m.cubic = format && (std::string(format) == "CFF" || std::string(format) == "Type 1");
    return m;
}

} // namespace

long FreeTypeCallCount()
{
    return g_freeTypeCalls.load();
}

struct FontFace::Handles
{
    FT_Face face = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    // Guards the FT_Face, whose single glyph slot each load overwrites.
    mutable std::mutex mutex;

    ~Handles()
    {
        if (hbFont)
            hb_font_destroy(hbFont);
        if (hbFace)
            hb_face_destroy(hbFace);
        if (face) {
            std::lock_guard lock(LibraryMutex());
            FT_Done_Face(face);
        }
    }
};

std::shared_ptr<FontFace> FontFace::Open(const std::string& file, int index)
{
    // Declared outside the locked block: the destructor of Handles takes LibraryMutex itself, so
    // on an early return it must run after the lock is released.
    auto handles = std::make_unique<Handles>();
    {
        std::lock_guard lock(LibraryMutex());
        FT_Library library = Library();
        if (!library || FT_New_Face(library, file.c_str(), index, &handles->face) != 0)
            return nullptr;
    }
    if (!FT_IS_SCALABLE(handles->face))
        return nullptr;
    FT_Select_Charmap(handles->face, FT_ENCODING_UNICODE);
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    handles->hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // The HarfBuzz face keeps its own reference to the blob.
    hb_blob_destroy(blob);
    handles->hbFont = hb_font_create(handles->hbFace);
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<FontFace> face(new FontFace());
    face->m_metrics = ReadMetrics(handles->face);
    face->m_handles = std::move(handles);
    face->m_file = file;
    face->m_index = index;
    return face;
}

// Defaulted here because unique_ptr needs the complete Handles to delete it.
FontFace::~FontFace() = default;

unsigned FontFace::GlyphIndex(char32_t character) const
{
    std::lock_guard lock(m_handles->mutex);
    ++g_freeTypeCalls;
    return FT_Get_Char_Index(m_handles->face, character);
}

unsigned FontFace::VerticalGlyph(char32_t character) const
{
    hb_buffer_t* buffer = hb_buffer_create();
    const uint32_t text[1] = {static_cast<uint32_t>(character)};
    hb_buffer_add_utf32(buffer, text, 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    // Fills in only what is still unset, here script and language; the direction set above stays.
    hb_buffer_guess_segment_properties(buffer);
    hb_feature_t features[2];
    hb_feature_from_string("vert", -1, &features[0]);
    hb_feature_from_string("vrt2", -1, &features[1]);
    hb_shape(m_handles->hbFont, buffer, features, 2);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    // After shaping, codepoint holds a glyph index, not a character. The fallback locks the face's
    // mutex itself, so this method must not hold it.
    const unsigned glyph = count == 1 ? info[0].codepoint : GlyphIndex(character);
    hb_buffer_destroy(buffer);
    return glyph;
}

bool FontFace::VisitOutline(unsigned glyph, double strength,
                            const std::function<void(const OutlineView&)>& use) const
{
    static_assert(sizeof(OutlineView::Point) == sizeof(FT_Vector));
    // Held until use returns, since the view points into the glyph slot. The mutex is not
    // recursive, so use must not call GlyphIndex or VisitOutline on the same face.
    std::lock_guard lock(m_handles->mutex);
    FT_Face face = m_handles->face;
    ++g_freeTypeCalls;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline& outline = slot->outline;
    if (strength > 0 && outline.n_points > 0) {
        ++g_freeTypeCalls;
        // Changes the slot's outline in place, by whole font units: 85.33 becomes 85, while the
        // advances below grow by the unrounded strength.
        FT_Outline_Embolden(&outline, static_cast<FT_Pos>(std::lround(strength)));
    }
    OutlineView view;
    view.points = reinterpret_cast<const OutlineView::Point*>(outline.points);
    view.tags = outline.tags;
    view.pointCount = outline.n_points;
    view.contourEnds = outline.contours;
    view.contourCount = outline.n_contours;
    view.advance = double(slot->metrics.horiAdvance) + (strength > 0 ? strength : 0);
    // A face without vertical metrics advances by one em.
    view.verticalAdvance = FT_HAS_VERTICAL(face) ? double(slot->metrics.vertAdvance) : m_metrics.unitsPerEm;
    if (strength > 0)
        view.verticalAdvance += strength;
    use(view);
    return true;
}

bool FontFace::LoadOutline(unsigned glyph, double strength, UnitOutline& out) const
{
    return VisitOutline(glyph, strength, [&out](const OutlineView& view) {
        // Clearing keeps the capacity, so an out reused for many glyphs seldom allocates. When
        // loading fails, out is left as it was.
        out.points.clear();
        out.points.reserve(static_cast<std::size_t>(view.pointCount));
        for (int i = 0; i < view.pointCount; ++i)
            out.points.push_back({double(view.points[i].x), double(view.points[i].y), view.TagAt(i)});
        out.contourEnds.assign(view.contourEnds, view.contourEnds + view.contourCount);
        out.advance = view.advance;
        out.verticalAdvance = view.verticalAdvance;
    });
}

} // namespace platform::glyphs
