/*
 * Builds logical fonts as shared records that are not changed once a handle holds them. CreateFont
 * fills a LOGFONT and passes it to CreateFontIndirect, which gives this handle a new record and
 * leaves earlier copies on the old one. Equality compares record pointers, so two fonts created
 * separately from equal values differ.
 */
#include "platform/glyphs/Font.h"

#include "platform/cp932/Cp932.h"

#include <cstring>
#include <string_view>

namespace platform {

struct Font::Data
{
    LOGFONT logFont{};
    bool pixels = false;
};

namespace {

// The longest prefix that fits the face field without splitting a double-byte character.
void CopyFaceName(char* target, const char* name)
{
    const std::string_view text(name ? name : "", name ? ::strnlen(name, 256) : 0);
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = NextChar(text, end);
        // next is the offset after the character, and one byte stays free for the terminator.
        // After 30 single bytes, a double-byte character would end at 32, so the copy stops at 30.
        if (next > LF_FACESIZE - 1)
            break;
        end = next;
    }
    std::memset(target, 0, LF_FACESIZE);
    std::memcpy(target, text.data(), end);
}

} // namespace

Font Font::Stock()
{
    // Built once; every call returns a handle to the same record, so stock fonts compare equal.
    static const Font stock = [] {
        Font font;
        auto data = std::make_shared<Data>();
        // Negative, as in a Windows LOGFONT, to give the em height instead of the cell height.
        data->logFont.lfHeight = -16;
        data->logFont.lfWeight = FW_NORMAL;
        data->logFont.lfCharSet = SHIFTJIS_CHARSET;
        CopyFaceName(data->logFont.lfFaceName, "IPAGothic");
        data->pixels = true;
        font.m_data = std::move(data);
        return font;
    }();
    return stock;
}

bool Font::CreateFontIndirect(const LOGFONT& logFont)
{
    auto data = std::make_shared<Data>();
    data->logFont = logFont;
    // The extra byte ends the name even when the caller's face field is full and has no
    // terminator.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logFont.lfFaceName, LF_FACESIZE);
    CopyFaceName(data->logFont.lfFaceName, face);
    m_data = std::move(data);
    return true;
}

bool Font::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                      BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                      BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    CopyFaceName(lf.lfFaceName, faceName);
    return CreateFontIndirect(lf);
}

bool Font::DeleteObject()
{
    const bool had = m_data != nullptr;
    m_data.reset();
    return had;
}

bool Font::GetLogFont(LOGFONT* logFont) const
{
    if (!m_data || !logFont)
        return false;
    *logFont = m_data->logFont;
    return true;
}

const LOGFONT& Font::LogFont() const
{
    // Static so that the returned reference stays valid; otherwise it points into the record and
    // lasts only while some handle keeps that record.
    static const LOGFONT empty{};
    return m_data ? m_data->logFont : empty;
}

bool Font::HeightInPixels() const
{
    return m_data && m_data->pixels;
}

} // namespace platform
