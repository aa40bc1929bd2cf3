#pragma once

#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "text/ArtShared.h"
#include "text/Henkei.h"
#include "text/TypeAlign.h"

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
