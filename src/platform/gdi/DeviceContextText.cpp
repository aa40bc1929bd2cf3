// Fonts and text output of DeviceContext.
#include "platform/gdi/DeviceContext.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DcState.h"
#include "platform/gdi/GlyphPlacement.h"
#include "platform/gdi/TextFiller.h"
#include "platform/glyphs/FontCache.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Returns the font realised for the current mapping, reusing the memo while the logical font, both
// scales and the cache generation are unchanged. Anything new that affects realisation has to join
// this comparison, or stale fonts will be returned.
std::shared_ptr<glyphs::RealisedFont> CurrentFont(DcState& st)
{
    using raster::AxisScale;
    const Mapping& m = st.attr.mapping;
    const double sx = AxisScale(m.viewportExt.cx, m.windowExt.cx);
    const double sy = AxisScale(m.viewportExt.cy, m.windowExt.cy);
    // Read before realising: if the generation moves on meanwhile, the memo holds the older number
    // and the next call realises again.
    const long generation = glyphs::GlyphCacheGeneration();
    DcState::RealisedMemo& memo = st.realised;
    if (memo.font && memo.logical == st.attr.font && memo.scaleX == sx && memo.scaleY == sy &&
        memo.generation == generation)
        return memo.font;
    memo.font = glyphs::RealiseFont(st.attr.font.LogFont(), st.attr.font.HeightInPixels(), sx, sy);
    // A failed realisation is stored as a null font, which the test above never accepts, so the
    // next call tries again.
    memo = {memo.font, st.attr.font, sx, sy, generation};
    return memo.font;
}

// A null matrix counts as not being the identity, so GetGlyphOutline refuses it.
bool IsIdentity(const MAT2* m)
{
    if (!m)
        return false;
    const MAT2 id = IdentityMat2();
    return std::memcmp(m, &id, sizeof id) == 0;
}

// Walks a CP932 text: code and byte length of each character.
template <typename F> void ForEachCode(std::string_view text, F&& f)
{
    // Steps by whole characters, so a trail byte is never taken for a character of its own.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        const UINT code = n == 2 ? lead * 256u + static_cast<unsigned char>(text[i + 1]) : lead;
        f(code);
        i += n;
    }
}

} // namespace

bool DeviceContext::CreateDC(std::string_view driver)
{
    if (driver != "DISPLAY")
        return false;
    // Sets up the context first; the screen values below only override its capabilities.
    CreateCompatibleDC(nullptr);
    // QScreen data needs a running QGuiApplication. Without one the call still succeeds and the
    // capabilities stay as they were set up.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The minimum of 1 protects the divisions by dpi below.
        const int dpiX = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX())));
        const int dpiY = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
        const QSize size = screen->size();
        SetDeviceCaps(HORZRES, size.width());
        SetDeviceCaps(VERTRES, size.height());
        SetDeviceCaps(LOGPIXELSX, dpiX);
        SetDeviceCaps(LOGPIXELSY, dpiY);
        // Pixels to millimetres, at 25.4 mm per inch: 1920 pixels at 96 dpi give 508 mm.
        SetDeviceCaps(HORZSIZE, static_cast<int>(std::lround(size.width() * 25.4 / dpiX)));
        SetDeviceCaps(VERTSIZE, static_cast<int>(std::lround(size.height() * 25.4 / dpiY)));
    }
    return true;
}

Font DeviceContext::SelectObject(const Font& font)
{
    // A null font changes nothing and a null font comes back, so the result cannot be used to
    // restore the earlier selection in that case.
    if (font.IsNull())
        return Font();
    return std::exchange(m_dc->attr.font, font);
}

Font DeviceContext::GetCurrentFont() const
{
    return m_dc->attr.font;
}

// Converts the font's device metrics to logical units in a local copy, so the caller's structure
// is left untouched on failure.
bool DeviceContext::GetTextMetrics(TEXTMETRIC* metrics) const
{
    const auto font = CurrentFont(*m_dc);
    if (!metrics || !font)
        return false;
    TEXTMETRIC tm = font->DeviceMetrics();
    // The other component is zero, so each value is converted along its own axis only.
    auto vertical = [this](LONG& v) {
        SIZE s{0, v};
        DPtoLP(&s);
        v = s.cy;
    };
    auto horizontal = [this](LONG& v) {
        SIZE s{v, 0};
        DPtoLP(&s);
        v = s.cx;
    };
    vertical(tm.tmAscent);
    vertical(tm.tmDescent);
    // Summed after conversion, not converted itself, so that rounding cannot make the height
    // differ from ascent plus descent.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    vertical(tm.tmInternalLeading);
    vertical(tm.tmExternalLeading);
    horizontal(tm.tmAveCharWidth);
    horizontal(tm.tmMaxCharWidth);
    tm.tmDigitizedAspectX = GetDeviceCaps(LOGPIXELSX);
    tm.tmDigitizedAspectY = GetDeviceCaps(LOGPIXELSY);
    *metrics = tm;
    return true;
}

