#pragma once

#include <QImage>

// The moon-phase picture of a picture number (CKxGetsurei::PhaseBitmapId): 24-bit, the surround black;
// a null image for other numbers.
QImage LoadMoonPicture(int id);
