#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/WinTypes.h"
#include "platform/glyphs/Font.h"
#include "platform/glyphs/GlyphTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QPainter;
class QPainterPath;

namespace platform {

struct DcState;
namespace glyphs {
struct GlyphData;
}

// What drawing code expects of a device context, over QPainter and direct pixel work.
//
// A DeviceContext is a handle: copies refer to the same device context and share its state, as an
// attached wrapper does. Coordinates are logical units mapped by the mapping mode; regions and clip
// regions are in device units.
//
// Targets: a QImage (screen buffers, off-screen images, export), a painter on any other device (a
// printer or a PDF writer) and memory device contexts that draw into a selected Bitmap. Raster
// operations on a non-image device are worked out in an image band that is painted onto the device
// when ordinary drawing resumes or on Flush(), so that the visible result is the same.
class DeviceContext
{
public:
    // A device context without a target; CreateCompatibleDC gives it one. A memory device context
    // takes the reference's capabilities (or those of a 96 dpi display without one) and draws into
    // the bitmap selected into it.
    DeviceContext();
    // Draws into image (RGB32 or ARGB32; other formats are converted in place). The image must
    // outlive the device context.
    explicit DeviceContext(QImage& image);
    // Draws through an active painter on any device, e.g. a printer or a PDF writer; device units
    // are the painter's coordinates at this call. The painter must outlive the device context and
    // stay active while it is used (call Flush() before a new page or the painter's end); printing
    // marks a printer device context.
    DeviceContext(QPainter& painter, bool printing);
    DeviceContext(const DeviceContext&) = default;
    DeviceContext& operator=(const DeviceContext&) = default;
    virtual ~DeviceContext();

    // Memory device contexts.
    bool CreateCompatibleDC(const DeviceContext* reference);
    // "DISPLAY" (the only driver): a memory device context in MM_TEXT with the screen's size and
    // logical resolution (96 dpi without a screen), for measuring text where no view is at hand.
    bool CreateDC(std::string_view driver);
    bool IsNull() const;

    // Device capabilities and the printing flag.
    int GetDeviceCaps(int index) const;
    // Overrides one capability, e.g. a printer's physical offset that only the print code knows.
    void SetDeviceCaps(int index, int value);
    bool IsPrinting() const;
    void SetPrinting(bool printing);
    // Antialiasing of copy-pen lines and fills; on by default for printers and off-screen images.
    void SetAntialiasing(bool on);
    bool GetAntialiasing() const;

    // Mapping.
    int SetMapMode(int mode);
    int GetMapMode() const;
    POINT SetWindowOrg(int x, int y);
    POINT SetViewportOrg(int x, int y);
    POINT OffsetWindowOrg(int dx, int dy);
    POINT OffsetViewportOrg(int dx, int dy);
    SIZE SetWindowExt(int cx, int cy);
    SIZE SetViewportExt(int cx, int cy);
    POINT GetWindowOrg() const;
    POINT GetViewportOrg() const;
    SIZE GetWindowExt() const;
    SIZE GetViewportExt() const;
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    // Sizes convert by the magnitudes of the extents, keeping their signs.
    void LPtoDP(SIZE* size) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;
    void DPtoLP(SIZE* size) const;

    // Objects. Each SelectObject answers the object it replaces.
    Pen SelectObject(const Pen& pen);
    Brush SelectObject(const Brush& brush);
    Bitmap SelectObject(const Bitmap& bitmap);
    // Selects a copy of the region as the clip; answers the clip's kind.
    int SelectObject(const Region& region);
    void SelectStockObject(int object);
    Pen GetCurrentPen() const;
    Brush GetCurrentBrush() const;
    Bitmap GetCurrentBitmap() const;

    // Attributes.
    int SetROP2(int mode);
    int GetROP2() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;

    // World transform (kept by SaveDC). Only GM_ADVANCED accepts a transform other than the identity;
    // going back to GM_COMPATIBLE resets it. The transform maps logical points before the mapping.
    int SetGraphicsMode(int mode);
    int GetGraphicsMode() const;
    bool SetWorldTransform(const XFORM& xform);
    bool ModifyWorldTransform(const XFORM* xform, DWORD mode);
    bool GetWorldTransform(XFORM* xform) const;

    // Saved states: SaveDC answers the new level; RestoreDC takes a level or a negative count back.
    int SaveDC();
    bool RestoreDC(int savedDc);

