/*
 * Checks the shapes of figure parts in three stages: their file bytes, the parts made from them
 * and the points drawn for them. Good files come from WriteFigurePartsFile, while the File helper
 * writes headers that function would not, and both go through ReadFigurePartsFile. The vector read
 * into is often filled beforehand, so that a refused read can be seen to leave it alone. Shapes
 * with computed points then go through MakePart and GetDrawnPointCount against tables of expected
 * results.
 */
#include "parts/FigurePartShape.h"

#include "parts/FigurePartsTestSupport.h"
#include "parts/KxBezierParts.h"
#include "parts/KxPolyParts.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdint>
#include <vector>

namespace {

using figuretest::Shape;

// Point i is (10i, 200 - 7i), so each point differs from the others and shows its index: n = 3
// gives (0, 200), (10, 193), (20, 186). Zero gives an empty list.
std::vector<POINT> Points(int n)
{
    std::vector<POINT> points;
    for (int i = 0; i < n; ++i)
        points.push_back(POINT{10 * i, 200 - 7 * i});
    return points;
}

// Exact comparison is enough because the coordinates used here are whole numbers.
bool Same(const DPoint& a, const DPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Compares names and flags as well as points. The point counts must match before the inner loop,
// which indexes both lists by the size of the first.
bool SamePoints(const std::vector<FIGURE_PART_SHAPE>& a, const std::vector<FIGURE_PART_SHAPE>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].bezier != b[i].bezier || a[i].closed != b[i].closed ||
            a[i].points.size() != b[i].points.size())
            return false;
        for (std::size_t j = 0; j < a[i].points.size(); ++j) {
            if (a[i].points[j].x != b[i].points[j].x || a[i].points[j].y != b[i].points[j].y)
                return false;
        }
    }
    return true;
}

// A header with the magic, version and count given, then the shapes' records.
QByteArray File(const char* magic, std::uint32_t version, std::uint32_t count,
                const std::vector<FIGURE_PART_SHAPE>& shapes)
{
    // The count is written as given and not taken from the shapes, so a caller can make the two
    // disagree.
    platform::Archive ar;
    ar.WriteString(magic);
    ar.WriteDword(version);
    ar.WriteDword(count);
    for (const FIGURE_PART_SHAPE& shape : shapes)
        shape.Store(ar);
    return ar.bytes();
}

TEST(FigurePartShapeTest, TheFileStoresEveryFieldInItsOrderAndReadsBack)
{
    const std::vector<FIGURE_PART_SHAPE> shapes = {Shape(1, 1, {{1, 2}, {3, 4}}, "ab"), Shape(0, 0, {})};
    const QByteArray bytes = WriteFigurePartsFile(shapes);
    // "VexaParts", version 1, 2 shapes; then "ab", flags 1 and 1, 2 points.
    const QByteArray head = QByteArray("\x09VexaParts", 10) + QByteArray("\x01\0\0\0\x02\0\0\0", 8) +
                            QByteArray(1, '\x02') + "ab" + QByteArray("\x01\0\0\0\x01\0\0\0\x02\0\0\0", 12) +
                            QByteArray("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0", 16);
    // The literals need explicit lengths because they hold zero bytes. The head is 10 + 8 + 3 + 12
    // + 16 = 49 bytes, and the whole file 63.
    EXPECT_EQ(bytes.left(head.size()), head);
    // The second shape: "s", two zero flags, no points.
    EXPECT_EQ(bytes.size(), head.size() + 2 + 12);
    std::vector<FIGURE_PART_SHAPE> read;
    ASSERT_TRUE(ReadFigurePartsFile(bytes, read));
    EXPECT_TRUE(SamePoints(read, shapes));
}

TEST(FigurePartShapeTest, OnlyTheExactMagicVersionOneAndOneTo255ShapesAreTaken)
{
    // The refused magics differ by case, by a trailing space or by being empty, so neither a
    // prefix match nor a caseless one would pass.
    const struct
    {
        const char* magic;
        std::uint32_t version;
        std::uint32_t count;
        bool taken;
    } cases[] = {
        {"VexaParts", 1, 1, true},   {"VexaParts", 1, 255, true}, {"VexaParts", 1, 256, false},
        {"VexaParts", 1, 0, false},  {"vexaParts", 1, 1, false},  {"VexaParts", 2, 1, false},
        {"VexaParts ", 1, 1, false}, {"", 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magic << " " << c.version << " " << c.count);
        // As many shapes are written as the header claims, so 256 is refused for the count itself
        // and not for missing data.
        const std::vector<FIGURE_PART_SHAPE> shapes(c.count, Shape(0, 1, Points(3)));
        // A good read must replace this shape, not append to it: 255 shapes read give 255, not
        // 256.
        std::vector<FIGURE_PART_SHAPE> read = {Shape(1, 0, Points(4), "kept")};
        EXPECT_EQ(ReadFigurePartsFile(File(c.magic, c.version, c.count, shapes), read), c.taken);
        if (c.taken)
            EXPECT_EQ(read.size(), c.count);
        else
            EXPECT_EQ(read.size(), 1u);
    }
}

