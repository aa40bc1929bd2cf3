/*
 * Tests CFontList and the face name rules with made-up font families, so no installed font
 * matters. Lists are filled in two ways: Enumerate takes them from a FakeSource, and Serialize
 * reads them from an archive built in memory. The tests then check which names are kept, how names
 * are looked up and mapped between lists, the stored bytes, damaged tables and sorting. Names
 * inside a list are CP932 bytes, so Japanese literals pass through Sj first.
 */
#include "text/FontList.h"

#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/fonts/FaceResolver.h"
#include "platform/fonts/FontSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::FontFamily;

// Records a failure when a literal has no CP932 form, so that a bad test string is not mistaken
// for a wrong result.
std::string Sj(const char* utf8)
{
    bool ok = false;
    std::string s = platform::FromUtf8(utf8, &ok);
    EXPECT_TRUE(ok) << utf8;
    return s;
}

class FakeSource : public platform::FontSource
{
public:
    std::vector<FontFamily> families;
    std::vector<FontFamily> Families() const override { return families; }
};

// The defaults describe a family that Enumerate accepts. Tests clear scalable or trueType
// afterwards to get one it leaves out.
FontFamily Family(std::vector<platform::FamilyName> names, bool japanese = false, bool fixedPitch = false)
{
    FontFamily f;
    f.names = std::move(names);
    f.scalable = true;
    f.trueType = true;
    f.japanese = japanese;
    f.fixedPitch = fixedPitch;
    return f;
}

std::vector<std::string> Names(const CFontList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i)->elfLogFont.lfFaceName);
    return names;
}

// Fills a list by writing a table and reading it back, without any font source. Such a list can
// hold the same name twice, and its entries carry nothing but names.
CFontList Loaded(const std::vector<std::string>& names)
{
    platform::Archive out;
    out.WriteDword(static_cast<std::uint32_t>(names.size()));
    for (const std::string& n : names)
        out.WriteString(n);
    platform::Archive in(out.bytes());
    CFontList list;
    list.Serialize(in);
    return list;
}

