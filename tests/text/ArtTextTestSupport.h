#pragma once

#include "ArtTextRecord.h"
#include "TextPartsTestSupport.h"

#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"
#include "text/ArtShared.h"
#include "text/Henkei.h"
#include "text/KxArtTextParts.h"
#include "text/TypeAlign.h"

#include <cstring>
#include <memory>
#include <string>

// Art text blocks measured on the screen, and art text parts loaded from records built as documents
// hold them.
namespace arttest {

inline constexpr char kSquares[] = "\x81\xA1\x81\xA1\x81\xA1"; // three filled squares

inline ART_TEXT_BLOCK MeasuredBlock(WORD kind, const char* text = "ABC", bool threeD = false, WORD size = 240)
{
    ART_TEXT_BLOCK b{};
    b.shapeKind = kind;
    b.direction = 1;
    b.threeD = threeD ? 1 : 0;
    // Depth 40, turned 20 degrees about x and 15 about y.
    const double solid[3] = {40, 20, 15};
    std::memcpy(reinterpret_cast<unsigned char*>(&b) + 0x0E, solid, sizeof solid);
    std::strncpy(b.style.faceName, texttest::kGothic, sizeof b.style.faceName - 1);
    b.style.size = size;
    b.style.fillKind = 1;
    b.style.fillColor = RGB(200, 0, 0);
    std::strncpy(b.text, text, sizeof b.text - 1);
    b.textLength = static_cast<WORD>(std::strlen(b.text));
    b.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(b.text));
    platform::DeviceContext dc = texttest::Display();
    CArtShared(254.0).MeasureGlyphs(&dc, &b);
    return b;
}

// The record of a part as a document holds it: the box, the mode, the units and the engine's record.
inline std::string PartRecord(BYTE mode, const ART_TEXT_BLOCK& block, double left = 100, double top = 100)
{
    platform::DeviceContext dc = texttest::Display();
    return ArtPartRecord(dc, mode, block, left, top);
}

inline std::unique_ptr<CKxArtTextParts> Load(const std::string& bytes)
{
    auto part = std::make_unique<CKxArtTextParts>();
    platform::Archive in(QByteArray(bytes.data(), qsizetype(bytes.size())));
    part->Serialize(in);
    return part;
}

inline std::string Store(CKxArtTextParts& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return std::string(ar.bytes().constData(), std::size_t(ar.bytes().size()));
}

} // namespace arttest
