/*
 * Lists the installed fonts through fontconfig and turns each returned pattern into a FontFamily.
 * Families() fills the cached list on first use and Rescan() empties it, both under one mutex. The
 * deleters release fontconfig's objects on every return path.
 */
#include "platform/fonts/FontconfigSource.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <string>

namespace platform {
namespace {

struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

std::string StringAt(FcPattern* pattern, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    // The pattern owns the string, so it is copied before the pattern goes away.
    return reinterpret_cast<const char*>(value);
}

bool BoolOf(FcPattern* pattern, const char* object)
{
    FcBool value = FcFalse;
    return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch && value;
}

FontFamily FamilyOf(FcPattern* pattern)
{
    FontFamily family;
    FcChar8* name = nullptr;
    // The same index pairs a name with its language, so i advances even past a null name.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (name)
            family.names.push_back(
                {reinterpret_cast<const char*>(name), StringAt(pattern, FC_FAMILYLANG, i)});
    }
    family.scalable = BoolOf(pattern, FC_OUTLINE);
    const std::string format = StringAt(pattern, FC_FONTFORMAT, 0);
    family.trueType = format == "TrueType" || format == "CFF";
    FcLangSet* langs = nullptr;
    // A match that differs only in territory counts as Japanese too.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch && langs)
        family.japanese =
            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
    int spacing = FC_PROPORTIONAL;
    // Fontconfig's spacing values rise from proportional through dual and mono to charcell, so the
    // comparison takes the last three. A font that reports no spacing stays proportional.
    if (FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing) == FcResultMatch)
        family.fixedPitch = spacing >= FC_DUAL;
    return family;
}

std::vector<FontFamily> ListFamilies()
{
    std::vector<FontFamily> families;
    // An empty pattern sets no condition and so matches every font.
    std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
    // The returned patterns carry just these properties; one that FamilyOf newly reads must be
    // added here, or it will look absent.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_OUTLINE, FC_FONTFORMAT, FC_LANG, FC_SPACING,
                         static_cast<char*>(nullptr)));
    if (!all || !objects)
        return families;
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, all.get(), objects.get()));
    if (!fonts)
        return families;
    families.reserve(static_cast<std::size_t>(fonts->nfont));
    for (int i = 0; i < fonts->nfont; ++i)
        families.push_back(FamilyOf(fonts->fonts[i]));
    return families;
}

} // namespace

std::vector<FontFamily> FontconfigSource::Families() const
{
    // Held during the listing as well, so threads that arrive together cause one scan. The caller
    // gets a copy, which a later Rescan() cannot touch.
    std::lock_guard lock(m_mutex);
    if (!m_families)
        m_families = ListFamilies();
    return *m_families;
}

void FontconfigSource::Rescan()
{
    std::lock_guard lock(m_mutex);
    if (!FcConfigUptoDate(nullptr))
        FcInitReinitialize();
    // Dropped even when fontconfig was up to date, so the next Families() call lists again.
    m_families.reset();
}

FontconfigSource& SystemFontSource()
{
    static FontconfigSource source;
    return source;
}

} // namespace platform
