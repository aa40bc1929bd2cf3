#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/metafile/MetafileDib.h"
#include "platform/metafile/MetafileRecords.h"
#include "platform/metafile/RecordReader.h"

#include <QTransform>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace platform::metafile {

// What the Windows and enhanced metafile players share: the object table, the saved states, the
// metafile's own mapping and world transform, kept inside the destination device context's, and the
// handlers of the records both formats play alike. The device context is saved on construction and
// restored on destruction; the metafile's clipping never reaches outside the clip the device context had.
class MetafilePlayer
{
public:
    MetafilePlayer(DeviceContext& dc, RecordFormat format);
    virtual ~MetafilePlayer();
    MetafilePlayer(const MetafilePlayer&) = delete;
    MetafilePlayer& operator=(const MetafilePlayer&) = delete;

protected:
    struct Object
    {
        enum class Kind
        {
            None,
            Pen,
            Brush,
            Font,
            Palette,
            Region
        };
        Object() = default;
        explicit Object(Kind k) : kind(k) {}
        explicit Object(Pen p) : kind(Kind::Pen), pen(std::move(p)) {}
        explicit Object(Brush b) : kind(Kind::Brush), brush(std::move(b)) {}
        explicit Object(Font f) : kind(Kind::Font), font(std::move(f)) {}

        Kind kind = Kind::None;
        Pen pen;
        Brush brush;
        Font font;
        std::vector<RECT> rects; // a region's rectangles, logical units
    };

    // The metafile's page mapping: map mode, window and viewport.
    struct PageState
    {
        int mapMode = MM_TEXT;
        POINT windowOrg{0, 0};
        SIZE windowExt{1, 1};
        POINT viewportOrg{0, 0};
        SIZE viewportExt{1, 1};
        bool windowSet = false;
        QTransform world;
    };

    // Logical units of the metafile to the page space the outer transform starts from.
    virtual QTransform PageTransform() const = 0;
    // The slot a record creating an object fills: where the record says, or the lowest free one; a
    // slot past the table when there is none.
    virtual std::size_t NewSlot(RecordReader& r) = 0;
    // True while the map mode leaves the window and viewport extents as they are.
    virtual bool KeepsExtents() const { return false; }

    // Sets the device context's world transform from the state and the outer transform.
    void Apply();
    // Sets the transform from the metafile's page space to the device context's logical units; the
    // device context's own world transform is composed after it.
    void SetOuter(const QTransform& outer);

    void Save();
    // A negative count goes back that many levels; a positive level counts from the start of playing.
    void Restore(int level);

    // Object slots.
    void ResizeTable(std::size_t count);
    Object* At(std::size_t index);
    void Select(const Object& object);
    void Delete(std::size_t index);
    void Keep(std::size_t slot, const Object& object);

    // Clipping, in logical units of the metafile or as device rectangles of a given transform.
    void IntersectClip(const RECT& rect);
    void ExcludeClip(const RECT& rect);
    void ClipRegion(const std::vector<RECT>& rects, int mode, const QTransform* toLogical = nullptr);
    void ResetClip();
    void OffsetClip(int dx, int dy);
    void ClipToPath(int mode);
    // The device region the rectangles cover, through the current transform.
    Region DeviceRegion(const std::vector<RECT>& rects, const QTransform* toLogical = nullptr) const;

    // Arcs and the shapes they bound, by the box and the points on the radials that end them.
    enum class ArcKind
    {
        Arc,
        ArcTo,
        Pie,
        Chord
    };
    void DrawArc(ArcKind kind, const RECT& box, POINT start, POINT end);

    enum class PolyKind
    {
        Bezier,
        Polygon,
        Polyline,
        BezierTo,
        PolylineTo
    };
    void DrawPoly(PolyKind kind, const std::vector<POINT>& points);

    enum class RegionPaint
    {
        Fill,
        Paint,
        Invert
    };
    // Paints a device region; a fill takes the brush of a slot or a stock brush.
    void PaintRegion(RegionPaint how, const Region& device, std::uint32_t brush);

    // Handlers for the players' record-dispatch tables, of records the formats play alike. They read
    // their fields as the format lays them out; a record short of them is passed over.
    void SaveRecord(std::uint32_t number, RecordReader& r);
    void RestoreRecord(std::uint32_t number, RecordReader& r);
    // A device context mode (background, fill, raster operation ...), set as read even from a record cut
    // short: the device context refuses the 0 such a read answers, the text alignment aside.
    template <auto Set> void ModeRecord(std::uint32_t number, RecordReader& r);
    template <auto Set> void ColourRecord(std::uint32_t number, RecordReader& r);
    // A device context call without parameters.
    template <auto Call> void CallRecord(std::uint32_t number, RecordReader& r);
    template <POINT PageState::*Origin> void OriginRecord(std::uint32_t number, RecordReader& r);
    template <SIZE PageState::*Extent> void ExtentRecord(std::uint32_t number, RecordReader& r);
    template <SIZE PageState::*Extent> void ScaleExtentRecord(std::uint32_t number, RecordReader& r);
    void IntersectClipRecord(std::uint32_t number, RecordReader& r);
    void ExcludeClipRecord(std::uint32_t number, RecordReader& r);
    void OffsetClipRecord(std::uint32_t number, RecordReader& r);
    void PenRecord(std::uint32_t number, RecordReader& r);
    void BrushRecord(std::uint32_t number, RecordReader& r);
    void FontRecord(std::uint32_t number, RecordReader& r);
    void PaletteRecord(std::uint32_t number, RecordReader& r);
    void SelectRecord(std::uint32_t number, RecordReader& r);
    void DeleteRecord(std::uint32_t number, RecordReader& r);
    void MoveToRecord(std::uint32_t number, RecordReader& r);
    void LineToRecord(std::uint32_t number, RecordReader& r);
    void SetPixelRecord(std::uint32_t number, RecordReader& r);
    void RectangleRecord(std::uint32_t number, RecordReader& r);
    void EllipseRecord(std::uint32_t number, RecordReader& r);
    void RoundRectRecord(std::uint32_t number, RecordReader& r);
    template <ArcKind Kind> void ArcRecord(std::uint32_t number, RecordReader& r);
    // A point list; an enhanced metafile's comes after its bounds, with 16- or 32-bit points.
    template <PolyKind Kind, bool WidePoints> void PolyRecord(std::uint32_t number, RecordReader& r);

