#pragma once

#include "platform/gdi/WinTypes.h"

inline constexpr int kTextLayoutMaxBytes = 2048;
inline constexpr int kTextLayoutMaxLines = 256;

// One laid-out line of a text part.
struct TextLayoutLine
{
    double x = 0; // offset from the alignment
    double y = 0; // offset of the line's top
    double height = 0;
    double width = 0;
    WORD first = 0; // index of the line's first byte in the text
    WORD bytes = 0; // bytes of the line, its closing line feed included
};

// Where every byte of a text part's text went in its last layout: the converted text, its lines, the
// advance of each character (on its first byte) and the position of each byte along its line.
struct TextLayoutCache
{
    WORD byteCount = 0;
    WORD lineCount = 0;
    char text[kTextLayoutMaxBytes]{};
    TextLayoutLine lines[kTextLayoutMaxLines]{};
    double advance[kTextLayoutMaxBytes]{};
    double position[kTextLayoutMaxBytes]{};
};
