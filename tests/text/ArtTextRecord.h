#pragma once

#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "text/ArtShared.h"
#include "text/Henkei.h"
#include "text/TypeAlign.h"

#include <cstring>
#include <string>

// The record of an art text part as a document holds it: the box, the mode, the units and the
// engine's record measured on dc.
inline std::string ArtPartRecord(platform::DeviceContext& dc, BYTE mode, const ART_TEXT_BLOCK& block,
                                 double left, double top)
{
    platform::Archive engine;
    DPoint extent{};
    if (mode == 0) {
        CTypeAlign t;
        t.Setup(&dc, &block, 254.0);
        t.Serialize(engine);
        extent = t.DisplayExtent();
    } else {
        CHenkei h;
        h.SetBlockAndScale(&dc, &block, 254.0);
        h.Serialize(engine);
        extent = h.DisplayExtent();
    }
    CKxRectParts rect;
    const DPoint corners[2] = {{left, top}, {left + extent.x, top + extent.y}};
    rect.SetStoredPoints(corners, 2);
    rect.RecalcRotated();
    platform::Archive ar;
    rect.Serialize(ar);
    ar.WriteByte(mode);
    ar.WriteDouble(254.0);
    ar.Write(engine.bytes().constData(), std::size_t(engine.bytes().size()));
    return std::string(ar.bytes().constData(), std::size_t(ar.bytes().size()));
}

// Multiplies the count doubles that follow the block in an art text record by factor.
inline void ScaleAfterBlock(std::string& record, const ART_TEXT_BLOCK& block, std::size_t count,
                            double factor)
{
    const std::size_t at = record.find(std::string(reinterpret_cast<const char*>(&block), sizeof block));
    if (at == std::string::npos)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t offset = at + sizeof block + i * sizeof(double);
        double v = 0;
        std::memcpy(&v, record.data() + offset, sizeof v);
        v *= factor;
        std::memcpy(record.data() + offset, &v, sizeof v);
    }
}

// The record of an envelope art text (mode 1) whose stored envelope curves were multiplied by factor,
// as a damaged file holds them: its outlines flatten to tens of thousands of points.
inline std::string StretchedEnvelopeRecord(platform::DeviceContext& dc, const ART_TEXT_BLOCK& block,
                                           double left, double top, double factor)
{
    std::string record = ArtPartRecord(dc, 1, block, left, top);
    // The top and the bottom curve follow the block: four points each.
    ScaleAfterBlock(record, block, 16, factor);
    return record;
}

// The record of a text along a curve (mode 0, a curved kind) whose stored curve was multiplied by
// factor, as a damaged file holds it.
inline std::string StretchedCurveRecord(platform::DeviceContext& dc, const ART_TEXT_BLOCK& block, double left,
                                        double top, double factor)
{
    std::string record = ArtPartRecord(dc, 0, block, left, top);
    // The curve's four points follow the block.
    ScaleAfterBlock(record, block, 8, factor);
    return record;
}
