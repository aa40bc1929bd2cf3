/*
 * Checks how the default attributes of figures and text travel between their records and named
 * profile values. Records are mostly compared as raw bytes, so padding and fields without a value
 * name count as well, and the tests state for each record what becomes of them. The reader for
 * figures leaves such bytes alone, while the reader for text overwrites the whole record. Further
 * tests fix the value names and their order, the widening and cutting of 16-bit numbers, the
 * treatment of unreadable text, the cutting of the face name and the independence of decimals from
 * the locale. Each test works on a fresh profile in a temporary folder.
 */
#include "records/DefaultAttributes.h"

#include "platform/profile/Profile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using platform::Profile;

namespace {

constexpr const char* kSection = "Settings";

// "ＭＳ 明朝" in CP932.
const std::string kMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

template <typename Record> bool SameBytes(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// The first differing byte, for failure messages.
template <typename Record> std::string FirstDifference(const Record& a, const Record& b)
{
    // Looking at an object through unsigned char pointers is allowed for any type, so one helper
    // serves all the records.
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof(Record); ++i) {
        if (pa[i] != pb[i])
            return "offset " + std::to_string(i) + ": " + std::to_string(pa[i]) + " vs " +
                   std::to_string(pb[i]);
    }
    return "none";
}

// Expected record bytes, set by offset and width as the stored layout gives them.
template <std::size_t N> class Bytes
{
public:
    // The setters return the object so that calls can be chained. The value is copied in the byte
    // order of the machine, just as the record itself holds it.
    Bytes& u16(std::size_t offset, std::uint16_t v) { return put(offset, &v, sizeof v); }
    Bytes& i32(std::size_t offset, std::uint32_t v) { return put(offset, &v, sizeof v); }
    Bytes& f64(std::size_t offset, double v) { return put(offset, &v, sizeof v); }
    // Copies the characters without a terminator; the zeroed array supplies it.
    Bytes& text(std::size_t offset, const std::string& s) { return put(offset, s.data(), s.size()); }
    const unsigned char* data() const { return m_bytes; }

private:
    Bytes& put(std::size_t offset, const void* v, std::size_t size)
    {
        // There is no bounds check, so offset plus size must stay within N. For example, a
        // four-byte value in Bytes<400> may start at 396 at the latest.
        std::memcpy(m_bytes + offset, v, size);
        return *this;
    }
    // Starts as zeros, so each byte that a test does not set is expected to be zero.
    unsigned char m_bytes[N]{};
};

// Fills each byte with the low 8 bits of one random number. The seed is fixed and the sequence of
// mt19937 is laid down by the standard, so a failure repeats. Doubles may come out as NaN or as
// huge values, which is why the round trip tests set them again afterwards.
template <typename Record> void FillRandom(Record& record, unsigned seed)
{
    std::mt19937 random(seed);
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof(Record); ++i)
        bytes[i] = static_cast<unsigned char>(random());
}

class DefaultAttributesTest : public ::testing::Test
{
protected:
    // The file does not exist yet at this point, so each test starts from a profile without any
    // values.
    void SetUp() override { m_profile = std::make_unique<Profile>(path()); }

    QString path() const { return m_dir.filePath(QStringLiteral("profile.ini")); }
    Profile& profile() { return *m_profile; }
    // The value names of the section as the file holds them, after a flush.
    QStringList storedNames()
    {
        // QSettings reads the file on its own, so the values must be flushed before it is opened.
        EXPECT_TRUE(m_profile->Flush());
        QSettings file(path(), QSettings::IniFormat);
        file.beginGroup(kSection);
        return file.childKeys();
    }

    // Declared before the profile, so the profile is destroyed while its folder still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<Profile> m_profile;
};

