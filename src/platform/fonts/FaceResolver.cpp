/*
 * Turns a stored CP932 face name into the family name to draw with. The alias table is consulted
 * first, and the font source is asked for its families only when the face has an alias.
 */
#include "platform/fonts/FaceResolver.h"

#include "platform/cp932/Cp932.h"
#include "platform/fonts/FontconfigSource.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// CP932 bytes: "ＭＳ" is 82 6C 82 72, the space is half-width, "Ｐ" is 82 6F.
constexpr std::array<FaceAlias, 4> kAliases{{
    {"\x82\x6C\x82\x72 \x96\xBE\x92\xA9", "IPAMincho"},                          // ＭＳ 明朝
    {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", "IPAGothic"},          // ＭＳ ゴシック
    {"\x82\x6C\x82\x72 \x82\x6F\x96\xBE\x92\xA9", "IPAPMincho"},                 // ＭＳ Ｐ明朝
    {"\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAPGothic"}, // ＭＳ Ｐゴシック
}};

// Compares bytes exactly, so a name with other spacing or width has no alias.
const FaceAlias* AliasOf(std::string_view face)
{
    auto it =
        std::find_if(kAliases.begin(), kAliases.end(), [face](const FaceAlias& a) { return face == a.face; });
    return it == kAliases.end() ? nullptr : &*it;
}

} // namespace

std::span<const FaceAlias> FaceAliases()
{
    return kAliases;
}

QString ResolveFaceName(std::string_view face, const FontSource& source)
{
    // Dropped before the lookup, so the vertical form of an aliased face finds the same alias.
    if (face.starts_with('@'))
        face.remove_prefix(1);
    const FaceAlias* alias = AliasOf(face);
    if (!alias)
        return ToUnicode(face);
    // The source holds its names in UTF-8, so the CP932 face is converted before it is compared.
    const std::string utf8 = ToUtf8(face);
    const std::vector<FontFamily> families = source.Families();
    const bool installed = std::any_of(families.begin(), families.end(),
                                       [&utf8](const FontFamily& f) { return HasFamilyName(f, utf8); });
    return installed ? ToUnicode(face) : QString::fromLatin1(alias->family);
}

QString ResolveFaceName(std::string_view face)
{
    return ResolveFaceName(face, SystemFontSource());
}

} // namespace platform
