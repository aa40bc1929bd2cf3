/*
 * Checks that points and rectangles pass through an Archive as little-endian doubles and come back
 * unchanged, and that misuse throws. An archive built without bytes stores and one built from
 * bytes loads; using either the wrong way round, or reading past its end, raises an
 * ArchiveException whose cause is compared.
 */
#include "platform/geometry/Geometry.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using platform::Archive;
using platform::ArchiveException;

namespace {

// Turns the exception thrown by the action into its cause. If nothing is thrown, it records a
// failure and returns BadFormat, a cause no caller here expects.
ArchiveException::Cause CauseOf(const std::function<void()> &action) {
  try {
    action();
  } catch (const ArchiveException &e) {
    return e.cause();
  }
  ADD_FAILURE() << "no archive exception";
  return ArchiveException::Cause::BadFormat;
}

} // namespace

TEST(GeometryArchive, PointsAndRectsAreLittleEndianDoublesInFieldOrder) {
  Archive out;
  WriteDPoint(out, DPoint{1.0, -2.0});
  WriteDRect(
      out, DRect{0.5, 0.0, 1e300, -std::numeric_limits<double>::denorm_min()});
  const QByteArray bytes = out.bytes();
  // Two doubles for the point and four for the rectangle, 8 bytes each.
  ASSERT_EQ(bytes.size(), 48);
  // 1.0 is 3FF0000000000000, stored low byte first; -2.0 is C000000000000000.
  EXPECT_EQ(bytes.left(16).toHex(),
            QByteArray("000000000000f03f00000000000000c0"));
  EXPECT_EQ(bytes.mid(16, 8).toHex(), QByteArray("000000000000e03f"));

  Archive in(bytes);
  DPoint p;
  ReadDPoint(in, &p);
  EXPECT_TRUE(p.IsEqual(1.0, -2.0));
  DRect r;
  ReadDRect(in, &r);
  // The huge and the tiny value survive only if the bits are kept exactly.
  EXPECT_TRUE(r.IsEqual(
      DRect{0.5, 0.0, 1e300, -std::numeric_limits<double>::denorm_min()}));
  EXPECT_EQ(in.remaining(), 0u);
}

TEST(GeometryArchive, WrongDirectionAndShortReadsThrow) {
  Archive storing;
  DPoint p{3, 4};
  DRect r{1, 2, 3, 4};
  EXPECT_EQ(CauseOf([&] { ReadDPoint(storing, &p); }),
            ArchiveException::Cause::WriteOnly);
  EXPECT_EQ(CauseOf([&] { ReadDRect(storing, &r); }),
            ArchiveException::Cause::WriteOnly);

  Archive loading(QByteArray(24, '\0'));
  EXPECT_EQ(CauseOf([&] { WriteDPoint(loading, p); }),
            ArchiveException::Cause::ReadOnly);
  EXPECT_EQ(CauseOf([&] { WriteDRect(loading, r); }),
            ArchiveException::Cause::ReadOnly);

  // 24 bytes hold a point but not a rectangle; a failed read leaves the target
  // as it was.
  EXPECT_EQ(CauseOf([&] { ReadDRect(loading, &r); }),
            ArchiveException::Cause::EndOfFile);
  // Three of the four doubles could be read, so the target must not change until all are there.
  EXPECT_TRUE(r.IsEqual(DRect{1, 2, 3, 4}));
  Archive shortPoint(QByteArray(8, '\0'));
  EXPECT_EQ(CauseOf([&] { ReadDPoint(shortPoint, &p); }),
            ArchiveException::Cause::EndOfFile);
  EXPECT_TRUE(p.IsEqual(3, 4));
}
