#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/metafile/MetafileDib.h"
#include "platform/metafile/RecordReader.h"

#include <QTransform>

#include <optional>
#include <vector>

namespace platform::metafile {

// What the Windows and enhanced metafile players share: the object table, the saved states, and the
// metafile's own mapping and world transform, kept inside the destination device context's. The
// device context is saved on construction and restored on destruction; the metafile's clipping never
// reaches outside the clip the device context had.
class MetafilePlayer
{
public:
    explicit MetafilePlayer(DeviceContext& dc);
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

    // A logical brush of the records: null, hatched or solid.
    static Brush LogBrush(std::uint32_t style, COLORREF colour, int hatch);
    // A brush of a record's DIB; a monochrome one as the 8 x 8 pattern of its first rows, the
    // colours then coming from the device context.
    static Brush DibBrush(const MetafileDib& dib, bool mono);
    // The fields of a logical font before its face name: five integers (16 bits in a Windows
    // metafile, 32 in an enhanced one) and eight bytes.
    static LOGFONT ReadLogFont(RecordReader& r, bool wide);

    DeviceContext& m_dc;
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

} // namespace platform::metafile