TEST(FontListEnumerate, KeepsScalableTrueTypeFamiliesOnceAndNeverVerticalOnes)
{
    FakeSource source;
    FontFamily bitmap = Family({{"Fixed", "en"}});
    bitmap.scalable = false;
    FontFamily type1 = Family({{"Old Serif", "en"}});
    type1.trueType = false;
    source.families = {
        Family({{"Sans", "en"}}),
        Family({{"@Sans", "en"}}),
        bitmap,
        type1,
        Family({{"Serif", "en"}}, false, true),
        // The bold face of "Sans" covers Japanese: the family does.
        Family({{"Sans", "en"}}, true),
    };
    CFontList list;
    EXPECT_TRUE(list.Enumerate(source));
    // Two of the six families remain, in the order they first appear. The vertical, the bitmap and
    // the non-TrueType ones are dropped, and the second "Sans" merges into the first.
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Sans", "Serif"}));
    EXPECT_EQ(list.GetAt(0)->elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(list.GetAt(0)->elfLogFont.lfPitchAndFamily, VARIABLE_PITCH);
    EXPECT_EQ(list.GetAt(1)->elfLogFont.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(list.GetAt(1)->elfLogFont.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(list.GetAt(1)->elfLogFont.lfWeight, FW_NORMAL);
    EXPECT_STREQ(list.GetAt(1)->elfFullName, "Serif");
}

TEST(FontListEnumerate, EmptySourceOrNoDeviceContextGivesAnEmptyList)
{
    // The list starts with an entry, so a count of 0 shows that a failed Enumerate also clears old
    // content.
    CFontList list = Loaded({"Sans"});
    EXPECT_FALSE(list.Enumerate(FakeSource{}));
    EXPECT_EQ(list.GetCount(), 0);

    // Filled again because the call above emptied it.
    list = Loaded({"Sans"});
    EXPECT_FALSE(list.Enumerate(static_cast<const platform::DeviceContext*>(nullptr)));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(FontListFaceName, PrefersJapaneseThenEnglishAndOnlyNamesThatFit)
{
    const std::string kanji15 = "一二三四五六七八九十百千万億兆"; // 30 bytes in CP932
    // Fifteen two-byte characters and one letter make 31 bytes, exactly the limit. The cases below
    // test both sides of it.
    ASSERT_EQ(Sj((kanji15 + "A").c_str()).size(), platform::kMaxFaceNameBytes);
    struct Case
    {
        const char* what;
        std::vector<platform::FamilyName> names;
        std::optional<std::string> expected; // UTF-8; none when the family is left out
    };
    // The order of choice is Japanese, English, unlabelled, then other languages. Within a
    // language the later name wins, and a name that is too long or outside CP932 passes the choice
    // on to the next one.
    const std::vector<Case> cases = {
        {"Japanese name", {{"IPAMincho", "en"}, {"IPA明朝", "ja"}}, "IPA明朝"},
        {"per-style name of a language", {{"Sans", "en"}, {"Sans Condensed", "en"}}, "Sans Condensed"},
        {"Japanese name outside CP932", {{"Hangul Sans", "en"}, {"한글", "ja"}}, "Hangul Sans"},
        {"31 bytes fit", {{"Long", "en"}, {kanji15 + "A", "ja"}}, kanji15 + "A"},
        {"32 bytes do not", {{"Long", "en"}, {kanji15 + "AB", "ja"}}, "Long"},
        {"other language only", {{"宋体", "zh-cn"}}, "宋体"},
        {"unlabelled before other language", {{"Ming", "zh-tw"}, {"Ming Plain", ""}}, "Ming Plain"},
        {"nothing fits", {{"An Exceedingly Long Family Name!!", "en"}, {"", "ja"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> name = platform::FaceNameOf(Family(c.names));
        // Must be fatal: the comparison below reads c.expected, which is empty for the last case.
        ASSERT_EQ(name.has_value(), c.expected.has_value());
        if (name) {
            EXPECT_EQ(*name, Sj(c.expected->c_str()));
        }
    }
}

TEST(FontListEnumerate, FamilyWithoutAFittingNameIsLeftOut)
{
    FakeSource source;
    // The long name has 33 bytes and there is no other to fall back on, so the family is left out
    // rather than cut.
    source.families = {Family({{"An Exceedingly Long Family Name!!", "en"}}), Family({{"Short", "en"}})};
    CFontList list;
    list.Enumerate(source);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Short"}));
}

TEST(FontListEnumerate, OffersWindowsJapaneseFacesWhoseStandInsAreInstalled)
{
    FakeSource source;
    source.families = {
        Family({{"IPAMincho", "en"}, {"IPA明朝", "ja"}}, true, true),
        Family({{"IPAPGothic", "en"}, {"IPA Pゴシック", "ja"}}, true, false),
    };
    CFontList list;
    list.Enumerate(source);
    // Installed families come first and the offered Windows names after them. Only two of the four
    // Windows names appear, because IPAGothic and IPAPMincho are not in the source.
    EXPECT_EQ(Names(list), (std::vector<std::string>{Sj("IPA明朝"), Sj("IPA Pゴシック"), Sj("ＭＳ 明朝"),
                                                     Sj("ＭＳ Ｐゴシック")}));
    const ENUMLOGFONT* mincho = list.Find(Sj("ＭＳ 明朝"));
    ASSERT_TRUE(mincho);
    EXPECT_EQ(mincho->elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(mincho->elfLogFont.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(list.Find(Sj("ＭＳ Ｐゴシック"))->elfLogFont.lfPitchAndFamily, VARIABLE_PITCH);

    // A real face of that name is listed once, as itself.
    source.families.push_back(Family({{"MS Mincho", "en"}, {"ＭＳ 明朝", "ja"}}, true, true));
    list.Enumerate(source);
    // The real face replaces the offered entry, so the count stays 4. It stands at index 2 as the
    // third family of the source, ahead of the offered "ＭＳ Ｐゴシック".
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.IndexOf(Sj("ＭＳ 明朝")), 2);
}

TEST(FontListResolver, StoredFaceNamesGoToTheFamiliesToDrawWith)
{
    FakeSource source;
    source.families = {Family({{"IPAMincho", "en"}, {"IPA明朝", "ja"}}, true, true)};
    struct Case
    {
        const char* face;
        const char* family;
    };
    // A leading @ is dropped, and names other than the Windows ones pass through unchanged. The
    // Windows names map to their IPA families even though only IPAMincho is in this source.
    const Case cases[] = {
        {"ＭＳ 明朝", "IPAMincho"},    {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"@ＭＳ 明朝", "IPAMincho"},   {"IPA明朝", "IPA明朝"},
        {"@IPA明朝", "IPA明朝"},       {"Sans", "Sans"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolveFaceName(Sj(c.face), source), QString::fromUtf8(c.family)) << c.face;

    source.families.push_back(Family({{"MS Mincho", "en"}, {"ＭＳ 明朝", "ja"}}, true, true));
    // Once a family really has the name, it is used as it stands instead of being mapped to
    // IPAMincho.
    EXPECT_EQ(platform::ResolveFaceName(Sj("ＭＳ 明朝"), source), QString::fromUtf8("ＭＳ 明朝"));
}

TEST(FontListLookup, ExactNamesFirstMatchAndMapping)
{
    // "Sans" is there twice to show that a lookup returns the first one, index 0 and not 2.
    const CFontList list = Loaded({"Sans", "Serif", "Sans", Sj("ＭＳ 明朝")});
    EXPECT_EQ(list.IndexOf("Sans"), 0);
    EXPECT_EQ(list.IndexOf("Serif"), 1);
    EXPECT_EQ(list.IndexOf("sans"), -1);
    EXPECT_EQ(list.IndexOf(Sj("ＭＳ 明朝")), 3);
    // The letters here are half-width, so the bytes differ from the stored full-width name and
    // nothing matches.
    EXPECT_EQ(list.IndexOf(Sj("MS 明朝")), -1);
    // Compares pointers: Find returns the list's own entry.
    EXPECT_EQ(list.Find("Serif"), list.GetAt(1));
    EXPECT_EQ(list.Find("Mono"), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(4), nullptr);

    const CFontList other = Loaded({"Mono", Sj("ＭＳ 明朝"), "Serif"});
    // The index refers to the other list, and the result is the place of the same name in this
    // one. Index 1 there is "ＭＳ 明朝", which is entry 3 here. A name missing here or an index out of
    // range gives -1.
    EXPECT_EQ(list.MapIndexFrom(0, other), -1);
    EXPECT_EQ(list.MapIndexFrom(1, other), 3);
    EXPECT_EQ(list.MapIndexFrom(2, other), 1);
    EXPECT_EQ(list.MapIndexFrom(3, other), -1);
    EXPECT_EQ(list.MapIndexFrom(-1, other), -1);
}

TEST(FontListLookup, AnInstalledFamilyIsFoundByAnyOfItsNames)
{
    FakeSource source;
    // "Sans Alt" is both a second name of "Sans" and the listed name of the last family, which
    // sets up the conflict checked below.
    source.families = {Family({{"IPAGothic", "en"}, {"IPAゴシック", "ja"}}, true, true),
                       Family({{"Sans", "en"}, {"Sans Alt", "de"}}), Family({{"Sans Alt", "en"}})};
    CFontList list;
    ASSERT_TRUE(list.Enumerate(source));
    const int gothic = list.IndexOf(Sj("IPAゴシック"));
    ASSERT_GE(gothic, 0);
    // The family is listed under its Japanese name, yet its English name leads to the same entry.
    EXPECT_EQ(list.IndexOf("IPAGothic"), gothic);
    EXPECT_EQ(list.Find("IPAGothic"), list.GetAt(gothic));
    // A name that is itself a listed face finds that face first.
    EXPECT_STREQ(list.Find("Sans Alt")->elfLogFont.lfFaceName, "Sans Alt");
    // Other names are matched with case too, just like listed ones.
    EXPECT_EQ(list.IndexOf("ipagothic"), -1);
    // Loaded tables and emptied lists know no other names.
    list.RemoveAll();
    EXPECT_EQ(list.IndexOf("IPAGothic"), -1);
}

TEST(FontListSerialize, StoresCountAndFaceNames)
{
    CFontList list = Loaded({"Arial", Sj("ＭＳ 明朝")});
    platform::Archive out;
    list.Serialize(out);
    // The length 20 is given because the data holds zero bytes: 4 for the count, 1 + 5 for "Arial"
    // and 1 + 9 for the Japanese name. "Arial" is a separate literal because its A would otherwise
    // be read as part of the hex escape before it.
    const QByteArray expected("\x02\x00\x00\x00"
                              "\x05"
                              "Arial"
                              "\x09\x82\x6C\x82\x72 \x96\xBE\x92\xA9",
                              20);
    EXPECT_EQ(out.bytes(), expected);

    platform::Archive empty;
    CFontList().Serialize(empty);
    // An empty list still writes its count, four zero bytes.
    EXPECT_EQ(empty.bytes(), QByteArray("\0\0\0\0", 4));
}

TEST(FontListSerialize, LoadingAppendsZeroedEntriesWithNamesCutToFit)
{
    CFontList list = Loaded({"Sans"});
    platform::Archive out;
    out.WriteDword(3);
    out.WriteString("Serif");
    out.WriteString(std::string(40, 'x'));
    out.WriteString(std::string(30, 'y') + Sj("明")); // the cut would split 明
    platform::Archive in(out.bytes());
    list.Serialize(in);

    // The 40-byte name is cut to 31 bytes. The last one has 32, and cutting at 31 would leave half
    // of 明, so it ends at 30.
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"Sans", "Serif", std::string(31, 'x'), std::string(30, 'y')}));
    const ENUMLOGFONT zero{};
    // Works on a copy with the name cleared, so that one comparison with a zeroed struct covers
    // all the other fields.
    ENUMLOGFONT entry = *list.GetAt(1);
    std::memset(entry.elfLogFont.lfFaceName, 0, sizeof entry.elfLogFont.lfFaceName);
    EXPECT_EQ(std::memcmp(&entry, &zero, sizeof entry), 0);

    platform::Archive none(QByteArray("\0\0\0\0", 4));
    list.Serialize(none);
    // A table with count 0 adds nothing and leaves the four entries alone.
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(FontListSerialize, ShortTableThrowsAndKeepsWhatWasRead)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::vector<std::string> kept;
        // Most cases end by running out of bytes, so only the case with another cause has to name
        // it.
        platform::ArchiveException::Cause cause = platform::ArchiveException::Cause::EndOfFile;
    };
    // Names read completely before the error stay in the list, while one cut short does not:
    // length 5 with only "Ab" behind it adds nothing. The absurd count is refused before any name
    // is read, so not even the empty names that follow it are kept.
    const std::vector<Case> cases = {
        {"no count", QByteArray("\x01\x00", 2), {}},
        {"second name missing",
         QByteArray("\x02\x00\x00\x00\x01"
                    "A",
                    6),
         {"A"}},
        {"name cut short",
         QByteArray("\x01\x00\x00\x00\x05"
                    "Ab",
                    7),
         {}},
        {"count beyond the bytes",
         QByteArray("\x05\x00\x00\x00\x01"
                    "A\x01"
                    "B",
                    8),
         {"A", "B"}},
        // Empty names take one byte each, so a large file alone must not decide the list's size.
        {"absurd count",
         QByteArray("\xFF\xFF\xFF\xFF\x00\x00", 6),
         {},
         platform::ArchiveException::Cause::BadFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Archive in(c.bytes);
        // Declared outside the try block so that its content can still be checked after the
        // exception.
        CFontList list;
        try {
            list.Serialize(in);
            // Reached only when Serialize returns normally, which would otherwise let the case
            // pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const platform::ArchiveException& e) {
            EXPECT_EQ(e.cause(), c.cause);
        }
        EXPECT_EQ(Names(list), c.kept);
    }
}

TEST(FontListSort, IgnoresWidthKanaAndCaseLaterEqualFirst)
{
    // Two groups compare equal: "alpha", its full-width form and "Alpha" at 1, 2 and 6, and the
    // katakana and hiragana spellings at 3 and 5. Within a group the later one comes first, so
    // ascending order gives 6, 2, 1.
    const std::vector<std::string> names = {"Zeta", "alpha",        Sj("ＡＬＰＨＡ"), Sj("ゴシック"),
                                            "beta", Sj("ごしっく"), "Alpha"};
    CFontList list = Loaded(names);
    list.SortByName(true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", Sj("ＡＬＰＨＡ"), "alpha", "beta", "Zeta",
                                                     Sj("ごしっく"), Sj("ゴシック")}));

    // Loaded afresh because the order of equal names depends on where they stood before the sort.
    list = Loaded(names);
    list.SortByName(false);
    // Descending order is not the ascending one reversed: the groups change places, but inside
    // each group the later name still comes first.
    EXPECT_EQ(Names(list), (std::vector<std::string>{Sj("ごしっく"), Sj("ゴシック"), "Zeta", "beta", "Alpha",
                                                     Sj("ＡＬＰＨＡ"), "alpha"}));
}

} // namespace