TEST_F(DefaultAttributesTest, FirstStartGivesTheBuiltInFigureRecord)
{
    FIGURE_DEFAULTS read;
    // Fields without a value name are neither read nor reset.
    read.shape.arcStart = {7.0, 8.0};
    read.shape.arcEnd = {9.0, 10.0};
    read.fill.pad0[0] = 0x5A;
    // These two fields have value names, so the reader must replace the odd contents by the
    // defaults, while the padding byte and the arc points set above have to survive.
    read.line.kind = 4;
    read.fill.stopColors[5] = 0x123456;
    ReadFigureDefaults(profile(), read);

    // Starts from a default-constructed record, so the lines below name only what the reader makes
    // different from it and what was preset above.
    FIGURE_DEFAULTS expected;
    expected.line.kind = 1;
    expected.arrow.angle = 30;
    expected.arrow.angleMode = 1;
    expected.arrow.lengthMode = 1;
    expected.arrow.length = 20.0;
    expected.fill.kind = 1;
    expected.fill.color = 0xFFFFFF;
    expected.fill.gradientResolution = 256;
    expected.fill.stopCount = 2;
    expected.fill.stopPositions[1] = 100;
    expected.fill.stopColors[0] = 0xFFFFFF;
    expected.fill.repeatCount = 1;
    expected.fill.pad0[0] = 0x5A;
    expected.shape.arcStart = {7.0, 8.0};
    expected.shape.arcEnd = {9.0, 10.0};
    expected.shape.vertexCount = 5;
    expected.shape.starRatio = 38.0;
    EXPECT_TRUE(SameBytes(read, expected)) << FirstDifference(read, expected);
    // Reading must not store the defaults it falls back on: the section stays empty.
    EXPECT_TRUE(storedNames().isEmpty());
}

TEST_F(DefaultAttributesTest, FirstStartGivesTheBuiltInTextRecordWithEveryOtherByteZero)
{
    TEXT_DEFAULTS read;
    // Random contents show that the reader sets the complete record. A byte it left alone would
    // most likely differ from the expected zero.
    FillRandom(read, 1);
    ReadTextDefaults(profile(), read);

    Bytes<400> style;
    // The nine bytes of the face name begin at offset 0, and the rest of the field up to the size
    // at offset 32 stays zero.
    style.text(0, kMincho).u16(32, 240).u16(40, 75).u16(42, 75);
    // The two fills have the same layout 128 bytes apart, so each offset inside a fill is added to
    // its start: the value 100 lies at 48 + 62 = 110 in the first and at 176 + 62 = 238 in the
    // second.
    for (std::size_t fill : {48u, 176u}) {
        style.u16(fill, 1).i32(fill + 12, 0xFFFFFF).u16(fill + 58, 2).u16(fill + 62, 100);
        style.i32(fill + 76, 0xFFFFFF).u16(fill + 108, 1);
    }
    style.i32(304, 0x7A7A7A).u16(310, 1);
    // The rings take 8 bytes each with the colour in front. The tenth begins at 320 + 72 = 392 and
    // ends with the record at 400.
    for (std::size_t i = 0; i < 10; ++i)
        style.i32(320 + 8 * i, 0x7A7A7A);
    EXPECT_EQ(std::memcmp(&read.style, style.data(), 400), 0)
        << FirstDifference(read.style, *reinterpret_cast<const TEXT_STYLE*>(style.data()));

    Bytes<304> layout;
    layout.u16(8, 0xFFFF).u16(272, 100);
    EXPECT_EQ(std::memcmp(&read.layout, layout.data(), 304), 0)
        << FirstDifference(read.layout, *reinterpret_cast<const TEXT_LAYOUT*>(layout.data()));

    Bytes<20> frame;
    frame.i32(0, 1).u16(12, 1);
    EXPECT_EQ(std::memcmp(&read.frame, frame.data(), 20), 0);

    // Ties the built-in record to the reader: what an empty profile gives and what
    // BuiltInTextDefaults returns must be the same bytes.
    EXPECT_TRUE(SameBytes(read, BuiltInTextDefaults()));
}