    // A logical brush of the records: null, hatched or solid.
    static Brush LogBrush(std::uint32_t style, COLORREF colour, int hatch);
    // A brush of a record's DIB; a monochrome one as the 8 x 8 pattern of its first rows, the
    // colours then coming from the device context.
    static Brush DibBrush(const MetafileDib& dib, bool mono);
    // The fields of a logical font before its face name: five integers (16 bits in a Windows
    // metafile, 32 in an enhanced one) and eight bytes.
    static LOGFONT ReadLogFont(RecordReader& r, bool wide);

    // Object numbers with this bit are stock objects.
    static constexpr std::uint32_t kStockFlag = 0x80000000u;

    DeviceContext& m_dc;
    const RecordFormat m_format;
    PageState m_page;
    std::vector<Object> m_objects;

private:
    void KeepInsideBase();

    struct Saved
    {
        PageState page;
        int dcLevel;
    };
    std::vector<Saved> m_saved;
    QTransform m_outer;
    QTransform m_dcWorld;
    std::optional<Region> m_baseClip;
    int m_baseLevel = 0;
};

// Brushes and pens the stock object numbers stand for; false for other numbers (fonts, palettes).
bool StockObject(int number, Pen* pen, Brush* brush, bool* font);

namespace detail {
template <class Result, class Arg> Arg SetterArgument(Result (DeviceContext::*)(Arg));
} // namespace detail

template <auto Set> void MetafilePlayer::ModeRecord(std::uint32_t, RecordReader& r)
{
    using Arg = decltype(detail::SetterArgument(Set));
    (m_dc.*Set)(static_cast<Arg>(ReadUnsigned(r, m_format)));
}

template <auto Set> void MetafilePlayer::ColourRecord(std::uint32_t, RecordReader& r)
{
    const COLORREF colour = r.U32();
    if (r.Ok())
        (m_dc.*Set)(colour);
}

template <auto Call> void MetafilePlayer::CallRecord(std::uint32_t, RecordReader&)
{
    (m_dc.*Call)();
}

template <POINT MetafilePlayer::PageState::*Origin>
void MetafilePlayer::OriginRecord(std::uint32_t, RecordReader& r)
{
    const POINT origin = ReadPoint(r, m_format);
    if (!r.Ok())
        return;
    m_page.*Origin = origin;
    Apply();
}

template <SIZE MetafilePlayer::PageState::*Extent>
void MetafilePlayer::ExtentRecord(std::uint32_t, RecordReader& r)
{
    const auto [cx, cy] = ReadInts<2>(r, m_format);
    if (!r.Ok() || cx == 0 || cy == 0 || KeepsExtents())
        return;
    m_page.*Extent = SIZE{cx, cy};
    if (Extent == &PageState::windowExt)
        m_page.windowSet = true;
    Apply();
}

template <SIZE MetafilePlayer::PageState::*Extent>
void MetafilePlayer::ScaleExtentRecord(std::uint32_t, RecordReader& r)
{
    const auto [xNum, xDenom, yNum, yDenom] = ReadInts<4>(r, m_format);
    if (!r.Ok() || xDenom == 0 || yDenom == 0 || KeepsExtents())
        return;
    SIZE& extent = m_page.*Extent;
    const long long cx = static_cast<long long>(extent.cx) * xNum / xDenom;
    const long long cy = static_cast<long long>(extent.cy) * yNum / yDenom;
    if (cx == 0 || cy == 0 || std::llabs(cx) > INT32_MAX || std::llabs(cy) > INT32_MAX)
        return;
    extent = SIZE{static_cast<LONG>(cx), static_cast<LONG>(cy)};
    Apply();
}

template <MetafilePlayer::ArcKind Kind> void MetafilePlayer::ArcRecord(std::uint32_t, RecordReader& r)
{
    const auto [left, top, right, bottom, xStart, yStart, xEnd, yEnd] = ReadInts<8>(r, m_format);
    if (r.Ok())
        DrawArc(Kind, RECT{left, top, right, bottom}, POINT{xStart, yStart}, POINT{xEnd, yEnd});
}

template <MetafilePlayer::PolyKind Kind, bool WidePoints>
void MetafilePlayer::PolyRecord(std::uint32_t, RecordReader& r)
{
    r.Skip(m_format.bounds);
    const int count = ReadInt(r, m_format);
    const std::vector<POINT> points =
        count > 0 && r.Ok() ? ReadPoints(r, count, WidePoints) : std::vector<POINT>{};
    if (!points.empty())
        DrawPoly(Kind, points);
}

} // namespace platform::metafile
