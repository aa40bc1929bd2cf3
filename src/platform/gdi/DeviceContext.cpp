/*
 * Implements the device context: its methods read and change one DcState, which draws on an image,
 * on the bitmap selected into a memory context, or through a QPainter. Logical points pass through
 * the world transform and then the window/viewport mapping to device pixels, and clips are kept in
 * those device units. Images and bitmaps are written in place, while raster operations on a
 * painter collect in a band that is painted later. Direct drawing on a painter therefore flushes
 * the band first, or goes round it by DrawAroundBand, so that the drawing order holds.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DcState.h"

#include <QPaintDevice>

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr int kRasterCaps = 0x0001 | 0x0080 | 0x0200 | 0x0800 | 0x2000; // blits, DIBs, stretches
// Device coordinates stay where their differences fit an int.
constexpr double kCoordLimit = 1 << 29;

int RoundToInt(double v)
{
    // Halves round upward, so 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast
    // because converting a double outside the range of int is undefined.
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -kCoordLimit, kCoordLimit));
}

// MulDiv: the product divided with rounding half away from zero.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    // Division truncates toward zero, so half the divisor is first added to the size of the
    // product: 5 * 1 / 2 becomes 6 / 2 = 3, and -5 * 1 / 2 becomes -6 / 2 = -3.
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const long long q =
        ((p < 0) != (c < 0)) ? (p - (p < 0 ? half : -half)) / c : (p + (p < 0 ? -half : half)) / c;
    return static_cast<int>(std::clamp<long long>(q, INT32_MIN, INT32_MAX));
}

void FillCaps(std::map<int, int>& caps, int width, int height, int dpiX, int dpiY, int technology)
{
    // A missing resolution counts as 96, which also keeps the divisions below from dividing by
    // zero. 1920 pixels at 96 dpi give a HORZSIZE of 508 mm.
    dpiX = dpiX > 0 ? dpiX : 96;
    dpiY = dpiY > 0 ? dpiY : 96;
    caps[TECHNOLOGY] = technology;
    caps[HORZRES] = width;
    caps[VERTRES] = height;
    caps[LOGPIXELSX] = dpiX;
    caps[LOGPIXELSY] = dpiY;
    caps[HORZSIZE] = RoundToInt(width * 25.4 / dpiX);
    caps[VERTSIZE] = RoundToInt(height * 25.4 / dpiY);
    caps[BITSPIXEL] = 32;
    caps[PLANES] = 1;
    caps[NUMCOLORS] = -1;
    caps[RASTERCAPS] = kRasterCaps;
    caps[PHYSICALWIDTH] = width;
    caps[PHYSICALHEIGHT] = height;
    caps[PHYSICALOFFSETX] = 0;
    caps[PHYSICALOFFSETY] = 0;
}

int DpiOf(int dotsPerMeter)
{
    // An inch is 0.0254 m: 3780 dots per metre give 96.012, rounded to 96.
    return dotsPerMeter > 0 ? RoundToInt(dotsPerMeter * 0.0254) : 96;
}

int RegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect DeviceRect(const QPoint& a, const QPoint& b)
{
    // The right and bottom edges are exclusive while QRect's corner points are inclusive, hence
    // the - 1. Corners (20, 30) and (10, 10) cover columns 10 to 19 and rows 10 to 29; equal
    // coordinates on an axis give an empty rectangle.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

} // namespace

DcState::~DcState()
{
    // Raster output still waiting in the band would be lost here, so it is painted now; the
    // painter has to outlive this state.
    FlushBand();
}

QImage* DcState::Pixels() const
{
    if (kind == Kind::Image)
        return image;
    if (kind == Kind::Memory)
        return attr.bitmap.Image();
    return nullptr;
}

QRect DcState::Bounds() const
{
    if (const QImage* pixels = Pixels())
        return pixels->rect();
    if (kind == Kind::Painter)
        return painterBounds;
    return QRect();
}

raster::PixelClip DcState::Clip() const
{
    // A null region stands for no clip, which differs from an empty region, where nothing is
    // visible.
    return raster::PixelClip(Bounds(), attr.clip ? &*attr.clip : nullptr);
}

QTransform DcState::LogicalToDevice() const
{
    const Mapping& m = attr.mapping;
    const double sx = double(m.viewportExt.cx) / m.windowExt.cx;
    const double sy = double(m.viewportExt.cy) / m.windowExt.cy;
    // The offsets put the window origin on the viewport origin: with sx = 2, window origin 10 and
    // viewport origin 5 the offset is -15, and x = 10 lands on 5.
    const QTransform page(sx, 0, 0, sy, m.viewportOrg.x - m.windowOrg.x * sx,
                          m.viewportOrg.y - m.windowOrg.y * sy);
    // QTransform products apply the left operand first, so the world transform has to stand on the
    // left.
    return attr.world.isIdentity() ? page : attr.world * page;
}

bool DcState::WorldTurns() const
{
    return attr.world.m12() != 0 || attr.world.m21() != 0;
}

QPoint DcState::ToDevice(int x, int y) const
{
    const Mapping& m = attr.mapping;
    // The world transform comes first; without one the arithmetic stays exact on integers.
    const QPointF w = attr.world.isIdentity() ? QPointF(x, y) : attr.world.map(QPointF(x, y));
    const double dx = (w.x() - double(m.windowOrg.x)) * m.viewportExt.cx / m.windowExt.cx + m.viewportOrg.x;
    const double dy = (w.y() - double(m.windowOrg.y)) * m.viewportExt.cy / m.windowExt.cy + m.viewportOrg.y;
    return QPoint(RoundToInt(dx), RoundToInt(dy));
}

QPoint DcState::ToLogical(int x, int y) const
{
    const Mapping& m = attr.mapping;
    // The steps of ToDevice are undone in reverse, the mapping first and the world transform after
    // it. SetWindowExt and SetViewportExt refuse zero extents, which both directions divide by.
    const double lx = double(x - double(m.viewportOrg.x)) * m.windowExt.cx / m.viewportExt.cx + m.windowOrg.x;
    const double ly = double(y - double(m.viewportOrg.y)) * m.windowExt.cy / m.viewportExt.cy + m.windowOrg.y;
    if (attr.world.isIdentity())
        return QPoint(RoundToInt(lx), RoundToInt(ly));
    bool invertible = false;
    const QPointF w = attr.world.inverted(&invertible).map(QPointF(lx, ly));
    // A world transform that flattens the plane has no inverse; the point is then returned with
    // the mapping alone undone.
    return invertible ? QPoint(RoundToInt(w.x()), RoundToInt(w.y())) : QPoint(RoundToInt(lx), RoundToInt(ly));
}

std::vector<Surface> DcState::RasterSurfaces(const QRect& area)
{
    // Cutting the area to the device and to the box of the clip keeps a band from covering pixels
    // that could not show. The box may be larger than the clip itself, so callers still have to
    // test the clip per pixel.
    QRect a = area & Bounds();
    if (attr.clip)
        a &= attr.clip->boundingRect();
    if (a.isEmpty())
        return {};
    if (QImage* pixels = Pixels())
        return {Surface{pixels, QPoint(0, 0)}};
    if (kind != Kind::Painter || !painter || !painter->isActive())
        return {};
    // A band that lies clear of the new area is painted out first, so that one band need not span
    // both places and the space between them.
    if (band.IsActive() && !band.Area().intersects(a))
        FlushBand();
    if (!band.Cover(a))
        return {};
    // Both pictures of the band share one origin, and a caller has to apply its operation to each
    // surface returned; writing to one alone would leave the pair out of step.
    return {Surface{&band.OverBlack(), band.Area().topLeft()},
            Surface{&band.OverWhite(), band.Area().topLeft()}};
}

void DcState::FlushBand()
{
    if (!band.IsActive())
        return;
    if (painter && painter->isActive()) {
        // The band is in the coordinates of painterBase, whatever transform the painter has now.
        // Clipping is off so that a clip set since the band was drawn cannot cut it, and save and
        // restore keep these settings from leaking into the owner's painter.
        painter->save();
        painter->setTransform(painterBase);
        painter->setClipping(false);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->drawImage(band.Area().topLeft(), band.Compose());
        painter->restore();
    }
    // The band is emptied even when the painter is no longer active; its contents are then
    // dropped.
    band.Clear();
}

bool DcState::BeginDirect(QPainter& own, QPainter*& out)
{
    // Stays null on every failing path, so that EndDirect does nothing if it is called after a
    // failure.
    out = nullptr;
    if (QImage* pixels = Pixels()) {
        if (pixels->isNull() || !own.begin(pixels))
            return false;
        out = &own;
    } else if (kind == Kind::Painter && painter && painter->isActive()) {
        // Pending raster output is older than the drawing about to start and has to reach the
        // painter first. DrawAroundBand sets keepBand because its clip already leaves out the
        // band's area.
        if (!keepBand)
            FlushBand();
        painter->save();
        painter->setTransform(painterBase);
        out = painter;
    } else
        return false;
    out->setRenderHint(QPainter::Antialiasing, antialias);
    out->setRenderHint(QPainter::SmoothPixmapTransform, false);
    out->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (attr.clip)
        out->setClipRegion(*attr.clip);
    else
        out->setClipping(false);
    return true;
}

void DcState::DrawAroundBand(const QRect& area, const std::function<void()>& viaBand,
                             const std::function<void()>& direct)
{
    // Without an overlap the order of band and drawing does not matter, so the drawing goes
    // straight to the device.
    if (kind != Kind::Painter || !band.IsActive() || !band.Area().intersects(area)) {
        direct();
        return;
    }
    const std::optional<QRegion> kept = attr.clip;
    const QRegion visible = kept ? *kept : QRegion(Bounds());
    const QRect bandArea = band.Area();
    // The drawing runs twice under complementary clips. With a band on columns 0 to 99 and a
    // drawing on 50 to 149, viaBand touches 50 to 99 and direct touches 100 to 149. Since the
    // first clip lies within the band, RasterSurfaces asks for no area beyond it and the band does
    // not grow.
    attr.clip = visible & bandArea;
    viaBand();
    attr.clip = visible - bandArea;
    keepBand = true;
    direct();
    keepBand = false;
    // The optional itself is put back, so a context that had no clip has none again instead of one
    // equal to its bounds.
    attr.clip = kept;
}

void DcState::EndDirect(QPainter& own, QPainter* used)
{
    // An own painter has to end before its image is used elsewhere; the device's painter stays
    // active and gets back the state that BeginDirect saved.
    if (used == &own)
        own.end();
    else if (used)
        used->restore();
}

void DcState::Log(const std::string& line)
{
    if (recording)
        log.push_back(line);
}

std::string DcState::PenText() const
{
    static const char* const names[] = {"solid",      "dash", "dot",        "dashdot",
                                        "dashdotdot", "null", "insideframe"};
    const Pen& p = attr.pen;
    const DWORD style = p.Style();
    char text[96];
    // The parts are style, width and colour as red, green, blue in hex, so a geometric red dash
    // pen of width 3 reads pen=geometric-dash/3/ff0000.
    std::snprintf(text, sizeof text, "pen=%s%s/%d/%02x%02x%02x", p.IsGeometric() ? "geometric-" : "",
                  style < 7 ? names[style] : "other", p.Width(), GetRValue(p.Color()), GetGValue(p.Color()),
                  GetBValue(p.Color()));
    return text;
}

std::string DcState::Rop2Text() const
{
    return attr.rop2 == R2_COPYPEN ? std::string() : " rop2=" + std::to_string(attr.rop2);
}

std::string DcState::BrushText() const
{
    return BrushText(attr.brush);
}

std::string DcState::BrushText(const Brush& b)
{
    // Null and pattern brushes are named before the colour is looked at, since their stored colour
    // is just 0.
    if (b.IsNull())
        return "brush=null";
    if (b.HasPattern())
        return "brush=pattern";
    char text[64];
    if (b.Style() == BS_HATCHED)
        std::snprintf(text, sizeof text, "brush=hatch%d/%02x%02x%02x", b.Hatch(), GetRValue(b.Color()),
                      GetGValue(b.Color()), GetBValue(b.Color()));
    else
        std::snprintf(text, sizeof text, "brush=solid/%02x%02x%02x", GetRValue(b.Color()),
                      GetGValue(b.Color()), GetBValue(b.Color()));
    return text;
}

// A state exists from the start, with kind None, so the methods can use m_dc without testing it
// for null.
DeviceContext::DeviceContext() : m_dc(std::make_shared<DcState>()) {}

DeviceContext::DeviceContext(QImage& image) : DeviceContext()
{
    const QImage::Format f = image.format();
    // The caller's own image is converted in place when its format is not one of these three. Only
    // its address is kept below, so the image has to outlive the context.
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_RGB32);
    m_dc->kind = DcState::Kind::Image;
    m_dc->image = &image;
    FillCaps(m_dc->caps, image.width(), image.height(), DpiOf(image.dotsPerMeterX()),
             DpiOf(image.dotsPerMeterY()), DT_RASDISPLAY);
}

DeviceContext::DeviceContext(QPainter& painter, bool printing) : DeviceContext()
{
    m_dc->kind = DcState::Kind::Painter;
    m_dc->painter = &painter;
    m_dc->printing = printing;
    // The transform is taken once, here; later changes to the painter's own transform do not move
    // what this context draws.
    m_dc->painterBase = painter.transform();
    const QPaintDevice* device = painter.device();
    const int width = device ? device->width() : 0;
    const int height = device ? device->height() : 0;
    // Bounds are in the units the painter had on entry: a painter scaled by 2 on a device 800
    // pixels wide gives bounds 400 wide, while the caps below still report 800.
    m_dc->painterBounds = m_dc->painterBase.inverted().mapRect(QRect(0, 0, width, height));
    FillCaps(m_dc->caps, width, height, device ? device->logicalDpiX() : 96,
             device ? device->logicalDpiY() : 96, printing ? DT_RASPRINTER : DT_RASDISPLAY);
}

DeviceContext::~DeviceContext() = default;

bool DeviceContext::CreateCompatibleDC(const DeviceContext* reference)
{
    // The new state is filled before m_dc is replaced, so a context may serve as its own
    // reference. Caps and antialiasing are taken over; pen, brush, mapping, clip and the printing
    // flag start at their defaults.
    auto state = std::make_shared<DcState>();
    state->kind = DcState::Kind::Memory;
    if (reference && reference->m_dc->kind != DcState::Kind::None) {
        state->caps = reference->m_dc->caps;
        state->antialias = reference->m_dc->antialias;
    } else
        FillCaps(state->caps, 1920, 1080, 96, 96, DT_RASDISPLAY);
    m_dc = std::move(state);
    return true;
}

bool DeviceContext::IsNull() const
{
    return m_dc->kind == DcState::Kind::None;
}

int DeviceContext::GetDeviceCaps(int index) const
{
    const auto it = m_dc->caps.find(index);
    // An index that was never set reads as 0.
    return it == m_dc->caps.end() ? 0 : it->second;
}

void DeviceContext::SetDeviceCaps(int index, int value)
{
    m_dc->caps[index] = value;
}

bool DeviceContext::IsPrinting() const
{
    return m_dc->printing;
}

void DeviceContext::SetPrinting(bool printing)
{
    m_dc->printing = printing;
}

void DeviceContext::SetAntialiasing(bool on)
{
    m_dc->antialias = on;
}

bool DeviceContext::GetAntialiasing() const
{
    return m_dc->antialias;
}

int DeviceContext::SetMapMode(int mode)
{
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)
        return 0;
    Mapping& m = m_dc->attr.mapping;
    const int previous = m.mode;
    // The origins survive a change of mode; MM_TEXT resets just the extents, and MM_ANISOTROPIC
    // goes on with those in force.
    if (mode == MM_TEXT) {
        m.windowExt = {1, 1};
        m.viewportExt = {1, 1};
    } else if (mode == MM_ISOTROPIC && previous != MM_ISOTROPIC) {
        // Like the metric mode of tenths of a millimetre, y up, until the caller sets extents.
        m.windowExt = {std::max(1, GetDeviceCaps(HORZSIZE) * 10), std::max(1, GetDeviceCaps(VERTSIZE) * 10)};
        m.viewportExt = {std::max(1, GetDeviceCaps(HORZRES)), -std::max(1, GetDeviceCaps(VERTRES))};
    }
    m.mode = mode;
    if (mode == MM_ISOTROPIC)
        FixIsotropic();
    return previous;
}

int DeviceContext::GetMapMode() const
{
    return m_dc->attr.mapping.mode;
}

POINT DeviceContext::SetWindowOrg(int x, int y)
{
    const POINT previous = m_dc->attr.mapping.windowOrg;
    m_dc->attr.mapping.windowOrg = {x, y};
    return previous;
}

POINT DeviceContext::SetViewportOrg(int x, int y)
{
    const POINT previous = m_dc->attr.mapping.viewportOrg;
    m_dc->attr.mapping.viewportOrg = {x, y};
    return previous;
}

POINT DeviceContext::OffsetWindowOrg(int dx, int dy)
{
    const POINT o = m_dc->attr.mapping.windowOrg;
    return SetWindowOrg(o.x + dx, o.y + dy);
}

POINT DeviceContext::OffsetViewportOrg(int dx, int dy)
{
    const POINT o = m_dc->attr.mapping.viewportOrg;
    return SetViewportOrg(o.x + dx, o.y + dy);
}

SIZE DeviceContext::SetWindowExt(int cx, int cy)
{
    Mapping& m = m_dc->attr.mapping;
    const SIZE previous = m.windowExt;
    // The extents of MM_TEXT are fixed at 1, and a zero extent would make the conversions divide
    // by zero. A refused call still returns the current extent, so the result does not tell
    // whether it took effect.
    if (m.mode == MM_TEXT || cx == 0 || cy == 0)
        return previous;
    m.windowExt = {cx, cy};
    // This may shrink the viewport extent for good: a later window extent starts from the shrunk
    // value. The window extent should therefore be set before the viewport extent.
    if (m.mode == MM_ISOTROPIC)
        FixIsotropic();
    return previous;
}

SIZE DeviceContext::SetViewportExt(int cx, int cy)
{
    Mapping& m = m_dc->attr.mapping;
    const SIZE previous = m.viewportExt;
    if (m.mode == MM_TEXT || cx == 0 || cy == 0)
        return previous;
    // The requested extent may not be the one kept; read it back with GetViewportExt, as the
    // isotropic fit can shrink one axis.
    m.viewportExt = {cx, cy};
    if (m.mode == MM_ISOTROPIC)
        FixIsotropic();
    return previous;
}

void DeviceContext::FixIsotropic()
{
    // Both axes take the smaller scale (in physical size per logical unit); the viewport extent of
    // the other axis shrinks, keeping its sign.
    Mapping& m = m_dc->attr.mapping;
    // With equal resolutions, a window of 100 x 100 and a viewport of 400 x 200 give scales in the
    // ratio 4 to 2, so cx becomes 400 * 2 / 4 = 200.
    const double xdim = std::abs(double(m.viewportExt.cx) / GetDeviceCaps(LOGPIXELSX) / m.windowExt.cx);
    const double ydim = std::abs(double(m.viewportExt.cy) / GetDeviceCaps(LOGPIXELSY) / m.windowExt.cy);
    if (xdim > ydim) {
        const int v = RoundToInt(m.viewportExt.cx * ydim / xdim);
        // An extent that rounds to zero becomes 1 or -1, because ToLogical divides by it.
        m.viewportExt.cx = v != 0 ? v : (m.viewportExt.cx >= 0 ? 1 : -1);
    } else if (ydim > xdim) {
        const int v = RoundToInt(m.viewportExt.cy * xdim / ydim);
        m.viewportExt.cy = v != 0 ? v : (m.viewportExt.cy >= 0 ? 1 : -1);
    }
}

POINT DeviceContext::GetWindowOrg() const
{
    return m_dc->attr.mapping.windowOrg;
}

POINT DeviceContext::GetViewportOrg() const
{
    return m_dc->attr.mapping.viewportOrg;
}

SIZE DeviceContext::GetWindowExt() const
{
    return m_dc->attr.mapping.windowExt;
}

SIZE DeviceContext::GetViewportExt() const
{
    return m_dc->attr.mapping.viewportExt;
}

void DeviceContext::LPtoDP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        const QPoint d = m_dc->ToDevice(points[i].x, points[i].y);
        points[i] = {d.x(), d.y()};
    }
}

void DeviceContext::LPtoDP(RECT* rect) const
{
    // The RECT is read as two points, top-left and bottom-right, each converted alone. A mirroring
    // mapping can leave them unordered, and under a turning world transform they do not bound the
    // turned rectangle. A null pointer passes through and is ignored by the loop.
    LPtoDP(reinterpret_cast<POINT*>(rect), 2);
}

void DeviceContext::LPtoDP(SIZE* size) const
{
    if (!size)
        return;
    const Mapping& m = m_dc->attr.mapping;
    // Sizes take the absolute extents, so an axis that runs upward does not change their sign;
    // origins and the world transform play no part.
    size->cx = MulDiv(size->cx, std::abs(m.viewportExt.cx), std::abs(m.windowExt.cx));
    size->cy = MulDiv(size->cy, std::abs(m.viewportExt.cy), std::abs(m.windowExt.cy));
}

void DeviceContext::DPtoLP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        const QPoint l = m_dc->ToLogical(points[i].x, points[i].y);
        points[i] = {l.x(), l.y()};
    }
}

void DeviceContext::DPtoLP(RECT* rect) const
{
    DPtoLP(reinterpret_cast<POINT*>(rect), 2);
}

void DeviceContext::DPtoLP(SIZE* size) const
{
    if (!size)
        return;
    const Mapping& m = m_dc->attr.mapping;
    size->cx = MulDiv(size->cx, std::abs(m.windowExt.cx), std::abs(m.viewportExt.cx));
    size->cy = MulDiv(size->cy, std::abs(m.windowExt.cy), std::abs(m.viewportExt.cy));
}

Pen DeviceContext::SelectObject(const Pen& pen)
{
    // The previous pen comes back as a value, to be selected again when the caller is done.
    return std::exchange(m_dc->attr.pen, pen);
}

Brush DeviceContext::SelectObject(const Brush& brush)
{
    return std::exchange(m_dc->attr.brush, brush);
}

Bitmap DeviceContext::SelectObject(const Bitmap& bitmap)
{
    // Just memory contexts hold a bitmap; it becomes the image that Pixels returns. Other kinds
    // hand back an empty Bitmap and change nothing.
    if (m_dc->kind != DcState::Kind::Memory)
        return Bitmap();
    return std::exchange(m_dc->attr.bitmap, bitmap);
}

int DeviceContext::SelectObject(const Region& region)
{
    return SelectClipRgn(&region);
}

void DeviceContext::SelectStockObject(int object)
{
    // Pens and brushes occupy separate ranges of stock numbers; a number outside both is ignored.
    if (object >= WHITE_PEN && object <= NULL_PEN)
        SelectObject(Pen::Stock(object));
    else if (object >= WHITE_BRUSH && object <= NULL_BRUSH)
        SelectObject(Brush::Stock(object));
}

Pen DeviceContext::GetCurrentPen() const
{
    return m_dc->attr.pen;
}

Brush DeviceContext::GetCurrentBrush() const
{
    return m_dc->attr.brush;
}

Bitmap DeviceContext::GetCurrentBitmap() const
{
    return m_dc->attr.bitmap;
}

int DeviceContext::SetROP2(int mode)
{
    // No raster mode has the value 0, so 0 tells the caller that the mode was refused.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(m_dc->attr.rop2, mode);
}

int DeviceContext::GetROP2() const
{
    return m_dc->attr.rop2;
}

COLORREF DeviceContext::SetBkColor(COLORREF color)
{
    return std::exchange(m_dc->attr.bkColor, color & 0xFFFFFF);
}

COLORREF DeviceContext::GetBkColor() const
{
    return m_dc->attr.bkColor;
}

int DeviceContext::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_dc->attr.bkMode, mode);
}

int DeviceContext::GetBkMode() const
{
    return m_dc->attr.bkMode;
}

COLORREF DeviceContext::SetTextColor(COLORREF color)
{
    return std::exchange(m_dc->attr.textColor, color & 0xFFFFFF);
}

COLORREF DeviceContext::GetTextColor() const
{
    return m_dc->attr.textColor;
}

int DeviceContext::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_dc->attr.polyFillMode, mode);
}

int DeviceContext::GetPolyFillMode() const
{
    return m_dc->attr.polyFillMode;
}

int DeviceContext::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_dc->attr.stretchMode, mode);
}

int DeviceContext::GetStretchBltMode() const
{
    return m_dc->attr.stretchMode;
}

int DeviceContext::SaveDC()
{
    // The whole attribute set is copied, clip and selected objects included. The result is the new
    // depth, which names this level for RestoreDC, counting from 1.
    m_dc->saved.push_back(m_dc->attr);
    return static_cast<int>(m_dc->saved.size());
}

bool DeviceContext::RestoreDC(int savedDc)
{
    const int depth = static_cast<int>(m_dc->saved.size());
    // Negative values count back from the newest level: at depth 3, -1 means level 3 and -3 means
    // level 1. Zero is refused by the test below.
    const int level = savedDc < 0 ? depth + 1 + savedDc : savedDc;
    if (level < 1 || level > depth)
        return false;
    m_dc->attr = m_dc->saved[level - 1];
    // The restored level goes too, along with those saved after it, so each level can be restored
    // once.
    m_dc->saved.resize(level - 1);
    return true;
}

int DeviceContext::SelectClipRgn(const Region* region)
{
    return ExtSelectClipRgn(region, RGN_COPY);
}

int DeviceContext::SelectClipRgn(const Region* region, int mode)
{
    return ExtSelectClipRgn(region, mode);
}

int DeviceContext::ExtSelectClipRgn(const Region* region, int mode)
{
    std::optional<QRegion>& clip = m_dc->attr.clip;
    if (!region) {
        // No region means "remove the clip", which makes sense for a copy but not as an operand of
        // the other modes.
        if (mode != RGN_COPY)
            return ERROR;
        clip.reset();
        return SIMPLEREGION;
    }
    // Without a clip the combination starts from the whole device, so RGN_DIFF cuts a hole in it.
    // The region is taken in device units and does not pass through the mapping.
    const QRegion current = clip ? *clip : QRegion(m_dc->Bounds());
    const QRegion& r = region->ToQRegion();
    switch (mode) {
    case RGN_AND:
        clip = current & r;
        break;
    case RGN_OR:
        clip = current | r;
        break;
    case RGN_XOR:
        clip = current ^ r;
        break;
    case RGN_DIFF:
        clip = current - r;
        break;
    case RGN_COPY:
        clip = r;
        break;
    default:
        return ERROR;
    }
    return RegionKind(*clip);
}

int DeviceContext::GetClipBox(RECT* rect) const
{
    // The null test is in GetDeviceClipBox, so its result has to be checked before rect is read.
    // An empty box is returned as zeros without conversion, which could otherwise move it by the
    // origins.
    const int kind = GetDeviceClipBox(rect);
    if (kind == ERROR || kind == NULLREGION)
        return kind;
    // Converted corner by corner: under a mirroring mapping the box comes back unordered.
    const QPoint a = m_dc->ToLogical(rect->left, rect->top);
    const QPoint b = m_dc->ToLogical(rect->right, rect->bottom);
    *rect = RECT{a.x(), a.y(), b.x(), b.y()};
    return kind;
}

int DeviceContext::GetDeviceClipBox(RECT* rect) const
{
    if (!rect)
        return ERROR;
    // A clip may reach beyond the device, for instance after RGN_OR, so it is cut to the bounds
    // before it is measured.
    const QRegion visible = m_dc->attr.clip ? (*m_dc->attr.clip & m_dc->Bounds()) : QRegion(m_dc->Bounds());
    if (visible.isEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const QRect box = visible.boundingRect();
    *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return m_dc->attr.clip ? RegionKind(visible) : SIMPLEREGION;
}

int DeviceContext::GetClipRgn(Region& region) const
{
    // With no clip set, region is left untouched and 0 says so; an empty clip returns 1 with an
    // empty region.
    if (!m_dc->attr.clip)
        return 0;
    region = Region(*m_dc->attr.clip);
    return 1;
}

int DeviceContext::IntersectClipRect(int left, int top, int right, int bottom)
{
    // These edges are logical, unlike the regions given to SelectClipRgn. DeviceRect sorts the
    // converted corners, so a mapping with y up still gives a proper rectangle.
    const QRect r = DeviceRect(m_dc->ToDevice(left, top), m_dc->ToDevice(right, bottom));
    const QRegion current = m_dc->attr.clip ? *m_dc->attr.clip : QRegion(m_dc->Bounds());
    // The clip is set even when nothing is left; the empty region then hides all drawing, where an
    // unset clip would show the whole device.
    m_dc->attr.clip = current & QRegion(r);
    return RegionKind(*m_dc->attr.clip);
}

int DeviceContext::IntersectClipRect(const RECT& rect)
{
    return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
}

int DeviceContext::ExcludeClipRect(int left, int top, int right, int bottom)
{
    const QRect r = DeviceRect(m_dc->ToDevice(left, top), m_dc->ToDevice(right, bottom));
    // The bounds stand in for a missing clip, because subtracting from an empty region would hide
    // everything.
    const QRegion current = m_dc->attr.clip ? *m_dc->attr.clip : QRegion(m_dc->Bounds());
    m_dc->attr.clip = current - QRegion(r);
    return RegionKind(*m_dc->attr.clip);
}

bool DeviceContext::PtVisible(int x, int y) const
{
    const QPoint d = m_dc->ToDevice(x, y);
    return m_dc->Clip().Contains(d.x(), d.y());
}

bool DeviceContext::RectVisible(const RECT& rect) const
{
    const QRect r = DeviceRect(m_dc->ToDevice(rect.left, rect.top), m_dc->ToDevice(rect.right, rect.bottom));
    const QRegion visible = m_dc->attr.clip ? (*m_dc->attr.clip & m_dc->Bounds()) : QRegion(m_dc->Bounds());
    // A rectangle with no width or height in device pixels counts as invisible, even inside the
    // clip.
    return !r.isEmpty() && visible.intersects(r);
}

void DeviceContext::Flush()
{
    // Anyone who draws on the painter directly has to call this first, or the pending band is
    // painted over that drawing later.
    m_dc->FlushBand();
}

QImage* DeviceContext::TargetImage() const
{
    // Null for a painter context and for one of kind None.
    return m_dc->Pixels();
}

void DeviceContext::StartRecording()
{
    m_dc->recording = true;
}

const std::vector<std::string>& DeviceContext::RecordedLines() const
{
    return m_dc->log;
}

std::size_t DeviceContext::RecordedPainterPoints() const
{
    return m_dc->painterPoints;
}

void DeviceContext::ClearRecording()
{
    // Recording stays on; just the lines and the point count start afresh.
    m_dc->log.clear();
    m_dc->painterPoints = 0;
}

} // namespace platform
