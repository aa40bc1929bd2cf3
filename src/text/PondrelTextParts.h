#pragma once

#include "model/KxRectParts.h"
#include "platform/gdi/PathStroker.h"
#include "platform/gdi/Pen.h"
#include "platform/glyphs/GlyphTypes.h"
#include "records/StyleRecords.h"
#include "records/TextRecords.h"
#include "text/TextLayoutCache.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CKxFDC;
class CKxImageItem;
class CScreen;

namespace platform {
class Brush;
class Region;
} // namespace platform

namespace textdc {
class ScopedFont;
class TextFont;
} // namespace textdc

// Attribute kinds of the text part (GetAttribute and SetAttribute).
constexpr int KXATTR_TEXT_FACE = 1;      // get: FaceNameList; set: const char* with a DC, else replacements
constexpr int KXATTR_TEXT_SIZE = 2;      // get: double; set: WORD, extra a DeviceContext or null
constexpr int KXATTR_TEXT_FLAGS = 3;     // int[4] bold, italic, underline, shadow; set: extra int[4] mask
constexpr int KXATTR_TEXT_COLOR = 4;     // int (COLORREF)
constexpr int KXATTR_TEXT_ALIGNMENT = 5; // int
constexpr int KXATTR_TEXT_VERTICAL = 6;  // int: nonzero for vertical writing

// What every drawing routine of a pass works with: half the frame's size (routines work relative to
// the frame's top-left), the part's angle in radians and its flip bits.
struct HENKEI_PARAM;

struct TEXT_DRAW_FRAME
{
    double cx = 0;
    double cy = 0;
    double angle = 0;
    WORD flip = 0;
};

class PenBrushPair;

// The image items of a style's two image fills, handed over with the style. The style's own slots only
// say whether an item is there; the items travel beside it. Not owned.
struct TextFillImages
{
    CKxImageItem* face = nullptr;
    CKxImageItem* shadow = nullptr;
};

// The program's own text part: one CP932 text in one character style inside a turnable frame, laid out
// horizontally or vertically, straight or along a circular arc (text mode 1), or deformed (modes 2, 3).
// The year and month text parts derive from it.
class CPondrelTextParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CPondrelTextParts)