TEST_F(DefaultAttributesTest, FigureRecordSurvivesWriteAndRead)
{
    FIGURE_DEFAULTS written;
    FillRandom(written, 2);
    // Doubles go through six decimals.
    written.line.width = 12.5;
    written.arrow.length = 0.000001;
    written.fill.gradientAngle = -45.25;
    written.fill.gradientCenter = {-100.5, 3.0};
    written.shape.roundness = {1234567.125, 0.0};
    written.shape.starRatio = 38.0;
    // The highest bit is set in both values to show that the way through a signed integer loses
    // nothing.
    written.line.color = 0xFFFFFFFF;
    written.fill.gradientExParam[1] = 0xFFFF;
    WriteFigureDefaults(profile(), written);

    FIGURE_DEFAULTS expected = written;
    // These bytes and the arc points have no value name. The reader leaves them untouched, so the
    // expected zeros are those of the default-constructed record it is given.
    std::memset(expected.line.pad0, 0, sizeof expected.line.pad0);
    std::memset(expected.line.pad1, 0, sizeof expected.line.pad1);
    std::memset(expected.arrow.pad0, 0, sizeof expected.arrow.pad0);
    std::memset(expected.fill.pad0, 0, sizeof expected.fill.pad0);
    expected.shape.arcStart = {};
    expected.shape.arcEnd = {};

    FIGURE_DEFAULTS read;
    ReadFigureDefaults(profile(), read);
    EXPECT_TRUE(SameBytes(read, expected)) << FirstDifference(read, expected);

    // Through the file as well, by a profile that did not write it.
    ASSERT_TRUE(profile().Flush());
    Profile reopened(path());
    FIGURE_DEFAULTS reread;
    ReadFigureDefaults(reopened, reread);
    EXPECT_TRUE(SameBytes(reread, expected)) << FirstDifference(reread, expected);
}

TEST_F(DefaultAttributesTest, TextRecordSurvivesWriteAndReadExceptItsUnnamedBytes)
{
    TEXT_DEFAULTS written;
    FillRandom(written, 3);
    // The name mixes single-byte and double-byte characters and takes 16 bytes. The field is
    // cleared before the copy, because random bytes behind the name would be stored as part of it.
    const std::string face = "IPAexGothic \x96\xbe\x92\xa9";
    std::memset(written.style.faceName, 0, sizeof written.style.faceName);
    std::memcpy(written.style.faceName, face.data(), face.size());
    // The random bytes of the six gradient doubles are replaced by values that six decimals hold
    // exactly.
    written.style.faceFill.gradAngle = 90.5;
    written.style.faceFill.gradOffsetX = -12.25;
    written.style.faceFill.gradOffsetY = 50.0;
    written.style.shadowFill.gradAngle = 0.125;
    written.style.shadowFill.gradOffsetX = 1.0;
    written.style.shadowFill.gradOffsetY = -99.75;
    written.style.shadowOffsetX = -3;
    written.frame.toFullWidth = 65535;
    WriteTextDefaults(profile(), written);

    TEXT_DEFAULTS expected = written;
    TEXT_STYLE& s = expected.style;
    std::memset(s.pad0, 0, sizeof s.pad0);
    std::memset(s.pad1, 0, sizeof s.pad1);
    std::memset(s.pad2, 0, sizeof s.pad2);
    std::memset(s.pad3, 0, sizeof s.pad3);
    for (TEXT_FILL* fill : {&s.faceFill, &s.shadowFill}) {
        std::memset(fill->pad0, 0, sizeof fill->pad0);
        std::memset(fill->pad1, 0, sizeof fill->pad1);
        std::memset(fill->pad2, 0, sizeof fill->pad2);
        // Neither the resolution nor the image item of a text fill has a value name, so the random
        // contents are lost and zero comes back.
        fill->gradResolution = 0;
        fill->imageItem = 0;
    }
    for (TEXT_OUTLINE_RING& ring : s.rings)
        std::memset(ring.pad0, 0, sizeof ring.pad0);
    // No part of the layout is stored. Whatever was written, reading gives the built-in layout.
    expected.layout = BuiltInTextDefaults().layout;
    std::memset(expected.pad0, 0, sizeof expected.pad0);

    TEXT_DEFAULTS read;
    ReadTextDefaults(profile(), read);
    EXPECT_TRUE(SameBytes(read, expected)) << FirstDifference(read, expected);

    ASSERT_TRUE(profile().Flush());
    Profile reopened(path());
    TEXT_DEFAULTS reread;
    ReadTextDefaults(reopened, reread);
    EXPECT_TRUE(SameBytes(reread, expected)) << FirstDifference(reread, expected);
}

