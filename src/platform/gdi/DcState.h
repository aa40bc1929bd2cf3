#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/RasterBand.h"
#include "platform/gdi/RasterOps.h"
#include "platform/gdi/SentPictures.h"
#include "platform/glyphs/Font.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The state behind a device-context handle. Private to the device-context layer.
namespace platform {

namespace glyphs {
class RealisedFont;
}

struct Mapping
{
    int mode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
};

// What SaveDC keeps.
struct DcAttributes
{
    Mapping mapping;
    Pen pen;
    Brush brush;
    Bitmap bitmap;
    std::optional<QRegion> clip; // device units; none means the whole device
    int rop2 = R2_COPYPEN;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    COLORREF textColor = RGB(0, 0, 0);
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    POINT position{0, 0};
    Font font = Font::Stock();
    int textCharacterExtra = 0;
    float miterLimit = 10.0f;
    int graphicsMode = GM_COMPATIBLE;
    QTransform world; // applied before the mapping; identity unless GM_ADVANCED set one
    int arcDirection = AD_COUNTERCLOCKWISE;
    UINT textAlign = 0; // TA_LEFT | TA_TOP
};

struct PathFigure
{
    QPolygonF points; // device coordinates
    bool closed = false;
};

// A place raster operations write to: device pixel (x, y) is pixel (x - origin.x, y - origin.y).
struct Surface
{
    QImage* image;
    QPoint origin;
};

struct DcState
{
    enum class Kind
    {
        None,
        Image,
        Painter,
        Memory
    };

    DcState() = default;
    DcState(const DcState&) = delete;
    DcState& operator=(const DcState&) = delete;
    ~DcState();

    Kind kind = Kind::None;
    QImage* image = nullptr;
    QPainter* painter = nullptr;
    QTransform painterBase;
    QRect painterBounds;

    DcAttributes attr;
    std::vector<DcAttributes> saved;

    std::map<int, int> caps;
    bool printing = false;
    bool antialias = true;

    bool pathOpen = false;
    bool pathReady = false;
    bool pathNewFigure = true;
    std::vector<PathFigure> path;

    raster::RasterBand band;
    bool keepBand = false;

    // A printer's pictures of this job, and the buffer the next picture is decoded into.
    SentPictures sentPictures;
    QImage decoded;

    bool recording = false;
    std::vector<std::string> log;
    std::size_t painterPoints = 0;

    // The selected font as last realised, for the mapping and cache generation it was realised at.
    struct RealisedMemo
    {
        std::shared_ptr<glyphs::RealisedFont> font;
        Font logical;
        double scaleX = 0;
        double scaleY = 0;
        long generation = -1;
    } realised;

    // The image drawn into directly: the target image or the selected bitmap.
    QImage* Pixels() const;
    // The device's pixel rectangle.
    QRect Bounds() const;
    // The clip as the visible pixels of the device.
    raster::PixelClip Clip() const;

    // Logical to device as a continuous transform, and the integer conversions built on it.
    QTransform LogicalToDevice() const;
    // True while the world transform turns or shears, so that upright boxes stop being upright.
    bool WorldTurns() const;
    QPoint ToDevice(int x, int y) const;
    QPoint ToLogical(int x, int y) const;

    // Where raster operations over the given device area go; empty when nothing can be drawn.
    std::vector<Surface> RasterSurfaces(const QRect& area);
    // Paints a pending raster band onto a painter device.
    void FlushBand();
    // The painter for direct drawing: on the target image (caller ends it) or the device's painter
    // with its base transform and the clip set; flushes the band first.
    bool BeginDirect(QPainter& own, QPainter*& out);
    void EndDirect(QPainter& own, QPainter* used);
    // Runs a drawing that can go straight to the device: where a pending raster band lies it is
    // drawn into the band (viaBand), elsewhere directly, so that the band keeps the order of the
    // drawing without growing.
    void DrawAroundBand(const QRect& area, const std::function<void()>& viaBand,
                        const std::function<void()>& direct);

    void Log(const std::string& line);
    std::string PenText() const;
    std::string BrushText() const;
    static std::string BrushText(const Brush& brush);
    // " rop2=n" unless the copy pen is in use.
    std::string Rop2Text() const;
};

} // namespace platform
