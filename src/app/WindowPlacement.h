#pragma once

#include "platform/gdi/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

// A top-level window's placement as the profile keeps it under "Settings" "WindowsPosition": ten
// numbers "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" (flags, show command, minimised and maximised positions,
// normal rectangle).
struct WindowPlacement
{
    static constexpr unsigned kShowNormal = 1;
    static constexpr unsigned kShowMinimized = 2;
    static constexpr unsigned kShowMaximized = 3;

    unsigned flags = 0;
    unsigned showCmd = kShowNormal;
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    RECT normalRect{0, 0, 0, 0};

    // Nothing unless all ten numbers are there.
    static std::optional<WindowPlacement> Parse(std::string_view text);
    std::string Format() const;

    // The placement of a window that has none stored: shown normally, 85 % of the screen's width and of
    // its height with the menu bar, centred.
    static WindowPlacement Default(int fullScreenWidth, int fullScreenHeight, int menuHeight);

    bool operator==(const WindowPlacement& other) const;
};
