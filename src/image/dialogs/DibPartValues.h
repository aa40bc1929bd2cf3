#pragma once

#include <cstdint>

// The two values of a part that the effect sheet edits beside the record: transparency in percent
// (0..99, 0 opaque) and the softness of its edges (0..40, 0 sharp).
struct DIB_PART_VALUES
{
    std::int32_t transparency = 0;
    std::int32_t softness = 0;
};