    // Lines and shapes.
    POINT MoveTo(int x, int y);
    bool LineTo(int x, int y);
    POINT GetCurrentPosition() const;
    bool Polyline(const POINT* points, int count);
    bool Polygon(const POINT* points, int count);
    bool PolyPolygon(const POINT* points, const int* counts, int polygonCount);
    // Cubic Bezier pieces: 3n + 1 points.
    bool PolyBezier(const POINT* points, int count);
    // Appends to the current figure from the current position; the position moves to the last point.
    bool PolyBezierTo(const POINT* points, int count);
    bool PolylineTo(const POINT* points, int count);
    // Elliptic arcs of the box from the ray through the start point to the ray through the end point,
    // in the arc direction; equal rays give the whole ellipse. ArcTo draws a line from the current
    // position to the arc's start first and leaves the position at its end.
    int SetArcDirection(int direction);
    int GetArcDirection() const;
    bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    bool ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    bool Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    bool Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const RECT& rect);
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const RECT& rect);
    bool RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void FillRect(const RECT& rect, const Brush& brush);
    void FillSolidRect(const RECT& rect, COLORREF color);
    void DrawFocusRect(const RECT& rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    // CLR_INVALID (0xFFFFFFFF) outside the device or where it cannot be read.
    COLORREF GetPixel(int x, int y) const;

    // Regions.
    bool FillRgn(const Region& region, const Brush& brush);
    bool PaintRgn(const Region& region);
    bool InvertRgn(const Region& region);

    // Paths: between BeginPath and EndPath drawing calls add to the path.
    bool BeginPath();
    // True between BeginPath and EndPath.
    bool IsPathOpen() const;
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    bool FillPath();
    bool StrokePath();
    bool StrokeAndFillPath();
    bool SelectClipPath(int mode);
    // The closed path as a device region (the path is used up).
    bool PathToRegion(Region& region);
    // Fills a path of logical float coordinates with a solid colour by the nonzero rule, as copy-pen
    // fills are drawn, whatever the raster operation, the selected objects and an open path; note is
    // the line a recording keeps. What the float-path stroker paints with.
    bool FillPathF(const QPainterPath& path, COLORREF color, std::string_view note);

    // Clipping. Clip regions are in device units; GetClipBox answers logical units.
    int SelectClipRgn(const Region* region);
    int SelectClipRgn(const Region* region, int mode);
    int ExtSelectClipRgn(const Region* region, int mode);
    int GetClipBox(RECT* rect) const;
    // The same box in device pixels, ordered, with no rounding through logical units.
    int GetDeviceClipBox(RECT* rect) const;
    // 1 and the clip region, or 0 when there is no clip.
    int GetClipRgn(Region& region) const;
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT& rect);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    bool PtVisible(int x, int y) const;
    bool RectVisible(const RECT& rect) const;

    // Blits with ternary raster operations; the pattern is the selected brush.
    bool PatBlt(int x, int y, int width, int height, DWORD rop);
    bool BitBlt(int x, int y, int width, int height, const DeviceContext* source, int xSrc, int ySrc,
                DWORD rop);
    bool StretchBlt(int x, int y, int width, int height, const DeviceContext* source, int xSrc, int ySrc,
                    int widthSrc, int heightSrc, DWORD rop);

    // Rectangles shaded between two vertex colours (horizontally or vertically) or Gouraud-shaded
    // triangles; vertices are logical points. The brush, ROP2 and pens play no part.
    bool GradientFill(const TRIVERTEX* vertices, UINT vertexCount, const void* mesh, UINT meshCount,
                      DWORD mode);
    // Blends the source rectangle over the destination with the constant alpha, and with
    // AC_SRC_ALPHA the source's own premultiplied alpha (a 32-bit source's fourth byte).
    bool AlphaBlend(int x, int y, int width, int height, const DeviceContext* source, int xSrc, int ySrc,
                    int widthSrc, int heightSrc, BLENDFUNCTION blend);
    // The same from a packed DIB; the source rectangle counts rows from the top.
    bool AlphaBlend(int x, int y, int width, int height, const void* bits, const BITMAPINFO* info, int xSrc,
                    int ySrc, int widthSrc, int heightSrc, BLENDFUNCTION blend);

    // Packed DIBs of 1, 4, 8, 24 and 32 bits (BI_RGB, or BI_BITFIELDS with the plain 32-bit masks),
    // bottom-up or top-down (negative height), colours through DIB_RGB_COLORS tables. The source
    // rectangle of a bottom-up DIB counts its rows from the bottom. HALFTONE smooths (an area
    // average where the picture shrinks, bilinear where it grows); every other mode picks the source
    // pixel under each destination pixel's centre (COLORONCOLOR). Answer the scan lines copied, 0 on
    // failure.
    int StretchDIBits(int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                      const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
    int SetDIBitsToDevice(int xDst, int yDst, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                          UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
    // The device's own pixels under the width x height device rectangle whose corner is logical (x, y),
    // handed to visit run by visible run to be changed in place, as SetDIBitsToDevice would write them:
    // visit(column, row, pixels, count) gets the rectangle-relative position of the run's first pixel
    // and its pixels (0xAARRGGBB). False, and nothing visited, when the device has no pixels of its own,
    // records or has a world transform.
    using PixelRunVisitor = std::function<void(int column, int row, std::uint32_t* pixels, int count)>;
    bool EditPixelRuns(int x, int y, int width, int height, const PixelRunVisitor& visit);
    // Copies rows of bitmap into bits as a DIB (BI_RGB) of the depth and row order info's header
    // asks for: 24 or 32 bits, or 1, 4 or 8 bits through a fixed colour table written to info
    // (black and white; the 16 standard colours; a 6 x 6 x 6 cube and 40 greys). startScan counts
    // in storage order. With bits null only the header is completed. Answers the rows copied, 0 on
    // failure.
    int GetDIBits(const Bitmap& bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
                  UINT usage) const;

    // Fonts and text. A new context has Font::Stock() selected; selecting a null font keeps the
    // current one and answers a null font. Character codes and texts are CP932.
    Font SelectObject(const Font& font);
    Font GetCurrentFont() const;
    // Logical units of the current mapping.
    bool GetTextMetrics(TEXTMETRIC* metrics) const;
    // GGO_METRICS or GGO_NATIVE through the identity matrix (any other matrix or format fails).
    // Metrics and outlines are device units, turned by the font's escapement. GGO_NATIVE answers
    // the outline's byte size (0 for a blank glyph) and fills buffer when it has room; GDI_ERROR when
    // the glyph cannot be had or the buffer is too small. A character the face lacks gives its
    // missing glyph.
    DWORD GetGlyphOutline(UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                          const MAT2* matrix) const;
    // The glyph GetGlyphOutline copies its answers from, as the font's cache holds it: for readers of
    // the outline that need no copy of their own. Null where GetGlyphOutline fails.
    std::shared_ptr<const glyphs::GlyphData> CachedGlyph(UINT character) const;
    // The reference point is the top left of the first cell (TA_TOP | TA_LEFT). Glyphs are filled
    // in the text colour, the cells first in the background colour when the background mode is
    // OPAQUE; the font's underline runs under the whole text. Inside a path bracket the glyph
    // outlines join the path instead.
    bool TextOut(int x, int y, const char* text, int count);
    bool TextOut(int x, int y, std::string_view text);
    // Text alignment: TA_LEFT, TA_RIGHT or TA_CENTER with TA_TOP, TA_BASELINE or TA_BOTTOM, and
    // TA_UPDATECP (the current position is the reference and moves past the text).
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const;
    // Text by the alignment, through the world transform, the font's escapement turning the line.
    // dx (optional) gives each byte's advance in logical units (a double-byte character takes both
    // of its bytes'); ETO_OPAQUE fills rect with the background colour first, ETO_CLIPPED keeps the
    // text inside rect. The background mode and the underline act as in TextOut.
    bool ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx);
    // The same for UTF-16 text (dx per code unit); characters CP932 lacks draw as "?".
    bool ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const int* dx);
    // The advances of the text plus the extra spacing per character, and the font's height.
    bool GetTextExtentPoint32(const char* text, int count, SIZE* size) const;
    // How many characters of the text fit within maxExtent (fit, optional) and the extent of the
    // first 1..n characters for each character n (extents, optional, one entry per character; a
    // double-byte character counts once), both with the extra spacing, and the whole text's size.
    bool GetTextExtentExPoint(std::string_view text, int maxExtent, int* fit, std::vector<int>* extents,
                              SIZE* size) const;
    // One line of text placed in rect by DT_CENTER or DT_RIGHT and DT_VCENTER or DT_BOTTOM (left and
    // top otherwise), clipped to rect unless DT_NOCLIP. Only DT_SINGLELINE layouts are built; answers
    // the text's height, 0 on failure.
    int DrawText(std::string_view text, const RECT& rect, UINT format);
    // Extra space after every character, logical units; answers the previous value.
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;
    // Miter limit of wide pens with mitred joins: the longest miter over the pen width (10.0 by
    // default); values below 1 are refused.
    bool SetMiterLimit(float limit, float* previous = nullptr);
    bool GetMiterLimit(float* limit) const;

    // Paints any raster band still pending onto a non-image device.
    void Flush();

    // The image drawn into directly (an image target or the selected bitmap); null otherwise.
    QImage* TargetImage() const;

protected:
    // The log of a recording device context: one line per primitive, with the pen and brush used.
    void StartRecording();
    const std::vector<std::string>& RecordedLines() const;
    // The outline points handed to the painter while recording.
    std::size_t RecordedPainterPoints() const;
    void ClearRecording();

public:
    struct TextRunChar
    {
        UINT code;
        int dx;
        bool hasDx;
    };

private:
    bool ExtTextRun(int x, int y, UINT options, const RECT* rect, const std::vector<TextRunChar>& run,
                    std::size_t units);
    void FixIsotropic();
    bool TurnedPatBlt(int x, int y, int width, int height, DWORD rop);
    bool BlendImage(int x, int y, int width, int height, const QImage& picture, BLENDFUNCTION blend);

    std::shared_ptr<DcState> m_dc;
};

} // namespace platform
