/*
 * Picks usable CP932 face names from the UTF-8 names of a font family. ToFaceName decides whether
 * a name can be used at all, and LangRank sets the order in which FaceNameOf tries them.
 */
#include "platform/fonts/FontSource.h"

#include "platform/cp932/Cp932.h"

#include <algorithm>

namespace platform {
namespace {

bool IsJapaneseLang(std::string_view lang)
{
    // The separator belongs to the test: "ja-JP" passes, while another code that merely begins
    // with "ja" does not.
    return lang == "ja" || lang.starts_with("ja-") || lang.starts_with("ja_");
}

bool IsEnglishLang(std::string_view lang)
{
    return lang.empty() || lang == "en" || lang.starts_with("en-") || lang.starts_with("en_");
}

// 0 Japanese, 1 English or unlabelled, 2 any other language.
int LangRank(std::string_view lang)
{
    if (IsJapaneseLang(lang))
        return 0;
    return IsEnglishLang(lang) ? 1 : 2;
}

std::optional<std::string> ToFaceName(const std::string& utf8)
{
    if (utf8.empty())
        return std::nullopt;
    bool ok = false;
    std::string cp932 = FromUtf8(utf8, &ok);
    // The limit counts CP932 bytes, not characters, so 15 double-byte characters fit and 16 do
    // not.
    if (!ok || cp932.size() > kMaxFaceNameBytes)
        return std::nullopt;
    return cp932;
}

} // namespace

bool IsVerticalFamily(const FontFamily& family)
{
    return std::any_of(family.names.begin(), family.names.end(),
                       [](const FamilyName& n) { return n.name.starts_with('@'); });
}

std::optional<std::string> FaceNameOf(const FontFamily& family)
{
    // One pass per rank, each from the back. An unusable Japanese name does not end the search: an
    // earlier Japanese name is tried next, then the English ones.
    for (int rank = 0; rank <= 2; ++rank) {
        for (auto it = family.names.rbegin(); it != family.names.rend(); ++it) {
            if (LangRank(it->lang) != rank)
                continue;
            if (auto name = ToFaceName(it->name))
                return name;
        }
    }
    return std::nullopt;
}

std::vector<std::string> FaceNamesOf(const FontFamily& family)
{
    std::vector<std::string> names;
    for (const FamilyName& n : family.names) {
        if (auto name = ToFaceName(n.name))
            names.push_back(std::move(*name));
    }
    return names;
}

bool HasFamilyName(const FontFamily& family, std::string_view utf8)
{
    return std::any_of(family.names.begin(), family.names.end(),
                       [utf8](const FamilyName& n) { return n.name == utf8; });
}

} // namespace platform
