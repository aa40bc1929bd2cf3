#pragma once

#include "records/StyleRecords.h"

#include <QRect>

namespace platform {
class DeviceContext;
}

// Fills r of dc with fill, without an outline, through the parts' drawing context: the one road by
// which every gradient sample, preview and style cell of the dialogs is drawn.
void FillGradientSample(platform::DeviceContext& dc, const QRect& r, const FILL_STYLE& fill);
