#include "parts/KxBezierParts.h"

#include "model/KxPartsTestSupport.h"
#include "parts/OutlinePartsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using partstest::PartBytes;
using partstest::Pt;

namespace {

// The new part's image-effect record with a brightness of 12, laid out by offset.
QByteArray EffectRecord()
{
    unsigned char record[152] = {};
    auto put = [&](std::size_t offset, std::uint32_t v) { std::memcpy(record + offset, &v, 4); };
    put(16, 0x00FFFFFF);
    put(20, 0xFFFFFFFF);
    put(24, 0xFFFFFFFF);
    put(28, 0xFFFFFFFF);
    put(36, 100);
    put(40, 100);
    const double gamma = 1.0;
    std::memcpy(record + 72, &gamma, 8);
    put(64, 12);
    put(84, 50);
    put(116, 50);
    put(132, 3);
    put(136, 50);
    put(140, 0x0000FF00);
    put(144, 8);
    return QByteArray(reinterpret_cast<const char*>(record), 152);
}

} // namespace

// A closed curve of two segments with a picture fill but no picture: every field in its place, the
// empty image item where the item belongs, the fill kind kept.
TEST(BezierPartsStoreTest, ClosedCurveWithPictureFillStoresTheFieldsInOrder)
{
    CKxBezierParts part;
    part.AddPoint(0, 0);
    part.AddPoint(100, 0);
    part.AddPoint(50, 80);
    part.ToggleClosed();
    part.SetTransparency(30);
    part.SetSoftness(5);
    part.SetFlags(0x0004);
    part.m_line.kind = 3;
    part.m_line.width = 2.5;
    part.m_line.color = 0x0000FF;
    part.m_arrow.headKind = 1;
    part.m_arrow.ends = 3;
    part.m_arrow.angle = 45;
    part.m_arrow.lengthMode = 2;
    part.m_arrow.length = 12.0;
    part.m_fill.kind = 4;
    part.m_fill.hatchKind = 2;
    part.m_fill.color = 0x112233;
    part.m_fill.hatchColor = 0x445566;
    part.m_fill.gradientKind = 5;
    part.m_fill.gradientResolution = 64;
    part.m_fill.gradientAngle = 45.0;
    part.m_fill.gradientCenter = Pt(25.0, 75.0);
    part.m_fill.gradientExParam[0] = 0x0100;
    part.m_fill.stopCount = 3;
    part.m_fill.stopPositions[2] = 60;
    part.m_fill.stopColors[2] = 0x00ABCDEF;
    part.m_fill.repeatCount = 2;
    part.m_effect.brightness = 12;

    PartBytes b;
    // The base part: point count, points, lock, int, transparency, soft edges, flags, final int.
    b.dword(10);
    for (int i = 0; i < 10; ++i)
        b.point(part.GetPoints()[i].x, part.GetPoints()[i].y);
    b.dword(0).dword(0).dword(30).dword(5).word(0x0004).dword(0);
    // Line: kind, width, colour.
    b.dword(3).dbl(2.5).dword(0x0000FF);
    // Arrow: head, ends, angle, size mode, own size.
    b.dword(1).dword(3).dword(45).dword(2).dbl(12.0);
    // Fill: kind, hatch, colours, gradient kind, resolution, angle, centre, flag words, stops, repeat.
    b.dword(4).dword(2).dword(0x112233).dword(0x445566).dword(5).dword(64).dbl(45.0).dbl(25.0).dbl(75.0);
    b.word(0x0100).word(0).word(0).word(0).word(0);
    b.dword(3);
    const std::uint32_t positions[8] = {0, 100, 60, 0, 0, 0, 0, 0};
    const std::uint32_t colours[8] = {0, 0xFFFFFF, 0x00ABCDEF, 0, 0, 0, 0, 0};
    for (std::uint32_t v : positions)
        b.dword(v);
    for (std::uint32_t v : colours)
        b.dword(v);
    b.dword(2);
    // Closed flag and segment count.
    b.dword(1).dword(2);
    // The empty image item: format 0, no file bytes, an image record without picture or mask.
    b.dword(0).dword(0);
    for (int i = 0; i < 6; ++i)
        b.dword(0);
    // Library-shape flag, then the raw effect record.
    b.dword(0);
    const QByteArray effect = EffectRecord();
    b.raw(effect.constData(), static_cast<std::size_t>(effect.size()));

    EXPECT_EQ(outlinetest::Store(part), b.get());

    auto loaded = outlinetest::Load<CKxBezierParts>(b.get());
    EXPECT_EQ(loaded->m_fill.kind, 4);
    EXPECT_EQ(loaded->m_bClosed, 1);
    EXPECT_EQ(loaded->GetSegmentCount(), 2);
    EXPECT_EQ(loaded->GetTransparency(), 30);
    EXPECT_EQ(outlinetest::Store(*loaded), b.get());
}
