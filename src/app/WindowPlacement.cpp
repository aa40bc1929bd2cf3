/*
 * Converts a window placement to and from its one-line profile text and works out a centred
 * default. Parse and Format must keep the same ten fields in the same order, or stored positions
 * stop being readable.
 */
#include "app/WindowPlacement.h"

#include "platform/math/MulDiv.h"

#include <cstdio>

std::optional<WindowPlacement> WindowPlacement::Parse(std::string_view text)
{
    // sscanf needs a terminated string; the stored text is short.
    const std::string copy(text.substr(0, 256));
    WindowPlacement p;
    int minX = 0, minY = 0, maxX = 0, maxY = 0, left = 0, top = 0, right = 0, bottom = 0;
    const int read = std::sscanf(copy.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p.flags, &p.showCmd, &minX,
                                 &minY, &maxX, &maxY, &left, &top, &right, &bottom);
    // sscanf returns how many numbers it converted, so "1,2,3" gives 3 and is refused, as is empty
    // text. Anything after the tenth number is ignored.
    if (read != 10)
        return std::nullopt;
    p.minPosition = POINT{minX, minY};
    p.maxPosition = POINT{maxX, maxY};
    p.normalRect = RECT{left, top, right, bottom};
    return p;
}

std::string WindowPlacement::Format() const
{
    // Ten numbers of at most 11 characters, nine commas and the terminator fit in 160.
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, showCmd,
                  static_cast<int>(minPosition.x), static_cast<int>(minPosition.y),
                  static_cast<int>(maxPosition.x), static_cast<int>(maxPosition.y),
                  static_cast<int>(normalRect.left), static_cast<int>(normalRect.top),
                  static_cast<int>(normalRect.right), static_cast<int>(normalRect.bottom));
    return text;
}

WindowPlacement WindowPlacement::Default(int fullScreenWidth, int fullScreenHeight, int menuHeight)
{
    const int screenWidth = fullScreenWidth;
    const int screenHeight = fullScreenHeight + menuHeight;
    // A 1920 x 1080 screen gives a 1632 x 918 window at (144, 81).
    const int width = platform::MulDiv(screenWidth, 85, 100);
    const int height = platform::MulDiv(screenHeight, 85, 100);
    const int left = (screenWidth - width) / 2;
    const int top = (screenHeight - height) / 2;
    WindowPlacement p;
    p.showCmd = kShowNormal;
    p.normalRect = RECT{left, top, left + width, top + height};
    return p;
}

bool WindowPlacement::operator==(const WindowPlacement& o) const
{
    // Equality goes through the text, so a new field counts once Format writes it.
    return Format() == o.Format();
}
