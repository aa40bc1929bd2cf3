#pragma once

#include "platform/fonts/LogFont.h"
#include "platform/glyphs/RealisedFont.h"

#include <memory>

// Realised fonts by logical font and device scale, and the faces behind them.
namespace platform::glyphs {

// The device-side form of a logical font. scaleX and scaleY are device units per logical unit;
// with heightInPixels the height is taken as device units. Null when no face can be opened.
std::shared_ptr<RealisedFont> RealiseFont(const LOGFONT& logFont, bool heightInPixels, double scaleX,
                                          double scaleY);

// Forgets the realised fonts and their glyphs (the faces stay open), so that the next fetch is cold.
void ClearGlyphCaches();

} // namespace platform::glyphs