DWORD DeviceContext::GetGlyphOutline(UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                                     void* buffer, const MAT2* matrix) const
{
    // Only untransformed metrics and native outlines are served; other formats or matrices fail
    // before a glyph is looked up.
    if (!IsIdentity(matrix) || (format != GGO_METRICS && format != GGO_NATIVE))
        return GDI_ERROR;
    const auto glyph = CachedGlyph(character);
    if (!glyph)
        return GDI_ERROR;
    // Filled before the buffer is examined, so the metrics are valid even when the call then fails
    // for lack of room.
    if (metrics)
        *metrics = glyph->metrics;
    const auto size = static_cast<DWORD>(glyph->native.size());
    // Size query: with no buffer or a zero size the caller learns how many bytes to allocate. A
    // glyph without outline data returns 0, which is not an error.
    if (format == GGO_METRICS || !buffer || bufferSize == 0 || size == 0)
        return size;
    // Outlines are never copied in part: 120 bytes into a buffer of 100 fails and leaves the
    // buffer alone.
    if (bufferSize < size)
        return GDI_ERROR;
    std::memcpy(buffer, glyph->native.data(), size);
    return size;
}

// Folds a missing font and a glyph that is not ok into one null result, so callers need a single
// test.
std::shared_ptr<const glyphs::GlyphData> DeviceContext::CachedGlyph(UINT character) const
{
    const auto font = CurrentFont(*m_dc);
    if (!font)
        return nullptr;
    auto glyph = font->Glyph(character);
    return glyph->ok ? glyph : nullptr;
}

bool DeviceContext::TextOut(int x, int y, const char* text, int count)
{
    // The text needs no terminator because count sets its length; a count of 0 is accepted and
    // passes on an empty view.
    if (!text || count < 0)
        return false;
    return TextOut(x, y, std::string_view(text, static_cast<std::size_t>(count)));
}

// Treats x and y as the top left of the text whatever the alignment flags say; ExtTextRun is the
// method that honours them.
bool DeviceContext::TextOut(int x, int y, std::string_view text)
{
    DcState& st = *m_dc;
    const auto font = CurrentFont(st);
    if (!font)
        return false;
    const double cosE = std::cos(font->Escapement());
    const double sinE = std::sin(font->Escapement());
    const TEXTMETRIC& tm = font->DeviceMetrics();
    const QPointF reference = st.LogicalToDevice().map(QPointF(x, y));
    // Moves one ascent from the top of the text to the baseline, at right angles to the writing
    // direction. Without escapement, a reference y of 50 and an ascent of 12 put the baseline at
    // 62.
    const QPointF baseline(reference.x() + tm.tmAscent * sinE, reference.y() + tm.tmAscent * cosE);
    SIZE extra{st.attr.textCharacterExtra, 0};
    // Character extra is stored in logical units but is added to device advances, so it is
    // converted first.
    LPtoDP(&extra);

    std::vector<UINT> codes;
    std::vector<double> advances;
    double pen = 0;
    ForEachCode(text, [&](UINT code) {
        codes.push_back(code);
        advances.push_back(font->Glyph(code)->advance + extra.cx);
        pen += advances.back();
    });
    const std::vector<QPolygonF> glyphs = raster::PlaceGlyphs(*font, codes, advances, baseline, cosE, sinE);

    // With a path open the outlines are stored as closed figures, and neither logging nor painting
    // takes place.
    if (st.pathOpen) {
        for (const QPolygonF& p : glyphs)
            st.path.push_back(PathFigure{p, true});
        st.pathNewFigure = true;
        return true;
    }
    if (st.recording) {
        const LOGFONT& lf = st.attr.font.LogFont();
        char line[320];
        // The view may lack a terminator, so the precision bounds the read to at most 64 bytes;
        // snprintf cuts the whole line to the buffer. The height is the realised font's, while
        // width, escapement and weight are the requested ones.
        std::snprintf(
            line, sizeof line,
            "TextOut %d,%d %zu bytes height=%d text=%02x%02x%02x%s width=%d esc=%d weight=%d extra=%d "
            "face=%s str=%.*s",
            x, y, text.size(), static_cast<int>(font->LogFont().lfHeight), GetRValue(st.attr.textColor),
            GetGValue(st.attr.textColor), GetBValue(st.attr.textColor),
            st.attr.bkMode == OPAQUE ? " opaque" : "", static_cast<int>(lf.lfWidth),
            static_cast<int>(lf.lfEscapement), static_cast<int>(lf.lfWeight), st.attr.textCharacterExtra,
            lf.lfFaceName, static_cast<int>(std::min<std::size_t>(text.size(), 64)), text.data());
        st.Log(line);
    }

    TextFiller filler(*this, st);
    const DcAttributes& kept = filler.Kept();
    // Painted in this order so that the glyphs and underline end up on top of the background.
    if (kept.bkMode == OPAQUE && pen > 0)
        filler.Fill({raster::TextBand(baseline, cosE, sinE, 0, pen, tm.tmAscent, -tm.tmDescent)},
                    kept.bkColor);
    if (!glyphs.empty())
        filler.Fill(glyphs, kept.textColor);
    if (font->LogFont().lfUnderline && pen > 0)
        filler.Fill({raster::TextBand(baseline, cosE, sinE, 0, pen, font->UnderlineTop(),
                                      font->UnderlineTop() - font->UnderlineThickness())},
                    kept.textColor);
    return true;
}