TEST(FigurePartShapeTest, EveryTruncationAndAnAbsurdPointCountFailWithoutTouchingTheShapes)
{
    const QByteArray bytes =
        WriteFigurePartsFile({Shape(1, 1, Points(7), "one"), Shape(0, 0, Points(2), "two")});
    // Stops one byte short of the full file. A cut right after the first shape also fails, since
    // the header still promises two.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        std::vector<FIGURE_PART_SHAPE> read = {Shape(0, 0, Points(1), "kept")};
        EXPECT_FALSE(ReadFigurePartsFile(bytes.left(length), read)) << length;
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].name, "kept");
    }
    // The count of the first shape sits after the header (18 bytes), its name (4) and two flags (8).
    for (std::int32_t count : {INT_MAX, -1, 8}) {
        // Each round starts from an undamaged copy, with only the four count bytes at offset 30
        // overwritten.
        QByteArray damaged = bytes;
        std::memcpy(damaged.data() + 18 + 4 + 8, &count, 4);
        std::vector<FIGURE_PART_SHAPE> read;
        // The cut ends the data after the first shape's seven points of 8 bytes. A count of 8 then
        // asks for 64 bytes where 56 are left; with the second shape still there, its bytes could
        // pass for the eighth point.
        EXPECT_FALSE(ReadFigurePartsFile(damaged.left(18 + 4 + 12 + 7 * 8), read)) << count;
        EXPECT_TRUE(read.empty());
    }
}

TEST(FigurePartShapeTest, ShapesBecomeBezierOrPolygonPartsOnlyWhenTheyMakeAValidOne)
{
    // Bezier shapes need 3k + 1 points, at least 4 when open and 7 when closed. An open one gains
    // three points, so 4 become 7. A closed polygon loses its last point, so 4 become 3 and 2 are
    // too few. A bezier value of 2 still gives a polygon.
    const struct
    {
        int bezier, closed, n;
        const char* className; // null: no part
        int points;            // of the part
        int segments;          // Bezier parts
    } cases[] = {
        {1, 1, 7, "CKxBezierParts", 7, 1}, {1, 1, 13, "CKxBezierParts", 13, 3},
        {1, 0, 4, "CKxBezierParts", 7, 1}, {1, 0, 10, "CKxBezierParts", 13, 3},
        {1, 1, 4, nullptr, 0, 0},          {1, 1, 8, nullptr, 0, 0},
        {1, 0, 5, nullptr, 0, 0},          {1, 0, 1, nullptr, 0, 0},
        {1, 0, 0, nullptr, 0, 0},          {0, 1, 4, "CKxPolyParts", 3, 0},
        {0, 1, 3, "CKxPolyParts", 2, 0},   {0, 1, 2, nullptr, 0, 0},
        {0, 0, 2, "CKxPolyParts", 2, 0},   {0, 0, 1, nullptr, 0, 0},
        {0, 0, 0, nullptr, 0, 0},          {2, 1, 5, "CKxPolyParts", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bezier << " " << c.closed << " " << c.n);
        const FIGURE_PART_SHAPE shape = Shape(c.bezier, c.closed, Points(c.n));
        const std::unique_ptr<CKxParts> part = shape.MakePart();
        if (!c.className) {
            EXPECT_EQ(part, nullptr);
            continue;
        }
        ASSERT_NE(part, nullptr);
        EXPECT_STREQ(part->GetRuntimeClass().name, c.className);
        ASSERT_EQ(part->GetPointCount(), c.points);
        const DPoint* p = part->GetStoredPoints();
        // The part can hold more points than the shape (open Bezier) or fewer (closed polygon), so
        // only the shared leading ones are compared.
        for (int i = 0; i < std::min(c.n, c.points); ++i)
            EXPECT_TRUE(Same(p[i], DPoint{10.0 * i, 200.0 - 7 * i})) << i;
        if (auto* bezier = dynamic_cast<CKxBezierParts*>(part.get())) {
            EXPECT_EQ(bezier->GetSegmentCount(), c.segments);
            EXPECT_EQ(bezier->m_bClosed, c.closed);
            EXPECT_EQ(bezier->m_bLibraryShape, 1);
            if (!c.closed) {
                // A straight closing segment: the last point, then the first twice.
                EXPECT_TRUE(Same(p[c.n], p[c.n - 1]));
                // The part has n + 3 points, so n + 2 is its last index: 6 for a shape of 4.
                EXPECT_TRUE(Same(p[c.n + 1], p[0]));
                EXPECT_TRUE(Same(p[c.n + 2], p[0]));
            }
        } else {
            auto* polygon = dynamic_cast<CKxPolyParts*>(part.get());
            ASSERT_NE(polygon, nullptr);
            EXPECT_EQ(polygon->m_bClosed, c.closed);
            EXPECT_EQ(polygon->m_bLibraryShape, 1);
        }
    }
}

TEST(FigurePartShapeTest, ThePickerDrawsOnlyWholeBezierSegments)
{
    // The largest 3k + 1 that fits is drawn, so 9 points give 7 and 6 give 4, and fewer than 4
    // give none. A bezier value of 3 is trimmed too, while 0 keeps all its points.
    const struct
    {
        int bezier, n, drawn;
    } cases[] = {{1, 0, 0}, {1, 3, 0}, {1, 4, 4}, {1, 6, 4}, {1, 9, 7}, {1, 10, 10}, {3, 8, 7}, {0, 5, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(Shape(c.bezier, 1, Points(c.n)).GetDrawnPointCount(), c.drawn) << c.bezier << " " << c.n;
}

} // namespace
