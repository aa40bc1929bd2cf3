/*
 * Checks that a text part's record survives loading and storing unchanged, and that damaged
 * records are refused with an ArchiveException. Tests build a Spec, turn it into bytes with
 * Record, and either load and store it again or break one thing first and expect Serialize to
 * throw. The record is a fixed head followed by the text block, which starts with three counts:
 * text bytes, styles and lines.
 */
#include "text/KxTextParts.h"

#include "model/FontReplacement.h"
#include "model/KxPartsContainer.h"
#include "text/KxTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kxtexttest;
using platform::ArchiveException;

namespace {

// The terms add up to 216 bytes, the head before the text block. They are kept apart so that a
// field's offset can be worked out from them.
constexpr int kRecordHead = 4 + 32 + 4 * 4 + 2 + 4 + 8 + 2 + 4 + 8 + 16 + 120;

// Two styles over two lines, with a measured-looking layout stored as it is.
Spec TwoStyleTwoLines()
{
    // The text is nine bytes, so attributes, advances and positions have nine entries each. The
    // lines cover bytes 0 to 5 and 6 to 8 without a gap, which the damage cases below rely on.
    Spec s;
    s.text = Sj("あいa\nbう");
    s.attributes = {0, 0, 1, 1, 0, 1, 1, 1, 1};
    s.styles = {Style(), Style("ＭＳ 明朝", 360, RGB(255, 0, 0))};
    KXTEXT_LINE first{10.5, 0, 254, 635, 0, 6, 0, {}, 0};
    KXTEXT_LINE second{0, 254, 127, 190.5, 6, 3, KXTEXT_OWN_SPACING, {}, -12.5};
    s.lines = {first, second};
    s.advances = {254, 0, 254, 0, 127, 10, 63.5, 127, 0};
    s.positions = {0, 254, 254, 508, 508, 635, 0, 63.5, 190.5};
    return s;
}

TEST(KxTextPartsStore, EmptyPartStoresThreeZeroCountsAndIsDroppedByItsPage)
{
    Spec spec;
    auto part = Load(Record(spec));
    EXPECT_TRUE(part->IsEmpty());
    EXPECT_EQ(part->GetTextBlock(), nullptr);
    const QByteArray stored = Store(*part);
    // Without text only the three two-byte counts follow the head, hence 6.
    ASSERT_EQ(stored.size(), kRecordHead + 6);
    EXPECT_EQ(stored.right(6), QByteArray(6, '\0'));

    CKxPartsContainer page;
    page.AddPart(part.release());
    platform::Archive out;
    page.Serialize(out);
    CKxPartsContainer loaded;
    platform::Archive in(out.bytes());
    loaded.Serialize(in);
    EXPECT_TRUE(loaded.GetParts().empty());
}

TEST(KxTextPartsStore, OneByteTextStoresAFullBlock)
{
    Spec spec;
    spec.text = "A";
    const QByteArray stored = Store(*Load(Record(spec)));
    EXPECT_EQ(stored.size(), kRecordHead + 208);
    EXPECT_EQ(KxTextBlockSize(1, 1, 1), 208u);
}

TEST(KxTextPartsStore, StoredLayoutComesBackByteForByte)
{
    const QByteArray record = Record(TwoStyleTwoLines());
    auto part = Load(record);
    EXPECT_EQ(Store(*part), record);
    // After loading, the current style is the first of the table. The temporary Spec lives until
    // the comparison has been made.
    EXPECT_EQ(std::memcmp(&part->GetCurrentStyle(), &TwoStyleTwoLines().styles[0], sizeof(KXTEXT_STYLE)), 0);
    // Unpacking and packing without a change keeps the bytes too.
    part->UnpackText();
    EXPECT_EQ(part->PackText(), 1);
    EXPECT_EQ(Store(*part), record);
}

TEST(KxTextPartsStore, EveryTruncationFailsCleanly)
{
    const QByteArray record = Record(TwoStyleTwoLines());
    for (qsizetype size = 0; size < record.size(); ++size) {
        // A fresh part for each length keeps what a failed load left behind out of the next try.
        // The full length is left out because it loads.
        CKxTextParts part;
        platform::Archive ar(record.left(size));
        EXPECT_THROW(part.Serialize(ar), ArchiveException) << size;
    }
}

TEST(KxTextPartsStore, DamagedBlocksFailTheLoad)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        std::function<void(Spec&)> damage;
    };
    // Each case breaks one rule: style indexes stay below the style count (2), a line starts where
    // the previous one ended (6, not 5), and lines end within the text (6 + 4 is past 9). Doubles
    // must be finite, so infinity is refused as well as NaN.
    const Case cases[] = {
        {"style index past the table", [](Spec& s) { s.attributes[3] = 2; }},
        {"lines out of order", [](Spec& s) { s.lines[1].first = 5; }},
        {"line past the text", [](Spec& s) { s.lines[1].count = 4; }},
        {"infinite slant", [](Spec& s) { s.styles[1].slantAngle = inf; }},
        {"NaN line", [](Spec& s) { s.lines[0].length = nan; }},
        {"NaN spacing", [](Spec& s) { s.lines[1].spacing = nan; }},
        {"NaN advance", [](Spec& s) { s.advances[4] = nan; }},
        {"NaN position", [](Spec& s) { s.positions[8] = -inf; }},
        {"NaN gradation", [](Spec& s) { s.gradation.centerY = nan; }},
    };
    for (const Case& c : cases) {
        Spec spec = TwoStyleTwoLines();
        c.damage(spec);
        CKxTextParts part;
        platform::Archive ar(Record(spec));
        EXPECT_THROW(part.Serialize(ar), ArchiveException) << c.what;
    }
}

