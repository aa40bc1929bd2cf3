#pragma once

#include "platform/fonts/FontSource.h"

#include <QString>

#include <span>
#include <string_view>

// Documents name their faces as Windows did. The Japanese faces they use most are drawn with the
// metric-compatible IPA faces, so that such documents keep their face names and their line breaks.
namespace platform {

struct FaceAlias
{
    const char* face;   // CP932 face name as documents store it
    const char* family; // fontconfig family drawn in its place
};

// "ＭＳ 明朝", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ Ｐゴシック" and their IPA stand-ins.
std::span<const FaceAlias> FaceAliases();

// The fontconfig family to draw a stored face name with (text for FcPattern or QFont). A leading "@"
// (the vertical form of a face) is dropped: vertical glyphs come from the same family. An aliased
// face goes to its stand-in unless the source has a family of that very name; any other face is
// its own family name, which fontconfig matches against every name of a family, the Japanese too.
QString ResolveFaceName(std::string_view face, const FontSource& source);
// The same against the system's fonts.
QString ResolveFaceName(std::string_view face);

} // namespace platform