public:
    static constexpr int kFaceImage = 0;
    static constexpr int kShadowImage = 1;
    static constexpr int kArcHandle = 8;

    // An empty text at 254 units per inch; of the records only the outline rings are set.
    CPondrelTextParts();
    // share: the copy holds the source's image items (one more use each), else deep copies. Throws
    // std::bad_alloc when a copy cannot be had. The layout cache is not copied.
    CPondrelTextParts(const CPondrelTextParts& other, bool share);
    ~CPondrelTextParts() override;

    // Records and plain fields.
    const std::string& GetText() const { return m_strText; }
    void SetText(std::string text) { m_strText = std::move(text); }
    const TEXT_STYLE& GetStyle() const { return m_style; }
    const TEXT_LAYOUT& GetLayout() const { return m_layout; }
    void SetLayout(const TEXT_LAYOUT& layout) { m_layout = layout; }
    const TEXT_FRAME& GetFrame() const { return m_frame; }
    void SetFrame(const TEXT_FRAME& frame) { m_frame = frame; }
    double GetUnitsPerInch() const { return m_dUnitsPerInch; }
    void SetUnitsPerInch(double units) { m_dUnitsPerInch = units; }
    int GetCentreOnPage() const { return m_bCentreOnPage; }
    void SetCentreOnPage(int flag) { m_bCentreOnPage = flag; }
    int IsCreated() const { return m_bCreated; }
    int IsRefitPending() const { return m_bRefitPending; }
    int IsDeformed() const { return m_bDeformed; }
    WORD GetTextMode() const { return m_layout.textMode; }
    bool IsVertical() const { return m_frame.direction == 0; }
    CKxImageItem* GetFaceImage() const { return m_pFaceImage; }
    CKxImageItem* GetShadowImage() const { return m_pShadowImage; }
    TextFillImages GetFillImages() const { return TextFillImages{m_pFaceImage, m_pShadowImage}; }
    // Goes up whenever a fill image is taken or let go of, so that a replaced picture is noticed even
    // though the style's slot stays at 1.
    unsigned GetFillImageChanges() const { return m_nFillImageChanges; }
    // The layout of the last LayoutText call.
    const TextLayoutCache& GetLayoutCache() const { return Layout(); }

    // Image fills.
    void ReleaseFillImage(int which);
    // Takes the style's items for its image fills (kind 4 with an item): the same items with one more
    // use (share) or deep copies. What the part held before is not let go of. Throws std::bad_alloc
    // when a copy cannot be had.
    void AttachFillImages(const TEXT_STYLE& style, const TextFillImages& images, bool share);
    // Replaces the style; the part ends with its own copies of the style's image items.
    // false (nothing changed) when a copy cannot be had.
    bool SetCharStyle(const TEXT_STYLE& style, const TextFillImages& images);
    // The deformed flag from the text mode; answers the text mode.
    int UpdateDeformFlag();

    void Serialize(platform::Archive& ar) override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;
    bool IsExclusiveSelection() const override;

    // Layout and measuring (in the logical units of dc, one per document unit).
    // Fills font with the part's font at angle degrees; leaves it empty when the face is not installed.
    void CreateTextFont(platform::DeviceContext& dc, textdc::TextFont& font, double angle) const;
    void LayoutText(platform::DeviceContext& dc, bool noAlignment, bool alignToWidest);
    double GetGlyphAdvance(platform::DeviceContext& dc, const char* bytes, int length) const;
    void PlaceLineChars(int line);
    int CountLineChars(int line) const;
    void AlignLine(int line, double width);
    void SetLineHeights(platform::DeviceContext& dc);
    DPoint GetTextExtent() const;
    DPoint MeasureText(platform::DeviceContext& dc);
    void FitFrameToText(platform::DeviceContext& dc);
    // Fits the frame on the context's view, or on "DISPLAY" without a view.
    void FitFrameOnContext(CKxEventDefine* ctx);
    // The fit a change of writing direction left for the next screen drawing, done now on dc.
    void FitPendingFrame(platform::DeviceContext& dc);
    // Called once the rectangle tool has made the part.
    virtual void OnCreated(CKxEventDefine* ctx);

    // Handles, hit tests and quads.
    int GetHandleCount(CKxEventDefine* ctx) override;
    DPoint GetHandlePos(CKxEventDefine* ctx, int handle) override;
    bool HitHandle(double x, double y, int* handle, CKxEventDefine* ctx) override;
    // Handles 8, 7, ... 0 of the text mode's set; false for a locked part.
    virtual bool HitTextHandle(double x, double y, int* handle, CKxEventDefine* ctx);
    DPoint GetArcHandlePos(bool rotated) const;
    static bool CircleThroughPoints(const DPoint points[3], DPoint* centre, double* radius);
    // The radius of the circle through a chord's ends whose arc rises sagitta above it; false (no
    // circle) for a sagitta that is not positive.
    static bool ArcFromSagitta(double sagitta, double halfChord, double* radius);
    bool HitTest(double x, double y, CKxEventDefine* ctx) override;
    bool IntersectsRect(const DRect& rect, CKxEventDefine* ctx, bool contain) override;
    void GetOuterQuad(DPoint out[4], double margin) const override;
    void GetSelectQuad(DPoint out[4], double margin) const override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;

    // Arc geometry: the text band between the outer and inner circle, its bounding squares and the
    // ends on the rays through the chord ends (first to second counter-clockwise is the text's arc).
    struct ArcGeometry
    {
        DPoint centre;
        double radius = 0;
        double halfBand = 0;
        DRect outer;
        DRect inner;
        DPoint outerEnds[2];
        DPoint innerEnds[2];
    };
    bool GetArcGeometry(platform::DeviceContext& dc, ArcGeometry* out, bool rotated);
    bool GetArcBounds(DRect* out, CKxEventDefine* ctx);

    // Editing.
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    // A box-handle drag whose frame stays as dragged: an auto-sized plain text takes its size and
    // glyph shape from the new frame as MoveHandle gives them, without the frame being fitted to the
    // text again (whole-pixel glyph widths would move it off the box). Other modes as MoveHandle.
    void MoveHandleToBox(CKxEventDefine* ctx, int handle, double dx, double dy);
    void Rotate(double degrees, const DPoint* centre) override;
    bool SetAngle(double degrees) override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    void SwapBoxForWritingMode(bool reanchor);
    bool MakeCentredArc();
    void RecentreArc();

    // Feedback and drawing.
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawCached(platform::DeviceContext& dc);
    CScreen* FindCachedImage(int width, int height) const;
    bool StoreCachedImage(const CScreen& rendering, int width, int height);
    static void SetFdcGamma(CKxFDC& fdc, bool printing);

    // One pass: the shadow pass (shadow true) or the face pass with rings, fill and outline.
    void DrawTextPass(platform::DeviceContext& dc, bool shadow);
    void DrawGlyphsByMode(platform::DeviceContext& dc, bool shadow, bool strokeOnly,
                          const TEXT_DRAW_FRAME& frame, WORD join);
    void FillGlyphsByMode(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame,
                          RECT* bounds);
    // The bounds the region fill reports, all zero without a glyph region.
    void GetFillBounds(platform::DeviceContext& dc, bool shadow, DRect* bounds);
    // The gradation record a region fill paints with: the drawing context turns the other way, and the
    // flips mirror the gradation.
    FILL_STYLE RegionFillStyle(bool shadow) const;
    bool NeedsGlyphPath(bool shadow) const;
    void SelectDrawObjects(PenBrushPair& saved, platform::DeviceContext& dc, bool opaque, bool shadow,
                           bool strokeOnly, WORD join, bool deviceUnits);
    void RestoreDrawObjects(PenBrushPair& saved, platform::DeviceContext& dc);
    TEXT_DRAW_FRAME MakeDrawFrame() const;

    // Plain and arc text.
    void DrawPlainText(platform::DeviceContext& dc, bool needsPath, bool shadow, bool strokeOnly,
                       const TEXT_DRAW_FRAME& frame, WORD join);
    void DrawArcText(platform::DeviceContext& dc, bool needsPath, bool shadow, bool strokeOnly,
                     const TEXT_DRAW_FRAME& frame, WORD join);
    void FillPlainText(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame, RECT* bounds);
    void FillArcText(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame, RECT* bounds);
    bool DrawGlyphOutline(platform::DeviceContext& dc, int code, double x, double y,
                          const TEXT_DRAW_FRAME& frame, const PenBrushPair& pair);
    bool GetLineChar(int line, int n, int* code, int* bytes) const;
    void GetCharOrigin(DPoint* out, platform::DeviceContext& dc, int line, int n, bool forPath, bool shadow,
                       const TEXT_DRAW_FRAME* frame, bool extentWidth, double along, double across) const;
    void AlignCharToLine(platform::DeviceContext& dc, bool forPath, double lineHeight, DPoint& origin,
                         const TEXTMETRIC& tm) const;
    void PlaceArcChar(DPoint* out, platform::DeviceContext& dc, int line, int n, bool forPath, bool shadow,
                      const TEXT_DRAW_FRAME& frame, double* rotation);
    void ClipToArcBand(platform::DeviceContext& dc);
    void DrawUnderline(platform::DeviceContext& dc, int line, bool forPath, const TEXT_DRAW_FRAME* frame);
    bool CreateFillBrush(platform::Brush& brush, bool shadow) const;
    // Set while a drawing stroke: the face fill after the rings.
    static constexpr WORD kRingFacePass = 0x8000;

    // Arc text: the result of PlaceArcChar for a character that is not drawn.
    static constexpr double kArcSkip = 999999;
    static int AngleQuarter(double angle);
    // The wedge outline from start to end on the circle round square; answers 2 to 6 points.
    static int ArcBandPoints(double start, double middle, double end, const DRect& square, DPoint* out);
    void GetArcBandEnds(platform::DeviceContext& dc, DRect* outer, DRect* inner, const DPoint ends[2],
                        DPoint out[4]);

    // Drawn-extent margins around the frame: italic slant, outlines, shadow offsets and, with dc and
    // allowance, a few device pixels for antialiasing. dc may be null.
    void GetDrawMargins(double* left, double* top, double* right, double* bottom, platform::DeviceContext* dc,
                        bool allowance) const;
    void InflateByDrawMargins(platform::DeviceContext* dc, DRect* rect) const;
    // A length made whole device pixels, at least 2, on screen; unchanged on a printer or at 0.
    static double AtLeastTwoPixels(platform::DeviceContext* dc, double length);

    // Text bar values of the face fill: the colour of the stop at position, -1 without one.
    static COLORREF FindStopColour(int position, const TEXT_FILL& fill);
    // The number of gradation stops that can be read (the stored count kept within the table).
    static int UsableStopCount(const TEXT_FILL& fill);
    static int UsableRingCount(const TEXT_STYLE& style);

    // The largest text laid out and the most lines; what lies beyond is not laid out.
    static constexpr int kMaxLayoutBytes = kTextLayoutMaxBytes;
    static constexpr int kMaxLayoutLines = kTextLayoutMaxLines;
    // A font size kept by the resizing rules: 1 to 999 points.
    static constexpr int kMinSize = 10;
    static constexpr int kMaxSize = 9990;

