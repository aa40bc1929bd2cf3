#pragma once

#include "platform/fonts/LogFont.h"
#include "platform/glyphs/Font.h"
#include "platform/glyphs/GlyphTypes.h"

#include <string>
#include <unordered_map>

namespace platform {
class DeviceContext;
}

// Fonts of the library text part's measuring, kept by their fields and the device context's mapping:
// a text is measured one character at a time, mostly in few fonts.
class KxTextFontCache
{
public:
    // The shared cache of the user-interface thread.
    static KxTextFontCache& Instance();

    platform::Font GetFont(const LOGFONT& logFont);
    // The metrics of the font on dc (logical units); false when they cannot be read.
    bool GetMetrics(platform::DeviceContext& dc, const platform::Font& font, TEXTMETRIC* metrics);
    // The absolute cell increment of a character along x or y (device units of dc's mapping); 0 when
    // its metrics cannot be read.
    double GetAdvance(platform::DeviceContext& dc, const platform::Font& font, UINT code, bool vertical);
    void Clear();

private:
    struct Entry
    {
        bool haveMetrics = false;
        bool metricsOk = false;
        TEXTMETRIC metrics{};
        std::unordered_map<UINT, std::pair<double, double>> advances;
    };

    static std::string FontKey(const LOGFONT& logFont);
    Entry& EntryFor(const platform::DeviceContext& dc, const platform::Font& font);
    // Selects font into dc for a read, unless it is selected already.
    static void Select(platform::DeviceContext& dc, const platform::Font& font);

    std::unordered_map<std::string, platform::Font> m_fonts;
    std::unordered_map<std::string, Entry> m_entries;
    // The entry of the last look-up: a text asks for one font many times running. The font is kept,
    // so that its handle cannot stand for another one meanwhile.
    Entry* m_last = nullptr;
    platform::Font m_lastFont;
    int m_lastMapping[6] = {};
};
