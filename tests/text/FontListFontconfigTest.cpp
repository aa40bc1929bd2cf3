/*
 * Checks the font list and the face name mapping against the fonts that fontconfig really finds,
 * so the IPA fonts must be installed. The first test enumerates through a device context and
 * checks the entries and their names. The second resolves a stored face name to a family and then
 * asks fontconfig which family it would pick for it.
 */
#include "text/FontList.h"

#include "platform/cp932/Cp932.h"
#include "platform/fonts/FaceResolver.h"
#include "platform/fonts/FontconfigSource.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Sj(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

// The family fontconfig picks for a requested family name.
std::string MatchedFamily(const QString& family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
    // The pattern stores its own copy of the string, so the temporary UTF-8 buffer may go away
    // after this statement.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    // Both substitutions have to be applied before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string name;
    FcChar8* value = nullptr;
    // The returned string belongs to the match, so it is copied into name before the match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        name = reinterpret_cast<const char*>(value);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return name;
}

TEST(FontListFontconfig, InstalledFacesIncludeIpaAndTheWindowsJapaneseNames)
{
    QImage image(8, 8, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    CFontList list;
    ASSERT_TRUE(list.Enumerate(&dc));

    const ENUMLOGFONT* ipa = list.Find(Sj("IPA明朝"));
    ASSERT_TRUE(ipa) << "fonts-ipafont is not installed";
    EXPECT_EQ(ipa->elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
    for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ Ｐゴシック"}) {
        const ENUMLOGFONT* entry = list.Find(Sj(face));
        ASSERT_TRUE(entry) << face;
        EXPECT_EQ(entry->elfLogFont.lfCharSet, SHIFTJIS_CHARSET) << face;
    }

    std::set<std::string> seen;
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::string name = list.GetAt(i)->elfLogFont.lfFaceName;
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.front(), '@') << name;
        EXPECT_LE(name.size(), platform::kMaxFaceNameBytes) << name;
        // insert reports false for a name already in the set, which exposes a face listed twice.
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
    }
}

TEST(FontListFontconfig, WindowsJapaneseNamesDrawWithTheIpaFaces)
{
    struct Case
    {
        const char* face;
        const char* family;
    };
    const Case cases[] = {{"ＭＳ 明朝", "IPAMincho"},
                          {"ＭＳ ゴシック", "IPAGothic"},
                          {"ＭＳ Ｐ明朝", "IPAPMincho"},
                          {"ＭＳ Ｐゴシック", "IPAPGothic"},
                          {"IPA明朝", "IPAMincho"}};
    for (const Case& c : cases) {
        const QString family = platform::ResolveFaceName(Sj(c.face));
        // fontconfig falls back to another family when the wanted one is absent, so the picked
        // family's name is compared.
        EXPECT_EQ(MatchedFamily(family), c.family) << c.face << " -> " << family.toStdString();
    }
}

} // namespace
