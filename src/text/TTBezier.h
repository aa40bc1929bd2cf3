#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/glyphs/GlyphTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "text/GlyphBuffers.h"

// The outline of one character of the selected font as double-precision cubic Bezier contours.
// Used per character: GetGlyphBeziers, use the contours, FreeBuffer.
class CTTBezier : public platform::ArchiveObject
{
    PV2_DECLARE_DYNAMIC(CTTBezier)

public:
    CTTBezier() = default;
    // Frees a buffer the caller left.
    ~CTTBezier() override;
    CTTBezier(const CTTBezier&) = delete;
    CTTBezier& operator=(const CTTBezier&) = delete;

    // The number of contours, 0 for a blank glyph or on failure (no buffer is kept then). *first
    // points to the first contour, valid until FreeBuffer.
    WORD GetGlyphBeziers(platform::DeviceContext* dc, UINT character, GLYPH_CONTOUR** first);
    // The conversion GetGlyphBeziers applies to the native outline it fetched; 0 for a buffer whose
    // records do not add up to its size.
    WORD ConvertNative(const void* native, std::size_t size, GLYPH_CONTOUR** first);
    void FreeBuffer();

    // The glyph metrics of the last fetched outline.
    const GLYPHMETRICS& GetMetrics() const { return m_metrics; }

    // The contour's points rounded half away from zero, y turned downwards, converted as sizes to
    // logical units of dc, then moved by (dx, dy).
    static void ToLogicalPoints(const platform::DeviceContext* dc, const GLYPH_CONTOUR* contour, POINT* out,
                                int dx, int dy);
    static void ToDoublePoints(const platform::DeviceContext* dc, const GLYPH_CONTOUR* contour, DPoint* out,
                               double dx, double dy);

private:
    platform::HGLOBAL m_buffer = nullptr; // locked while held
    GLYPHMETRICS m_metrics{};
};