TEST(KxTextPartsStore, CountsBeyondTheBufferOrWithoutStylesFailTheLoad)
{
    struct Case
    {
        WORD n, s, r;
    };
    for (const Case c : {Case{8193, 1, 1}, Case{1, 257, 1}, Case{1, 1, 512}, Case{1, 0, 1}}) {
        partstest::PartBytes block;
        block.word(c.n).word(c.s).word(c.r);
        QByteArray bytes = Record(Spec{}, block.get());
        // Enough zero bytes follow for the counts claimed, so the load fails because of the counts
        // and not because the data runs out.
        bytes.append(QByteArray(static_cast<qsizetype>(KxTextBlockSize(c.n, c.s, c.r)), '\0'));
        CKxTextParts part;
        platform::Archive ar(bytes);
        EXPECT_THROW(part.Serialize(ar), ArchiveException) << c.n << " " << c.s << " " << c.r;
    }
}

TEST(KxTextPartsStore, NonFiniteUnitsPerInchFailTheLoad)
{
    QByteArray record = Record(TwoStyleTwoLines());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 144 is the last three terms of the head, 8 + 16 + 120, so the eight bytes at offset 72 are
    // overwritten and the record keeps its length.
    record.replace(kRecordHead - 144, 8, reinterpret_cast<const char*>(&nan), 8);
    CKxTextParts part;
    platform::Archive ar(record);
    EXPECT_THROW(part.Serialize(ar), ArchiveException);
}

TEST(KxTextPartsStore, CopyOwnsItsBlock)
{
    auto part = Load(Record(TwoStyleTwoLines()));
    const QByteArray before = Store(*part);
    std::unique_ptr<CKxParts> copy = part->Clone(true);
    auto& text = static_cast<CKxTextParts&>(*copy);
    EXPECT_NE(text.GetTextBlock(), part->GetTextBlock());
    // The replacement changes the copy's stored bytes. The original must still store as before,
    // which would fail if both shared one block.
    const FontReplacementList faces = {{Sj("ＭＳ ゴシック"), 0, "IPAGothic", 0}};
    text.SetAttribute(KXATTR_FACENAMES, &faces, nullptr);
    EXPECT_EQ(Store(*part), before);
    EXPECT_NE(Store(text), before);
}

} // namespace