TEST_F(DefaultAttributesTest, ValueNamesComeInStoredOrderAndAreAllWritten)
{
    // The lists are spelled out by hand instead of being built from the code under test, since a
    // changed name or position would cut the connection to profiles already stored.
    std::vector<std::string> figure = {
        "FigPenStyle",   "FigPenWidth",      "FigPenColor",      "FigArrowShape",     "FigArrowPos",
        "FigArrowAngle", "FigArrowAnglePos", "FigArrowLength",   "FigArrowLengthVal", "FigFillMode",
        "FigFillHatch",  "FigFillFaceColor", "FigFillBackColor", "FigGradShape",      "FigGradDibSize",
        "FigGradAngle",  "FigGradOffsetX",   "FigGradOffsetY"};
    for (int i = 0; i < 5; ++i)
        figure.push_back("FigGradExParam" + std::to_string(i));
    figure.push_back("FigGradColorNum");
    figure.insert(figure.end(),
                  {"FigGradColorPos0", "FigGradColortbl0", "FigGradColorPos1", "FigGradColorTbl1"});
    for (int i = 2; i < 8; ++i) {
        figure.push_back("FigGradColorPos" + std::to_string(i));
        figure.push_back("FigGradColorTbl" + std::to_string(i));
    }
    figure.insert(figure.end(), {"FigGradRepCnt", "FigRoundnessX", "FigRoundnessY", "FigIsStar", "FigPolyNum",
                                 "FigPolyRatio"});
    EXPECT_EQ(FigureDefaultValueNames(), figure);

    std::vector<std::string> text = {
        "TextDirection", "TextAlign",     "TextColumSpacing", "TextLineSpacing", "Ajust",
        "Zenkaku",       "ExptMinus",     "KanjiNum",         "TextFontName",    "TextFontSize",
        "TextDeco",      "TextFontShape", "TextTyoutaiRitsu", "TextHeitaiRitsu"};
    // Appends one fill: its own leading names and then the 27 gradient names that both fills share
    // apart from the prefix. Unlike the figure list, all eight positions come before the eight
    // colours.
    const auto addFill = [&text](std::vector<std::string> leading, const std::string& grad) {
        text.insert(text.end(), leading.begin(), leading.end());
        for (const char* name : {"Shape", "Angle", "OffsetX", "OffsetY"})
            text.push_back(grad + name);
        for (int i = 0; i < 5; ++i)
            text.push_back(grad + "ExParam" + std::to_string(i));
        text.push_back(grad + "ColorNum");
        for (int i = 0; i < 8; ++i)
            text.push_back(grad + "ColorPos" + std::to_string(i));
        for (int i = 0; i < 8; ++i)
            text.push_back(grad + "ColorTbl" + std::to_string(i));
        text.push_back(grad + "RepeatCnt");
    };
    addFill({"TextDecoFill", "TextHatch", "TextFaceColor", "TextBackColor"}, "TextGrad");
    addFill({"TextShadow", "TextShadHorzOffset", "TextShadVertOffset", "TextShadFill", "TextShadHatch",
             "TextShadFColor", "TextShadBColor"},
            "ShadowGrad");
    text.insert(text.end(), {"TextOutline", "TextWidthType", "TextWidth", "TextOtlColor", "TextOutlineEx",
                             "TextOutlineExLineNum", "TextOutlineExJoinType", "TextOutlineExReserve"});
    for (int i = 0; i < 10; ++i)
        text.push_back("TextOutlineExWidth" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        text.push_back("TextOutlineExColor" + std::to_string(i));
    EXPECT_EQ(TextDefaultValueNames(), text);

    // The writers write exactly these names, spelled as listed.
    WriteFigureDefaults(profile(), FIGURE_DEFAULTS{});
    WriteTextDefaults(profile(), BuiltInTextDefaults());
    std::vector<std::string> stored;
    for (const QString& name : storedNames())
        stored.push_back(name.toStdString());
    std::vector<std::string> all = figure;
    all.insert(all.end(), text.begin(), text.end());
    // The order in the file is not the order of the lists, so both sides are sorted. The
    // comparison still minds upper and lower case and would reveal a name written twice in the
    // lists.
    std::sort(stored.begin(), stored.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(stored, all);
}

TEST_F(DefaultAttributesTest, FirstFigureStopColourIsFoundInAnyLetterCase)
{
    for (const char* name :
         {"FigGradColortbl0", "FigGradColorTbl0", "FIGGRADCOLORTBL0", "figgradcolortbl0"}) {
        SCOPED_TRACE(name);
        // Each spelling gets a profile file of its own, so that the variants cannot find one
        // another's value. The section is written in small letters too, while the other tests use
        // "Settings".
        Profile stored(m_dir.filePath(QString::fromUtf8(name) + QStringLiteral(".ini")));
        ASSERT_TRUE(stored.WriteProfileInt("settings", name, 0x00FF00));
        FIGURE_DEFAULTS read;
        ReadFigureDefaults(stored, read);
        EXPECT_EQ(read.fill.stopColors[0], 0x00FF00u);
        // The second stop keeps its default, so the value was not taken for another one with a
        // similar name.
        EXPECT_EQ(read.fill.stopColors[1], 0u);
    }
}

TEST_F(DefaultAttributesTest, SixteenBitFieldsAreWidenedByTheirSignAndReadAsTheirLowBits)
{
    TEXT_DEFAULTS written = BuiltInTextDefaults();
    written.style.shadowOffsetX = -3;
    written.style.shadowOffsetY = -32768;
    written.frame.charSpacing = -50;
    written.frame.toFullWidth = 65535;
    // 0x8000 separates the two kinds of field: as an unsigned value it is stored as 32768, while
    // the signed shadow offset with the same bits is stored as -32768.
    written.style.size = 0x8000;
    written.style.faceFill.gradColorPos[3] = 0xFFFE;
    written.style.rings[2].width = -1; // a width is unsigned when stored
    written.style.outlineColor = 0xFFFFFFFF;
    WriteTextDefaults(profile(), written);
    FIGURE_DEFAULTS figure;
    figure.fill.gradientExParam[0] = 0x8001;
    figure.line.color = 0xFFFFFFFF;
    WriteFigureDefaults(profile(), figure);

    struct Case
    {
        const char* name;
        int stored;
    };
    for (const Case& c :
         {Case{"TextShadHorzOffset", -3}, Case{"TextShadVertOffset", -32768}, Case{"TextColumSpacing", -50},
          Case{"Zenkaku", 65535}, Case{"TextFontSize", 32768}, Case{"TextGradColorPos3", 65534},
          Case{"TextOutlineExWidth2", 65535}, Case{"TextOtlColor", -1}, Case{"FigGradExParam0", 0x8001},
          Case{"FigPenColor", -1}}) {
        // The fallback 12345 is none of the expected values, so a name that was not written cannot
        // pass by chance.
        EXPECT_EQ(profile().GetProfileInt(kSection, c.name, 12345), c.stored) << c.name;
    }

    // Values beyond 16 bits, as a hand-edited profile may hold them, keep their low 16 bits.
    ASSERT_TRUE(profile().WriteProfileInt(kSection, "TextShadHorzOffset", 40000));
    ASSERT_TRUE(profile().WriteProfileInt(kSection, "Zenkaku", -1));
    ASSERT_TRUE(profile().WriteProfileInt(kSection, "TextFontSize", 70000));
    // The low 16 bits of -2 are 0xFFFE, which an unsigned field shows as 65534.
    ASSERT_TRUE(profile().WriteProfileInt(kSection, "FigGradExParam4", -2));
    TEXT_DEFAULTS read;
    ReadTextDefaults(profile(), read);
    EXPECT_EQ(read.style.shadowOffsetX, -25536);
    EXPECT_EQ(read.style.shadowOffsetY, -32768);
    EXPECT_EQ(read.frame.charSpacing, -50);
    EXPECT_EQ(read.frame.toFullWidth, 65535);
    EXPECT_EQ(read.style.size, 70000 - 65536);
    // Stored as 65535, the width has the same 16 bits as -1 and returns to it in the signed field,
    // so the unsigned form in the profile does no harm to the round trip.
    EXPECT_EQ(read.style.rings[2].width, -1);
    EXPECT_EQ(read.style.outlineColor, 0xFFFFFFFFu);
    FIGURE_DEFAULTS readFigure;
    ReadFigureDefaults(profile(), readFigure);
    EXPECT_EQ(readFigure.fill.gradientExParam[4], 0xFFFE);
    EXPECT_EQ(readFigure.line.color, 0xFFFFFFFFu);
}

TEST_F(DefaultAttributesTest, UnreadableValuesGiveTheirDefaultsAndDoublesReadLikeAtof)
{
    struct Case
    {
        const char* name;
        const char* stored;
    };
    // Integers are accepted only if the whole text is a decimal number: "12abc", "1.5", "0x10" and
    // the empty text all give the default. Doubles take the number at the beginning, so "7.25xyz"
    // reads as 7.25.
    for (const Case& c :
         {Case{"FigPolyNum", "abc"}, Case{"FigArrowAngle", "12abc"}, Case{"FigFillFaceColor", "1.5"},
          Case{"TextFontSize", "0x10"}, Case{"Ajust", ""}, Case{"FigPenWidth", "12.5"},
          Case{"FigPolyRatio", "abc"}, Case{"TextGradAngle", "7.25xyz"}}) {
        ASSERT_TRUE(profile().WriteProfileString(kSection, c.name, c.stored));
    }
    FIGURE_DEFAULTS figure;
    ReadFigureDefaults(profile(), figure);
    EXPECT_EQ(figure.shape.vertexCount, 5);
    EXPECT_EQ(figure.arrow.angle, 30);
    EXPECT_EQ(figure.fill.color, 0xFFFFFFu);
    EXPECT_EQ(figure.line.width, 12.5);
    // Text without a leading number gives 0.0 for a double and not the built-in 38, unlike the
    // integer fields, which fall back to their defaults.
    EXPECT_EQ(figure.shape.starRatio, 0.0);
    TEXT_DEFAULTS text;
    ReadTextDefaults(profile(), text);
    EXPECT_EQ(text.style.size, 240);
    EXPECT_EQ(text.frame.autoSize, 1);
    EXPECT_EQ(text.style.faceFill.gradAngle, 7.25);
}

TEST_F(DefaultAttributesTest, FaceNameIsCutToItsFieldAtACharacterBoundary)
{
    // n times "明" after an optional prefix.
    const auto kanji = [](int n, std::string prefix = {}) {
        for (int i = 0; i < n; ++i)
            prefix += "\x96\xbe";
        return prefix;
    };
    struct Case
    {
        std::string stored;
        std::string read;
    };
    // At most 31 bytes fit in front of the terminator. 16 characters of two bytes make 32, and a
    // cut at 31 would split the last one, so 15 remain with 30 bytes. With an "A" in front the
    // same 15 characters fill all 31. An empty stored name stays empty and does not bring back the
    // built-in face.
    const std::vector<Case> cases = {
        {std::string(31, 'A'), std::string(31, 'A')},
        {std::string(40, 'A'), std::string(31, 'A')},
        {kanji(16), kanji(15)},
        {kanji(16, "A"), kanji(15, "A")},
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(profile().WriteProfileString(kSection, "TextFontName", c.stored));
        TEXT_DEFAULTS read;
        ReadTextDefaults(profile(), read);
        EXPECT_EQ(std::string(read.style.faceName), c.read) << c.stored;
        const auto* field = reinterpret_cast<const unsigned char*>(read.style.faceName);
        // The whole rest of the field has to be zero, not just the byte after the name, because
        // the records are compared and kept as bytes.
        EXPECT_TRUE(std::all_of(field + c.read.size(), field + sizeof read.style.faceName,
                                [](unsigned char b) { return b == 0; }));
    }
}

TEST_F(DefaultAttributesTest, DoublesKeepADecimalPointUnderAGermanLocale)
{
    // The name is copied into a string because the next call of setlocale may overwrite the text
    // that the returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The same locale goes by different spellings on different systems. A failed call leaves the
    // current locale in force, so skipping here needs no restoring.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no German locale installed";

    FIGURE_DEFAULTS written;
    written.line.width = 2.5;
    written.shape.starRatio = 38.0;
    WriteFigureDefaults(profile(), written);
    // The stored text is fetched as well as the record. A writer and a reader that both used the
    // decimal comma would agree with each other and hide the fault in the file.
    const std::string width = profile().GetProfileString(kSection, "FigPenWidth");
    const std::string ratio = profile().GetProfileString(kSection, "FigPolyRatio");
    FIGURE_DEFAULTS read;
    ReadFigureDefaults(profile(), read);
    // The locale belongs to the whole process, so it is put back before the checks and before any
    // other test runs.
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(width, "2.500000");
    EXPECT_EQ(ratio, "38.000000");
    EXPECT_EQ(read.line.width, 2.5);
    EXPECT_EQ(read.shape.starRatio, 38.0);
}

} // namespace
