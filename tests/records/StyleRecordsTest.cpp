/*
 * Fixes the archive form of the style records, byte for byte. Each test fills a record, builds the
 * expected bytes by hand with Bytes, and in most cases passes both to CheckStoredForm, which runs
 * the writer, the reader and every truncated input. The expected bytes never come from the writer,
 * so a matching mistake in writer and reader still shows. Changing a field's order or width here
 * means that files already stored no longer read back the same.
 */
#include "records/StyleRecords.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

using platform::Archive;
using platform::ArchiveException;

// The expected archive bytes, assembled field by field as little-endian values.
class Bytes
{
public:
    // Takes ints so that values such as 0xFF can be listed without a narrowing error; each is cut
    // to one byte.
    Bytes& raw(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            m_data.append(static_cast<char>(b));
        return *this;
    }
    Bytes& dword(std::uint32_t v)
    {
        // Shifting instead of copying memory makes the order independent of the host: 0x00112233
        // gives 33 22 11 00.
        for (int i = 0; i < 4; ++i)
            m_data.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& word(std::uint16_t v)
    {
        m_data.append(static_cast<char>(v & 0xFF));
        m_data.append(static_cast<char>(v >> 8));
        return *this;
    }
    Bytes& dbl(double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        // The low half goes first, which keeps all eight bytes in little-endian order.
        dword(static_cast<std::uint32_t>(bits));
        return dword(static_cast<std::uint32_t>(bits >> 32));
    }
    // Returns a reference into the builder, so a chain on a temporary Bytes must be copied into a
    // QByteArray, as the tests do; a reference would dangle after the statement.
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// Compares padding as well, and tells 0.0 from -0.0. This works only because a declared record
// starts as all zero bytes.
template <typename Record> bool SameBytes(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Writes the record and compares with the expected bytes; reads the expected bytes back into a
// fresh record and compares it with the original byte for byte; every shorter input fails with
// EndOfFile.
template <typename Record>
void CheckStoredForm(const Record& record, void (*write)(Archive&, const Record&),
                     void (*read)(Archive&, Record&), const QByteArray& expected)
{
    Archive out;
    write(out, record);
    EXPECT_EQ(out.bytes().toHex(' '), expected.toHex(' '));

    Archive in(expected);
    // Fields that the archive does not hold must be derived by the reader or be zero in the
    // original, or the comparison below fails.
    Record loaded;
    read(in, loaded);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(SameBytes(loaded, record));

    // Starts at 0 and stops one byte short of the full size, so cuts between fields and inside
    // them are both tried.
    for (qsizetype n = 0; n < expected.size(); ++n) {
        Archive shortIn(expected.left(n));
        Record partial;
        try {
            read(shortIn, partial);
            ADD_FAILURE() << "no exception with " << n << " of " << expected.size() << " bytes";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::EndOfFile) << n << " bytes";
        }
    }
}

TEST(StyleRecordsTest, LineStyleIsKindWidthColour)
{
    LINE_STYLE style;
    style.kind = 1;
    style.width = 2.5;
    style.color = 0x00FF0000;
    // 2.5 is 0x4004000000000000 as a double, hence six zero bytes before 04 40.
    const QByteArray expected = Bytes()
                                    .raw({0x01, 0x00, 0x00, 0x00})
                                    .raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40})
                                    .raw({0x00, 0x00, 0xFF, 0x00})
                                    .data();
    // Checked first, so that a wrong size constant is reported apart from a wrong byte.
    ASSERT_EQ(expected.size(), qsizetype(kLineStyleArchiveSize));
    CheckStoredForm(style, WriteLineStyle, ReadLineStyle, expected);
}

TEST(StyleRecordsTest, ArrowStyleStoresTheAngleNotItsMode)
{
    ARROW_STYLE style;
    style.headKind = 3;
    style.ends = 2;
    style.angleMode = 2;
    style.angle = 45;
    style.lengthMode = 3;
    style.length = 17.25;
    // angleMode has no dword of its own: the 2 here is ends. The round trip still matches because
    // the reader turns angle 45 back into mode 2.
    const QByteArray expected = Bytes().dword(3).dword(2).dword(45).dword(3).dbl(17.25).data();
    ASSERT_EQ(expected.size(), qsizetype(kArrowStyleArchiveSize));
    CheckStoredForm(style, WriteArrowStyle, ReadArrowStyle, expected);
}

TEST(StyleRecordsTest, ArrowStyleReaderMendsTheAngleAndDerivesTheMode)
{
    struct Case
    {
        std::int32_t stored;
        std::int32_t angle;
        std::int32_t mode;
    };
    // Angles outside 1..80 become 30. Then 15, 30, 45 and 60 give modes 0 to 3 and any other angle
    // gives 4, so a stored 81 ends as angle 30, mode 1, while 80 is kept with mode 4.
    const Case cases[] = {
        {0, 30, 1},  {81, 30, 1}, {-5, 30, 1}, {1, 1, 4},   {80, 80, 4},
        {15, 15, 0}, {30, 30, 1}, {45, 45, 2}, {60, 60, 3}, {20, 20, 4},
    };
    for (const Case& c : cases) {
        Archive in(
            Bytes().dword(1).dword(3).dword(static_cast<std::uint32_t>(c.stored)).dword(0).dbl(5.0).data());
        ARROW_STYLE style;
        // A value the reader never produces, so a mode left untouched is noticed.
        style.angleMode = 9;
        ReadArrowStyle(in, style);
        EXPECT_EQ(style.angle, c.angle) << "stored " << c.stored;
        EXPECT_EQ(style.angleMode, c.mode) << "stored " << c.stored;
        EXPECT_EQ(style.headKind, 1);
        EXPECT_EQ(style.ends, 3);
        EXPECT_EQ(style.length, 5.0);
    }
}

