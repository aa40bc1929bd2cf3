/*
 * Moves the style records between memory and an archive field by field, so their padding bytes
 * stay out of the archive. Each Write function has a Read twin that takes the same fields in the
 * same order and widths; no tags or lengths are stored, so a change on one side must be made on
 * the other too. Apart from the arrow angle, values are loaded just as stored.
 */
#include "records/StyleRecords.h"

#include "platform/archive/Archive.h"

namespace {

constexpr std::int32_t kDefaultArrowAngle = 30;

// Only the four preset angles match, and they match exactly: 30 gives 1, while 31 already counts
// as custom and gives 4.
std::int32_t ArrowAngleMode(std::int32_t angle)
{
    switch (angle) {
    case 15:
        return 0;
    case 30:
        return 1;
    case 45:
        return 2;
    case 60:
        return 3;
    default:
        return 4;
    }
}

} // namespace

// Both four-byte paddings are left out, so the 24 bytes in memory become 4 + 8 + 4 = 16.
void WriteLineStyle(platform::Archive& ar, const LINE_STYLE& style)
{
    ar.WriteInt(style.kind);
    ar.WriteDouble(style.width);
    ar.WriteDword(style.color);
}

void ReadLineStyle(platform::Archive& ar, LINE_STYLE& style)
{
    style.kind = ar.ReadInt();
    style.width = ar.ReadDouble();
    style.color = ar.ReadDword();
}

void WriteArrowStyle(platform::Archive& ar, const ARROW_STYLE& style)
{
    ar.WriteInt(style.headKind);
    ar.WriteInt(style.ends);
    ar.WriteInt(style.angle);
    ar.WriteInt(style.lengthMode);
    ar.WriteDouble(style.length);
}

void ReadArrowStyle(platform::Archive& ar, ARROW_STYLE& style)
{
    style.headKind = ar.ReadInt();
    style.ends = ar.ReadInt();
    style.angle = ar.ReadInt();
    style.lengthMode = ar.ReadInt();
    style.length = ar.ReadDouble();
    // A stored angle outside the range the line-end page offers falls back to the default head.
    if (style.angle < 1 || style.angle > 80)
        style.angle = kDefaultArrowAngle;
    // Worked out after the angle is mended, so that the two agree: a stored 0 or 81 becomes 30
    // with mode 1, while 80 is kept and gives mode 4.
    style.angleMode = ArrowAngleMode(style.angle);
}

void WriteFillStyle(platform::Archive& ar, const FILL_STYLE& style)
{
    ar.WriteInt(style.kind);
    ar.WriteInt(style.hatchKind);
    ar.WriteDword(style.color);
    ar.WriteDword(style.hatchColor);
    ar.WriteInt(style.gradientKind);
    ar.WriteInt(style.gradientResolution);
    ar.WriteDouble(style.gradientAngle);
    ar.WriteDouble(style.gradientCenter.x);
    ar.WriteDouble(style.gradientCenter.y);
    // Archived ahead of the stops although it lies behind them in memory; moving it to match the
    // struct would make stored data load wrongly.
    ar.Write(style.gradientExParam, sizeof style.gradientExParam);
    ar.WriteInt(style.stopCount);
    ar.Write(style.stopPositions, sizeof style.stopPositions);
    ar.Write(style.stopColors, sizeof style.stopColors);
    ar.WriteInt(style.repeatCount);
}

void ReadFillStyle(platform::Archive& ar, FILL_STYLE& style)
{
    style.kind = ar.ReadInt();
    style.hatchKind = ar.ReadInt();
    style.color = ar.ReadDword();
    style.hatchColor = ar.ReadDword();
    style.gradientKind = ar.ReadInt();
    style.gradientResolution = ar.ReadInt();
    style.gradientAngle = ar.ReadDouble();
    style.gradientCenter.x = ar.ReadDouble();
    style.gradientCenter.y = ar.ReadDouble();
    ar.ReadExact(style.gradientExParam, sizeof style.gradientExParam);
    style.stopCount = ar.ReadInt();
    ar.ReadExact(style.stopPositions, sizeof style.stopPositions);
    ar.ReadExact(style.stopColors, sizeof style.stopColors);
    style.repeatCount = ar.ReadInt();
}

void WriteShapeStyle(platform::Archive& ar, const SHAPE_STYLE& style)
{
    for (const DPoint& p : {style.roundness, style.arcStart, style.arcEnd}) {
        ar.WriteDouble(p.x);
        ar.WriteDouble(p.y);
    }
    ar.WriteInt(style.vertexCount);
    ar.WriteInt(style.starFlag);
    ar.WriteDouble(style.starRatio);
}

void ReadShapeStyle(platform::Archive& ar, SHAPE_STYLE& style)
{
    // Pointers, because the loop has to fill the record itself; the writer's list holds copies of
    // the points.
    for (DPoint* p : {&style.roundness, &style.arcStart, &style.arcEnd}) {
        p->x = ar.ReadDouble();
        p->y = ar.ReadDouble();
    }
    style.vertexCount = ar.ReadInt();
    style.starFlag = ar.ReadInt();
    style.starRatio = ar.ReadDouble();
}

void WriteTrimmingRecord(platform::Archive& ar, const TRIMMING_RECORD& record)
{
    ar.WriteInt(record.values[0]);
    ar.WriteInt(record.values[1]);
    // The last two values go out as one raw block of 8 bytes, and ReadTrimmingRecord takes them
    // back the same way.
    ar.Write(&record.values[2], 2 * sizeof record.values[0]);
}

void ReadTrimmingRecord(platform::Archive& ar, TRIMMING_RECORD& record)
{
    record.values[0] = ar.ReadInt();
    record.values[1] = ar.ReadInt();
    ar.ReadExact(&record.values[2], 2 * sizeof record.values[0]);
}

void WriteIntPair(platform::Archive& ar, std::int32_t first, std::int32_t second)
{
    ar.WriteInt(first);
    ar.WriteInt(second);
}

void ReadIntPair(platform::Archive& ar, std::int32_t& first, std::int32_t& second)
{
    first = ar.ReadInt();
    second = ar.ReadInt();
}
