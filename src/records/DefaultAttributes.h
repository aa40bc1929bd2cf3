#pragma once

#include "records/StyleRecords.h"
#include "records/TextRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// The attributes new parts start with, kept in the profile section "Settings" one value per field:
// integers as integers, doubles as "%f" text, the face name as text. 16-bit fields are widened when
// written (signed ones sign-extended, the others zero-extended) and keep the low 16 bits when read.

namespace platform {
class Profile;
}

inline constexpr const char* kDefaultAttributesSection = "Settings";

// Line, arrowhead, fill and shape style of new figure parts; 256 bytes in this order.
struct FIGURE_DEFAULTS
{
    LINE_STYLE line{};
    ARROW_STYLE arrow{};
    FILL_STYLE fill{};
    SHAPE_STYLE shape{};
};
static_assert(std::is_standard_layout_v<FIGURE_DEFAULTS> && std::is_trivially_copyable_v<FIGURE_DEFAULTS>);
static_assert(sizeof(FIGURE_DEFAULTS) == 256);
static_assert(offsetof(FIGURE_DEFAULTS, line) == 0);
static_assert(offsetof(FIGURE_DEFAULTS, arrow) == 24);
static_assert(offsetof(FIGURE_DEFAULTS, fill) == 56);
static_assert(offsetof(FIGURE_DEFAULTS, shape) == 192);

// Character style, layout and frame values of new text parts, in this order.
struct TEXT_DEFAULTS
{
    TEXT_STYLE style{};
    TEXT_LAYOUT layout{};
    TEXT_FRAME frame{};
    std::uint8_t pad0[4]{};
};
static_assert(std::is_standard_layout_v<TEXT_DEFAULTS> && std::is_trivially_copyable_v<TEXT_DEFAULTS>);
static_assert(offsetof(TEXT_DEFAULTS, style) == 0);
static_assert(offsetof(TEXT_DEFAULTS, layout) == 400);
static_assert(offsetof(TEXT_DEFAULTS, frame) == 704);
static_assert(sizeof(TEXT_DEFAULTS) == 728);

// The text record before the profile is read: "ＭＳ 明朝" at 24 points and the rest of the built-in
// values; every byte without a value of its own is zero.
TEXT_DEFAULTS BuiltInTextDefaults();

// Sets the fields that have a value name to their built-in values, then reads every value name in
// order, a missing or unreadable value keeping the built-in one. Fields without a value name (the fill
// padding, the shape's two further points) are left as they are.
void ReadFigureDefaults(const platform::Profile& profile, FIGURE_DEFAULTS& defaults);
// Writes every value name of the figure record, in order.
void WriteFigureDefaults(platform::Profile& profile, const FIGURE_DEFAULTS& defaults);

// Starts from BuiltInTextDefaults() (the layout has no value names and keeps its built-in values),
// then reads the frame values and the character style in order.
void ReadTextDefaults(const platform::Profile& profile, TEXT_DEFAULTS& defaults);
// Writes the frame values, then the character style; the layout is not stored.
void WriteTextDefaults(platform::Profile& profile, const TEXT_DEFAULTS& defaults);

// The value names in the order they are read and written.
std::vector<std::string> FigureDefaultValueNames();
std::vector<std::string> TextDefaultValueNames();