TEST(StyleRecordsTest, FillStyleStoresAllTenGradientWordsIn130Bytes)
{
    FILL_STYLE style;
    style.kind = 3;
    style.hatchKind = 5;
    style.color = 0x00112233;
    style.hatchColor = 0x00FFFFFF;
    style.gradientKind = 13;
    style.gradientResolution = 256;
    style.gradientAngle = -12.5;
    style.gradientCenter = {25.0, 75.5};
    style.stopCount = 3;
    style.stopPositions[0] = 0;
    style.stopPositions[1] = 40;
    style.stopPositions[2] = 100;
    style.stopColors[0] = 0x000000FF;
    style.stopColors[1] = 0x0000FF00;
    style.stopColors[2] = 0x00FF0000;
    style.repeatCount = 2;
    // Flags with both mirror bits, two parameters and the two words the drawing does not use.
    const WORD words[5] = {0x0301, 0x1234, 0xBEEF, 0xA55A, 0x7F80};
    // The copy lays the words down in host order, so the byte pairs expected below assume a
    // little-endian host.
    std::memcpy(style.gradientExParam, words, sizeof words);

    Bytes b;
    b.dword(3).dword(5).dword(0x00112233).dword(0x00FFFFFF);
    b.dword(13).dword(256).dbl(-12.5).dbl(25.0).dbl(75.5);
    // These ten bytes start at offset 48 and the stop count follows directly at 58: the archive
    // form has no alignment padding.
    b.raw({0x01, 0x03, 0x34, 0x12, 0xEF, 0xBE, 0x5A, 0xA5, 0x80, 0x7F});
    b.dword(3);
    // All eight slots are stored whatever stopCount says; the five unused ones are zero because
    // the record started that way.
    b.dword(0).dword(40).dword(100).dword(0).dword(0).dword(0).dword(0).dword(0);
    b.dword(0x000000FF).dword(0x0000FF00).dword(0x00FF0000).dword(0).dword(0).dword(0).dword(0).dword(0);
    b.dword(2);
    // 16 bytes of kinds and colours, 32 of gradient settings, 10 of words, 4 for the count, 64 for
    // the stops and 4 for the repeat make 130.
    ASSERT_EQ(b.data().size(), 130);
    ASSERT_EQ(kFillStyleArchiveSize, 130u);
    CheckStoredForm(style, WriteFillStyle, ReadFillStyle, b.data());
}

TEST(StyleRecordsTest, ShapeStyleIsThreePointsCountFlagAndRatio)
{
    SHAPE_STYLE style;
    style.roundness = {10.0, 20.0};
    style.arcStart = {1000.0, -0.5};
    style.arcEnd = {-1000.0, 0.25};
    style.vertexCount = 7;
    style.starFlag = 1;
    style.starRatio = 38.0;
    // Seven doubles and two dwords make 64 bytes. All values differ, so swapped fields or
    // coordinates cannot pass.
    const QByteArray expected = Bytes()
                                    .dbl(10.0)
                                    .dbl(20.0)
                                    .dbl(1000.0)
                                    .dbl(-0.5)
                                    .dbl(-1000.0)
                                    .dbl(0.25)
                                    .dword(7)
                                    .dword(1)
                                    .dbl(38.0)
                                    .data();
    ASSERT_EQ(expected.size(), qsizetype(kShapeStyleArchiveSize));
    CheckStoredForm(style, WriteShapeStyle, ReadShapeStyle, expected);
}

TEST(StyleRecordsTest, TrimmingRecordIsFourIntsAndFailsWhenCutShort)
{
    TRIMMING_RECORD record;
    record.values[0] = -3;
    // Four different bytes reveal the byte order, which -1 could not.
    record.values[1] = 0x01020304;
    record.values[2] = 6;
    record.values[3] = -1;
    const QByteArray expected = Bytes()
                                    .raw({0xFD, 0xFF, 0xFF, 0xFF})
                                    .raw({0x04, 0x03, 0x02, 0x01})
                                    .raw({0x06, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})
                                    .data();
    ASSERT_EQ(expected.size(), qsizetype(kTrimmingRecordArchiveSize));
    CheckStoredForm(record, WriteTrimmingRecord, ReadTrimmingRecord, expected);
}

TEST(StyleRecordsTest, IntPairIsTwoDwords)
{
    Archive out;
    WriteIntPair(out, 100, -2);
    const QByteArray expected = Bytes().raw({0x64, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}).data();
    EXPECT_EQ(out.bytes(), expected);

    Archive in(expected);
    std::int32_t first = 0;
    std::int32_t second = 0;
    ReadIntPair(in, first, second);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(second, -2);

    // Seven bytes hold the first value whole and cut the last byte off the second. Only the
    // exception type is checked here, not its cause or what the two variables hold afterwards.
    Archive shortIn(expected.left(7));
    EXPECT_THROW(ReadIntPair(shortIn, first, second), ArchiveException);
}

} // namespace
