#pragma once

#include <QIcon>
#include <QImage>

// The tree pictures of the browser pages, eleven 16 x 16 images drawn by us in one strip over the
// mask colour RGB(0, 128, 128): 0 fixed drive, 1 removable drive, 2 CD-ROM, 3 network drive, 4 RAM
// disk, 5 and 6 folder (closed, open), 7 and 8 category (closed, open), 9 and 10 album (closed, open).
namespace viewertree {

inline constexpr int kImageCount = 11;
inline constexpr int kImageSize = 16;

// The strip, 176 x 16, over the mask colour.
QImage Strip();
// One picture with the mask colour transparent; an empty icon for an index outside the strip.
QIcon Icon(int index);

} // namespace viewertree