bool DeviceContext::GetTextExtentPoint32(const char* text, int count, SIZE* size) const
{
    // Null text is accepted only together with a count of 0.
    if (!size || count < 0 || (!text && count > 0))
        return false;
    const auto font = CurrentFont(*m_dc);
    if (!font)
        return false;
    // Advances are summed in device units and converted once, so rounding does not build up with
    // each character.
    long total = 0;
    int characters = 0;
    ForEachCode(std::string_view(text ? text : "", static_cast<std::size_t>(count)), [&](UINT code) {
        total += font->Glyph(code)->advance;
        ++characters;
    });
    SIZE extent{static_cast<LONG>(std::clamp<long>(total, INT32_MIN, INT32_MAX)),
                font->DeviceMetrics().tmHeight};
    DPtoLP(&extent);
    // Added after the conversion because it is already logical: three characters with an extra of
    // 2 add 6.
    extent.cx += m_dc->attr.textCharacterExtra * characters;
    *size = extent;
    return true;
}

// Builds the running width after each character; fit, extents and size are all derived from that
// one list. Entries are per character, so a double-byte character contributes one.
bool DeviceContext::GetTextExtentExPoint(std::string_view text, int maxExtent, int* fit,
                                         std::vector<int>* extents, SIZE* size) const
{
    const auto font = CurrentFont(*m_dc);
    if (!font)
        return false;
    const int extra = m_dc->attr.textCharacterExtra;
    std::vector<int> running;
    long device = 0;
    ForEachCode(text, [&](UINT code) {
        device = std::clamp<long>(device + font->Glyph(code)->advance, INT32_MIN, INT32_MAX);
        SIZE s{static_cast<LONG>(device), 0};
        DPtoLP(&s);
        // The size is read before the push, hence the + 1 to count the current character.
        // Converting the running device total, not the single advance, keeps rounding errors from
        // adding up.
        running.push_back(s.cx + extra * static_cast<int>(running.size() + 1));
    });
    if (fit) {
        int n = 0;
        // Stops at the first character that goes past the limit: extents 10, 20, 30 with a limit
        // of 25 give 2.
        while (n < static_cast<int>(running.size()) && running[static_cast<std::size_t>(n)] <= maxExtent)
            ++n;
        *fit = n;
    }
    if (size) {
        SIZE extent{0, font->DeviceMetrics().tmHeight};
        DPtoLP(&extent);
        // Empty text has width 0 but still reports the font height.
        extent.cx = running.empty() ? 0 : running.back();
        *size = extent;
    }
    // Must come last, since moving the list empties it for the steps above.
    if (extents)
        *extents = std::move(running);
    return true;
}

int DeviceContext::DrawText(std::string_view text, const RECT& rect, UINT format)
{
    SIZE size{};
    // Only single-line output is handled; other formats return 0 and draw nothing.
    if (!(format & DT_SINGLELINE) || !GetTextExtentPoint32(text.data(), static_cast<int>(text.size()), &size))
        return 0;
    int x = rect.left;
    // A text 40 wide in a rectangle from 0 to 100 starts at 30. One 140 wide starts at -20,
    // overhanging both sides equally and relying on the clip to trim it.
    if (format & DT_CENTER)
        x = rect.left + (rect.right - rect.left - size.cx) / 2;
    else if (format & DT_RIGHT)
        x = rect.right - size.cx;
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - size.cy;
    const bool clip = !(format & DT_NOCLIP);
    // The saved state brings back the caller's clip after the temporary intersection. DT_NOCLIP
    // skips both save and restore, which must stay paired.
    const int saved = clip ? SaveDC() : 0;
    if (clip)
        IntersectClipRect(rect);
    // The result is held until after RestoreDC, so the state is restored even when drawing fails.
    const bool drawn = TextOut(x, y, text);
    if (clip)
        RestoreDC(saved);
    return drawn ? size.cy : 0;
}

int DeviceContext::SetTextCharacterExtra(int extra)
{
    // Kept in logical units and not range checked, so a negative value is stored and tightens the
    // text.
    return std::exchange(m_dc->attr.textCharacterExtra, extra);
}

int DeviceContext::GetTextCharacterExtra() const
{
    return m_dc->attr.textCharacterExtra;
}

bool DeviceContext::SetMiterLimit(float limit, float* previous)
{
    // Written as a negated comparison so that NaN is refused along with limits below 1.
    if (!(limit >= 1.0f))
        return false;
    // Written only once the new limit has been accepted; a refused call leaves both the caller's
    // variable and the stored limit alone.
    if (previous)
        *previous = m_dc->attr.miterLimit;
    m_dc->attr.miterLimit = limit;
    return true;
}

bool DeviceContext::GetMiterLimit(float* limit) const
{
    if (!limit)
        return false;
    *limit = m_dc->attr.miterLimit;
    return true;
}

} // namespace platform