protected:
    // The layout record, made zeroed on first use.
    TextLayoutCache& Layout() const;
    double EmHeight() const;
    // Units per inch as the drawing uses them: a value out of range from a damaged file is held
    // within a tenth and ten times the document's own here, and stored back as it was read.
    double UsedUnitsPerInch() const;
    DRect Frame() const;
    // The frame's width along the writing direction.
    double FrameLength() const;
    // The line height the arc band counts with (font tmHeight, or the em with "OldTextMode").
    double BandLineHeight(platform::DeviceContext& dc);
    double HalfBand(double lineHeight) const;
    // The circle of arc text from its layout record; false when it cannot be had.
    bool ArcCircle(DPoint* centre, double* radius) const;
    void ChordEnds(const DRect& frame, DPoint ends[2]) const;
    // Turns and mirrors a point of the unrotated frame as the part is shown.
    DPoint ShowPoint(DPoint p, const DPoint& frameCentre) const;
    // Frame drag of handles 0 to 7.
    void ScaleByHandle(int handle, double dx, double dy);
    void ResizeTextToFrame(double oldWidth, double oldHeight, bool corner, CKxEventDefine* ctx);
    struct ArcDrag
    {
        DRect frame;
        DPoint centre;
        double radius = 0;
        DPoint apex;
    };
    bool IsArcDragValid(int handle, double dx, double dy) const;
    bool ComputeArcDrag(int handle, double dx, double dy, CKxEventDefine* ctx, ArcDrag* out) const;
    void MirrorArcCentre(bool horizontal);
    void DrawArcDragFeedback(CKxEventDefine* ctx, int handle, double dx, double dy);
    void DrawFrameDragFeedback(CKxEventDefine* ctx, int handle, double dx, double dy);
    // What one arc pass changes and puts back on every exit: the laid-out text with the unrotated font,
    // a justified arc's spacing and the mirrored arc centre.
    class ArcPassGuard
    {
    public:
        ArcPassGuard(CPondrelTextParts& part, platform::DeviceContext& dc);
        ~ArcPassGuard();
        ArcPassGuard(const ArcPassGuard&) = delete;
        ArcPassGuard& operator=(const ArcPassGuard&) = delete;
        // The unrotated arc geometry with the centre mirrored as the flips want; false for a circle that
        // places nothing.
        bool Geometry(ArcGeometry* g);

    private:
        CPondrelTextParts& m_part;
        platform::DeviceContext& m_dc;
        TEXT_LAYOUT m_layout;
        std::int16_t m_spacing;
        std::unique_ptr<textdc::TextFont> m_font;
        std::unique_ptr<textdc::ScopedFont> m_selected;
    };
    void PlaceArcCharOn(const ArcGeometry& g, DPoint* out, platform::DeviceContext& dc, int line, int n,
                        bool forPath, bool shadow, const TEXT_DRAW_FRAME& frame, double* rotation);
    static double ArcFontAngle(const TEXT_DRAW_FRAME& frame, double rotation);
    // Every placed character of arc text, its turned font selected into dc while each runs.
    void ForEachArcChar(const ArcGeometry& g, platform::DeviceContext& dc, bool forPath, bool shadow,
                        const TEXT_DRAW_FRAME& frame, const std::function<void(int code, DPoint o)>& each);
    void LayoutUnrotated(platform::DeviceContext& dc, bool noAlignment);
    // The drawing clip of plain text: the frame grown by the drawn-extent margins, turned and mirrored.
    void ClipToRotatedFrame(platform::DeviceContext& dc, bool polygonAlways) const;
    // The box grown to hold every line of the last layout.
    void UniteLaidOutLines(DRect* box) const;
    bool AddGlyphRegion(platform::DeviceContext& dc, int code, DPoint origin, const TEXT_DRAW_FRAME& frame,
                        platform::Region& all, bool& have);
    // Joins the line's underline to the union of a region fill.
    void UniteUnderline(platform::DeviceContext& dc, int line, const TEXT_DRAW_FRAME& frame,
                        platform::Region& all, bool& have);
    void FillGlyphRegion(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame, RECT* bounds,
                         bool arc);
    void PaintGlyphRegion(platform::DeviceContext& dc, bool shadow, const platform::Region& all, RECT* bounds,
                          bool arc);
    // ---- Deformed text, modes 2 and 3 (PondrelTextPartsDeformed.cpp) ----
    // One line of block deformation: where its characters go along and across, and each one's drop.
    struct BlockLine
    {
        double along = 0;
        double across = 0;
        std::vector<double> drops;
    };
    void DrawCharDeformedText(platform::DeviceContext& dc, bool shadow, bool strokeOnly,
                              const TEXT_DRAW_FRAME& frame, WORD join);
    void FillCharDeformedText(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame,
                              RECT* bounds);
    void DrawBlockDeformedText(platform::DeviceContext& dc, bool needsPath, bool shadow, bool strokeOnly,
                               const TEXT_DRAW_FRAME& frame, WORD join);
    void FillBlockDeformedText(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame,
                               RECT* bounds);
    // The request of one drawing: the preset loaded into a scratch copy of the layout for the frame.
    void PrepareEnvelope(platform::DeviceContext& dc, const TEXT_DRAW_FRAME* frame,
                         HENKEI_PARAM* param) const;
    void GetCharCell(platform::DeviceContext& dc, int line, int n, bool shadow, HENKEI_PARAM* param) const;
    // The deformed contours of one character, moved onto the page; false when it has none.
    bool DeformedContours(HENKEI_PARAM* param, std::vector<std::vector<POINT>>* contours) const;
    // Mode 2's character walk: the contours of every deformed character, on the page.
    void ForEachDeformedChar(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame,
                             const std::function<void(const std::vector<std::vector<POINT>>&)>& fn);
    // Lays the text out with the unrotated font, aligned to the widest line.
    void LayoutToWidest(platform::DeviceContext& dc);
    // Clips to the envelope and lays the lines along it; false when the envelope has no height.
    bool PrepareBlockLines(platform::DeviceContext& dc, const TEXT_DRAW_FRAME& frame,
                           std::vector<BlockLine>* lines);
    void BlockCharOrigin(DPoint* out, platform::DeviceContext& dc, const BlockLine& line, int index, int n,
                         bool forPath, bool shadow, const TEXT_DRAW_FRAME& frame) const;
    // ---- end of deformed text ----
