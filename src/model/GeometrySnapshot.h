#pragma once

#include "records/StockParam.h"

#include <memory>

class CKxParts;

// The geometry snapshot of the part now, for a rendering of width x height pixels. Null when the point
// copy cannot be had.
std::unique_ptr<CStockParamParts> MakeGeometrySnapshot(const CKxParts& part, int width, int height);
// Whether snapshot is a geometry snapshot that the part, drawn at width x height pixels, still matches:
// same transparency, softness, pixel size and point count, and every point at exactly the same offset
// from the first point.
bool MatchesGeometrySnapshot(const CStockParam* snapshot, const CKxParts& part, int width, int height);
