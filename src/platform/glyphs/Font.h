#pragma once

#include "platform/fonts/LogFont.h"

#include <memory>

namespace platform {

// A logical font as a value: copies refer to the same font. Created from a LOGFONT and realised
// for the device context it is used on (the height and width are logical units of that context).
// DeleteObject lets go of this handle only; a context that still has the font selected keeps it.
class Font
{
public:
    // A null font: selecting it leaves the context's font as it is.
    Font() = default;

    // The font of a new device context: IPAGothic with an em of 16 device pixels at any mapping.
    static Font Stock();

    bool CreateFontIndirect(const LOGFONT& logFont);
    // The face name is CP932; longer names are cut at 31 bytes.
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    bool DeleteObject();

    bool IsNull() const { return !m_data; }
    // False for a null font.
    bool GetLogFont(LOGFONT* logFont) const;
    // The zeroed record for a null font.
    const LOGFONT& LogFont() const;
    // True when the height is device pixels whatever the mapping (the stock font).
    bool HeightInPixels() const;

    bool operator==(const Font& other) const { return m_data == other.m_data; }

private:
    struct Data;
    std::shared_ptr<const Data> m_data;
};

} // namespace platform
