#pragma once

#include "platform/gdi/WinTypes.h"
#include "records/TextRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The outline rings of a text style as they stand in it and in "Border.dat": flags, count, join,
// reserved, and ten rings of width and colour.
#pragma pack(push, 1)
struct BORDER_RINGS
{
    WORD ringFlags;
    WORD ringCount;
    WORD ringJoin;
    WORD ringReserved;
    TEXT_OUTLINE_RING rings[kTextOutlineRingCount];
};
#pragma pack(pop)
static_assert(sizeof(BORDER_RINGS) == 88);
static_assert(offsetof(TEXT_STYLE, rings) + sizeof(TEXT_STYLE::rings) - offsetof(TEXT_STYLE, ringFlags) ==
              88);

// One registered outline style: the single outline and the outline rings of a text style, and the
// outline page's linked setting.
struct BORDER_ENTRY
{
    // Read entries have no stored colour; they show the default single-outline colour.
    static constexpr COLORREF kDefaultOutlineColor = 0x7A7A7A;

    std::string name;
    WORD outline = 0; // 0 no single outline
    WORD outlineWidthType = 0;
    WORD outlineWidth = 0; // per mille of the size
    BYTE reserved[2]{};
    COLORREF outlineColor = kDefaultOutlineColor;
    BORDER_RINGS rings{};
    std::int32_t linked = 0;
};
