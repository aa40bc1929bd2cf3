#pragma once

#include "platform/cp932/Cp932.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "text/TextLayoutCache.h"

#include <algorithm>

// The character walk of a laid-out line: fn(n, first byte, code) for every character up to its line
// feed.
template <class Fn> void WalkLayoutLine(const TextLayoutCache& cache, int line, Fn fn)
{
    const TextLayoutLine& record = cache.lines[line];
    const int end = std::min<int>(record.first + record.bytes, cache.byteCount);
    int n = 0;
    for (int i = record.first; i < end; ++n) {
        const auto lead = static_cast<unsigned char>(cache.text[i]);
        const bool wide = platform::IsLeadByte(lead) && i + 1 < end;
        const int code = wide ? lead * 256 + static_cast<unsigned char>(cache.text[i + 1]) : lead;
        if (code == '\n')
            return;
        fn(n, i, code);
        i += wide ? 2 : 1;
    }
}

// Adds a region to the union of a region fill; the first one becomes it.
inline void UniteRegion(platform::Region& all, bool& have, const platform::Region& one)
{
    if (!have) {
        if (all.CopyRgn(one) != ERROR)
            have = true;
        return;
    }
    platform::Region combined;
    if (combined.CombineRgn(all, one, RGN_OR) != ERROR)
        all.CopyRgn(combined);
}