public:
    // The font size in tenths of a point at which one line fills its share of the frame height.
    WORD LineFontSize() const;

protected:
    // The face fill's picture has a transparency mask that shapes the off-screen rendering.
    bool HasFaceImageMask() const;
    // The reference picture of a masked face image: the mask over the fill bounds, the outline in the
    // background colour.
    void DrawFaceImageReference(platform::DeviceContext& dc, COLORREF background);
    void MarkFillImagesChanged() { ++m_nFillImageChanges; }
    void SyncImageSlots();

    double m_dUnitsPerInch = 254.0;
    std::string m_strText;
    TEXT_STYLE m_style{};
    TEXT_LAYOUT m_layout{};
    TEXT_FRAME m_frame{};
    int m_bCentreOnPage = 0;
    // Made on first use: copies of a part that are never drawn do without its 45 KB.
    mutable std::unique_ptr<TextLayoutCache> m_pLayout;
    int m_bCreated = 0;
    int m_bRefitPending = 0;
    int m_bPrintInvert = 0;
    int m_bDeformed = 0;
    CKxEventDefine* m_pLastContext = nullptr; // not owned
    CKxImageItem* m_pFaceImage = nullptr;     // one use held
    CKxImageItem* m_pShadowImage = nullptr;   // one use held
    unsigned m_nFillImageChanges = 0;

    // ---- Outlines and outline rings (PondrelTextPartsOutline.cpp) ----
