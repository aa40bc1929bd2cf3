/*
 * Remembers created fonts, their text metrics and glyph advances, so that repeated layouts need
 * not ask GDI again. Fonts are found by the bytes of their LOGFONT; measurements are found by
 * those bytes plus the device context's mapping, since the same font measures differently under
 * another mapping. GetMetrics and GetAdvance go through EntryFor and select the font only when a
 * value is missing. A map that reaches its limit is emptied as a whole.
 */
#include "text/KxTextFontCache.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"

#include <cmath>
#include <cstring>

namespace {

// Enough for the styles of many parts; a full cache starts again.
constexpr std::size_t kMaxEntries = 512;

} // namespace

KxTextFontCache& KxTextFontCache::Instance()
{
    static KxTextFontCache cache;
    return cache;
}

std::string KxTextFontCache::FontKey(const LOGFONT& logFont)
{
    LOGFONT key = logFont;
    // Bytes after the face name's end do not name another font.
    const std::size_t used = ::strnlen(key.lfFaceName, LF_FACESIZE);
    // The key compares raw bytes, so leftovers behind the NUL would give one font several keys.
    std::memset(key.lfFaceName + used, 0, LF_FACESIZE - used);
    return std::string(reinterpret_cast<const char*>(&key), sizeof key);
}

void KxTextFontCache::Clear()
{
    m_fonts.clear();
    m_entries.clear();
    m_last = nullptr;
    m_lastFont = platform::Font();
}

platform::Font KxTextFontCache::GetFont(const LOGFONT& logFont)
{
    const std::string key = FontKey(logFont);
    if (const auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    if (m_fonts.size() >= kMaxEntries)
        m_fonts.clear();
    platform::Font font;
    // A failed creation is not stored, so the next request tries again.
    if (!font.CreateFontIndirect(logFont))
        return {};
    m_fonts.emplace(key, font);
    return font;
}

KxTextFontCache::Entry& KxTextFontCache::EntryFor(const platform::DeviceContext& dc,
                                                  const platform::Font& font)
{
    // The font's fields and everything that maps its size onto the device.
    const SIZE window = dc.GetWindowExt();
    const SIZE viewport = dc.GetViewportExt();
    const int mapping[6] = {dc.GetMapMode(),
                            static_cast<int>(window.cx),
                            static_cast<int>(window.cy),
                            static_cast<int>(viewport.cx),
                            static_cast<int>(viewport.cy),
                            dc.GetDeviceCaps(LOGPIXELSY)};
    // Consecutive calls often use the same font and mapping; this comparison spares them building
    // a key. The array holds only ints, so memcmp meets no padding.
    if (m_last && m_lastFont == font && std::memcmp(mapping, m_lastMapping, sizeof mapping) == 0)
        return *m_last;
    std::string key = FontKey(font.LogFont());
    key.append(reinterpret_cast<const char*>(mapping), sizeof mapping);
    // Clearing invalidates m_last and references handed out earlier. m_last is set again right
    // below, and callers must finish with an entry before asking for another.
    if (m_entries.size() >= kMaxEntries && !m_entries.contains(key))
        m_entries.clear();
    m_last = &m_entries[key];
    m_lastFont = font;
    std::memcpy(m_lastMapping, mapping, sizeof mapping);
    return *m_last;
}

// The font stays selected afterwards; the previous one is not put back.
void KxTextFontCache::Select(platform::DeviceContext& dc, const platform::Font& font)
{
    if (!(dc.GetCurrentFont() == font))
        dc.SelectObject(font);
}

bool KxTextFontCache::GetMetrics(platform::DeviceContext& dc, const platform::Font& font, TEXTMETRIC* metrics)
{
    if (font.IsNull())
        return dc.GetTextMetrics(metrics);
    Entry& entry = EntryFor(dc, font);
    // A failure is remembered as well: later calls return false without asking the device until
    // the entry is dropped.
    if (!entry.haveMetrics) {
        Select(dc, font);
        entry.metricsOk = dc.GetTextMetrics(&entry.metrics);
        entry.haveMetrics = true;
    }
    *metrics = entry.metrics;
    return entry.metricsOk;
}

double KxTextFontCache::GetAdvance(platform::DeviceContext& dc, const platform::Font& font, UINT code,
                                   bool vertical)
{
    // Reads both directions at once, so horizontal and vertical text share one stored pair. A
    // glyph that cannot be measured counts as 0 wide and 0 high, and that is stored too.
    auto read = [&dc, code]() {
        // MAT2 holds fixed-point numbers as {fraction, integer}, so {0, 1} means 1.0.
        static constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        GLYPHMETRICS gm{};
        if (dc.GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &kIdentity) == GDI_ERROR)
            return std::pair<double, double>{0.0, 0.0};
        return std::pair<double, double>{std::abs(static_cast<double>(gm.gmCellIncX)),
                                         std::abs(static_cast<double>(gm.gmCellIncY))};
    };
    // A null font stands for whatever the context has selected, which gives no key to store under,
    // so the advance is read every time.
    if (font.IsNull()) {
        const auto both = read();
        return vertical ? both.second : both.first;
    }
    Entry& entry = EntryFor(dc, font);
    auto it = entry.advances.find(code);
    if (it == entry.advances.end()) {
        Select(dc, font);
        it = entry.advances.emplace(code, read()).first;
    }
    return vertical ? it->second.second : it->second.first;
}
