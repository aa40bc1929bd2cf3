#pragma once

#include "model/KxPartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "text/KxTextParts.h"

#include <QByteArray>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Library text parts built from their stored form, and the device context they are measured on.
namespace kxtexttest {

inline std::string Sj(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

// A style in the face, size (tenths of a point) and colour given, all else plain.
inline KXTEXT_STYLE Style(const char* faceUtf8 = "ＭＳ ゴシック", WORD size = 720, COLORREF color = 0)
{
    KXTEXT_STYLE s{};
    const std::string face = Sj(faceUtf8);
    std::strncpy(s.faceName, face.c_str(), sizeof s.faceName - 1);
    s.size = size;
    s.faceFill = 1;
    s.faceColor = color;
    s.widthPercent = 100;
    s.heightPercent = 100;
    return s;
}

inline KXTEXT_PARAGRAPH Paragraph(int direction = 1, int alignment = 0, int cross = 0)
{
    KXTEXT_PARAGRAPH p{};
    p.direction = direction;
    p.alignment = alignment;
    p.crossAlignment = cross;
    return p;
}

// What a stored part holds: the frame, paragraph, text with one style index per byte (a trail byte
// repeats its lead's), styles and lines (one line over the whole text when none are given).
struct Spec
{
    DRect frame{0, 0, 1000, 300};
    double angle = 0;
    WORD flip = 0;
    int locked = 0;
    KXTEXT_PARAGRAPH paragraph = Paragraph();
    KXTEXT_GRADATION gradation{};
    std::string text;
    std::vector<unsigned char> attributes;
    std::vector<KXTEXT_STYLE> styles{Style()};
    std::vector<KXTEXT_LINE> lines;
    std::vector<double> advances;
    std::vector<double> positions;
};

// The raw text block of a spec (counts, arrays, in the stored order).
inline QByteArray Block(const Spec& s)
{
    partstest::PartBytes b;
    std::vector<unsigned char> attributes = s.attributes;
    attributes.resize(s.text.size(), 0);
    std::vector<KXTEXT_LINE> lines = s.lines;
    // One line per paragraph, each ending with its line feed.
    for (std::size_t start = 0; s.lines.empty() && start < s.text.size();) {
        const std::size_t feed = s.text.find('\n', start);
        const std::size_t end = feed == std::string::npos ? s.text.size() : feed + 1;
        KXTEXT_LINE l{};
        l.first = static_cast<WORD>(start);
        l.count = static_cast<WORD>(end - start);
        lines.push_back(l);
        start = end;
    }
    b.word(static_cast<WORD>(s.text.size()))
        .word(static_cast<WORD>(s.text.empty() ? 0 : s.styles.size()))
        .word(static_cast<WORD>(lines.size()));
    b.text(s.text);
    b.raw(attributes.data(), attributes.size());
    if (!s.text.empty())
        b.raw(s.styles.data(), sizeof(KXTEXT_STYLE) * s.styles.size());
    b.raw(lines.data(), sizeof(KXTEXT_LINE) * lines.size());
    for (std::size_t i = 0; i < s.text.size(); ++i)
        b.dbl(i < s.advances.size() ? s.advances[i] : 0.0);
    for (std::size_t i = 0; i < s.text.size(); ++i)
        b.dbl(i < s.positions.size() ? s.positions[i] : 0.0);
    return b.get();
}

// The whole record of a part: the rectangle base, reserved value, units per inch, paragraph,
// gradation, then the block.
inline QByteArray Record(const Spec& s, const QByteArray& block)
{
    partstest::PartBytes b;
    b.dword(2).point(s.frame.left, s.frame.top).point(s.frame.right, s.frame.bottom);
    b.dword(static_cast<std::uint32_t>(s.locked)).dword(0).dword(0).dword(0).word(0).dword(0);
    b.dbl(s.angle).word(s.flip);
    b.dword(0).dbl(254.0);
    b.raw(&s.paragraph, sizeof s.paragraph).raw(&s.gradation, sizeof s.gradation);
    QByteArray bytes = b.get();
    bytes.append(block);
    return bytes;
}

inline QByteArray Record(const Spec& s)
{
    return Record(s, Block(s));
}

inline std::unique_ptr<CKxTextParts> Load(const QByteArray& record)
{
    auto part = std::make_unique<CKxTextParts>();
    platform::Archive ar(record);
    part->Serialize(ar);
    return part;
}

inline QByteArray Store(CKxTextParts& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

inline platform::DeviceContext DisplayDC()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    return dc;
}

// A part made from the description s, measured on the display and laid out from its first line,
// left unpacked.
inline std::unique_ptr<CKxTextParts> LaidOut(const Spec& s, platform::DeviceContext& dc)
{
    auto part = Load(Record(s));
    part->UnpackText();
    part->MeasureAdvances(dc);
    part->Relayout(0);
    return part;
}

// The text of each line, as CP932 bytes.
inline std::vector<std::string> LineTexts(const CKxTextParts& part)
{
    const KXTEXT_BUFFER& b = *part.GetBuffer();
    std::vector<std::string> lines;
    for (int i = 0; i < b.lineCount; ++i)
        lines.emplace_back(reinterpret_cast<const char*>(b.text + b.lines[i].first), b.lines[i].count);
    return lines;
}

} // namespace kxtexttest