public:
    // The single outline's width: thousandths of the font size (its preset's, or the custom width),
    // whole 0.1 mm, and logical units or, with deviceUnits, device pixels (at least 1).
    int OutlinePerMille() const;
    int OutlineWidthTenths() const;
    int OutlineWidth(platform::DeviceContext& dc, bool deviceUnits) const;
    // The geometric pen of the single outline; false when the outline is off.
    bool CreateOutlinePen(platform::DeviceContext& dc, platform::Pen& pen, WORD join, bool deviceUnits) const;
    // A ring pen for the current single-outline settings, made for one drawing; none when the rings
    // are off.
    std::optional<platform::StrokePen> SetupRingPen(platform::DeviceContext& dc, WORD join,
                                                    bool deviceUnits) const;
    // The ring road's stroke: one path below the widening threshold, else each contour widened.
    void StrokeRingFigures(platform::DeviceContext& dc, const std::vector<platform::BezierFigure>& contours,
                           const platform::StrokePen& pen);
    void FillRingSubpath(platform::PathStroker& stroker, const platform::WidenedSubpath& subpath) const;
    // The rings as one single outline as wide as all of them (bit 0 of the ring flags cleared).
    void RingsToSingleOutline();
    static void SetRingsFlag(TEXT_STYLE& style, bool on);
    // The sum of the usable ring widths, thousandths of the font size.
    int RingWidthSum() const;
    // The ring loop of the face pass: outermost ring first, the single outline set to each ring's
    // doubled cumulative width and colour while strokeRing runs; mitred rings with the DC's miter
    // limit at 5. The outline settings and the limit are put back however the loop ends.
    void StrokeOutlineRings(platform::DeviceContext& dc, const std::function<void()>& strokeRing);
    // The ring road of DrawGlyphOutline: the character at (x, y) (logical, relative to the frame's
    // top-left) as float contours in device pixels, mirrored by flips about frameCentre, stroked as
    // one path or widened contour by contour with pen. False when the glyph has no outline.
    bool DrawGlyphRings(platform::DeviceContext& dc, int code, double x, double y, const DPoint& frameCentre,
                        WORD flips, const platform::StrokePen& pen);
    // Float glyph contour points: outline to device (y turned down), mirrored, offset.
    static void GlyphPointsToDeviceF(platform::PointF* points, int count, double ox, double oy);
    static void MirrorGlyphPointsF(platform::PointF* points, int count, WORD flips, double cx, double cy);
    static void OffsetGlyphPointsF(platform::PointF* points, int count, double dx, double dy);
    // ---- end of outlines and outline rings ----
};
