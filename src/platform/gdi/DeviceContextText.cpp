// Fonts and text output of DeviceContext.
#include "platform/gdi/DeviceContext.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DcState.h"
#include "platform/gdi/ShapeGeometry.h"
#include "platform/glyphs/FontCache.h"
#include "platform/glyphs/OutlineRules.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

double AxisScale(LONG viewport, LONG window)
{
    return window == 0 ? 1.0 : std::abs(double(viewport) / window);
}

std::shared_ptr<glyphs::RealisedFont> CurrentFont(const DcState& st)
{
    const Mapping& m = st.attr.mapping;
    return glyphs::RealiseFont(st.attr.font.LogFont(), st.attr.font.HeightInPixels(),
                               AxisScale(m.viewportExt.cx, m.windowExt.cx),
                               AxisScale(m.viewportExt.cy, m.windowExt.cy));
}

bool IsIdentity(const MAT2* m)
{
    if (!m)
        return false;
    const MAT2 id = IdentityMat2();
    return std::memcmp(m, &id, sizeof id) == 0;
}

// Walks a CP932 text: code and byte length of each character.
template <typename F> void ForEachCode(std::string_view text, F&& f)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        const UINT code = n == 2 ? lead * 256u + static_cast<unsigned char>(text[i + 1]) : lead;
        f(code);
        i += n;
    }
}

// Collects a glyph's contours as device polygons, placed at a device origin (y turned down).
struct PolygonSink
{
    QPointF origin;
    std::vector<QPolygonF>* out;
    QPolygonF control;

    void BeginContour(const glyphs::OutlinePoint<double>& p)
    {
        control.clear();
        control << Place(p);
    }
    void Segment(const glyphs::OutlinePoint<double>&, const glyphs::OutlinePoint<double>& c1,
                 const glyphs::OutlinePoint<double>& c2, const glyphs::OutlinePoint<double>& e)
    {
        control << Place(c1) << Place(c2) << Place(e);
    }
    void EndContour()
    {
        if (control.size() >= 4)
            out->push_back(raster::FlattenBezier(control.constData(), static_cast<int>(control.size())));
    }
    QPointF Place(const glyphs::OutlinePoint<double>& p) const
    {
        return {origin.x() + p.x, origin.y() - p.y};
    }
};

// A band along the line from its start to length, between heights a and b above the baseline.
QPolygonF LineBand(QPointF baseline, double cosE, double sinE, double length, double a, double b)
{
    auto at = [&](double u, double v) {
        return QPointF(baseline.x() + u * cosE - v * sinE, baseline.y() - (u * sinE + v * cosE));
    };
    return QPolygonF{at(0, a), at(length, a), at(length, b), at(0, b)};
}

} // namespace

bool DeviceContext::CreateDC(std::string_view driver)
{
    if (driver != "DISPLAY")
        return false;
    CreateCompatibleDC(nullptr);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int dpiX = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX())));
        const int dpiY = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
        const QSize size = screen->size();
        SetDeviceCaps(HORZRES, size.width());
        SetDeviceCaps(VERTRES, size.height());
        SetDeviceCaps(LOGPIXELSX, dpiX);
        SetDeviceCaps(LOGPIXELSY, dpiY);
        SetDeviceCaps(HORZSIZE, static_cast<int>(std::lround(size.width() * 25.4 / dpiX)));
        SetDeviceCaps(VERTSIZE, static_cast<int>(std::lround(size.height() * 25.4 / dpiY)));
    }
    return true;
}

Font DeviceContext::SelectObject(const Font& font)
{
    if (font.IsNull())
        return Font();
    return std::exchange(m_dc->attr.font, font);
}

Font DeviceContext::GetCurrentFont() const
{
    return m_dc->attr.font;
}

bool DeviceContext::GetTextMetrics(TEXTMETRIC* metrics) const
{
    const auto font = CurrentFont(*m_dc);
    if (!metrics || !font)
        return false;
    TEXTMETRIC tm = font->DeviceMetrics();
    auto vertical = [this](LONG& v) {
        SIZE s{0, v};
        DPtoLP(&s);
        v = s.cy;
    };
    auto horizontal = [this](LONG& v) {
        SIZE s{v, 0};
        DPtoLP(&s);
        v = s.cx;
    };
    vertical(tm.tmAscent);
    vertical(tm.tmDescent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    vertical(tm.tmInternalLeading);
    vertical(tm.tmExternalLeading);
    horizontal(tm.tmAveCharWidth);
    horizontal(tm.tmMaxCharWidth);
    tm.tmDigitizedAspectX = GetDeviceCaps(LOGPIXELSX);
    tm.tmDigitizedAspectY = GetDeviceCaps(LOGPIXELSY);
    *metrics = tm;
    return true;
}

DWORD DeviceContext::GetGlyphOutline(UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                                     void* buffer, const MAT2* matrix) const
{
    if (!IsIdentity(matrix) || (format != GGO_METRICS && format != GGO_NATIVE))
        return GDI_ERROR;
    const auto font = CurrentFont(*m_dc);
    if (!font)
        return GDI_ERROR;
    const auto glyph = font->Glyph(character);
    if (!glyph->ok)
        return GDI_ERROR;
    if (metrics)
        *metrics = glyph->metrics;
    const auto size = static_cast<DWORD>(glyph->native.size());
    if (format == GGO_METRICS || !buffer || bufferSize == 0 || size == 0)
        return size;
    if (bufferSize < size)
        return GDI_ERROR;
    std::memcpy(buffer, glyph->native.data(), size);
    return size;
}

bool DeviceContext::TextOut(int x, int y, const char* text, int count)
{
    if (!text || count < 0)
        return false;
    return TextOut(x, y, std::string_view(text, static_cast<std::size_t>(count)));
}

bool DeviceContext::TextOut(int x, int y, std::string_view text)
{
    DcState& st = *m_dc;
    const auto font = CurrentFont(st);
    if (!font)
        return false;
    const double cosE = std::cos(font->Escapement());
    const double sinE = std::sin(font->Escapement());
    const TEXTMETRIC& tm = font->DeviceMetrics();
    const QPointF reference = st.LogicalToDevice().map(QPointF(x, y));
    const QPointF baseline(reference.x() + tm.tmAscent * sinE, reference.y() + tm.tmAscent * cosE);
    SIZE extra{st.attr.textCharacterExtra, 0};
    LPtoDP(&extra);

    std::vector<QPolygonF> glyphs;
    double pen = 0;
    ForEachCode(text, [&](UINT code) {
        const auto glyph = font->Glyph(code);
        if (!glyph->native.empty()) {
            PolygonSink sink{QPointF(baseline.x() + pen * cosE, baseline.y() - pen * sinE), &glyphs, {}};
            glyphs::WalkOutline<double>(glyph->native.data(), glyph->native.size(), sink);
        }
        pen += glyph->advance + extra.cx;
    });

    if (st.pathOpen) {
        for (const QPolygonF& p : glyphs)
            st.path.push_back(PathFigure{p, true});
        st.pathNewFigure = true;
        return true;
    }
    if (st.recording) {
        char line[160];
        std::snprintf(line, sizeof line, "TextOut %d,%d %zu bytes height=%d text=%02x%02x%02x%s", x, y,
                      text.size(), static_cast<int>(font->LogFont().lfHeight), GetRValue(st.attr.textColor),
                      GetGValue(st.attr.textColor), GetBValue(st.attr.textColor),
                      st.attr.bkMode == OPAQUE ? " opaque" : "");
        st.Log(line);
    }

    // The fills go through the path road with the text's own brush, unlogged, leaving the caller's
    // path, brush and modes as they were.
    const DcAttributes kept = st.attr;
    std::vector<PathFigure> keptPath = std::move(st.path);
    const bool keptReady = st.pathReady;
    const bool keptNewFigure = st.pathNewFigure;
    const bool keptRecording = st.recording;
    st.recording = false;
    st.attr.rop2 = R2_COPYPEN;
    st.attr.polyFillMode = WINDING;
    auto fill = [&](const std::vector<QPolygonF>& polygons, COLORREF color) {
        st.path.clear();
        for (const QPolygonF& p : polygons)
            st.path.push_back(PathFigure{p, true});
        st.pathReady = true;
        st.attr.brush = Brush(color);
        FillPath();
    };
    if (st.attr.bkMode == OPAQUE && pen > 0)
        fill({LineBand(baseline, cosE, sinE, pen, tm.tmAscent, -tm.tmDescent)}, kept.bkColor);
    if (!glyphs.empty())
        fill(glyphs, kept.textColor);
    if (font->LogFont().lfUnderline && pen > 0)
        fill({LineBand(baseline, cosE, sinE, pen, font->UnderlineTop(),
                       font->UnderlineTop() - font->UnderlineThickness())},
             kept.textColor);
    st.recording = keptRecording;
    st.attr = kept;
    st.path = std::move(keptPath);
    st.pathReady = keptReady;
    st.pathNewFigure = keptNewFigure;
    return true;
}

bool DeviceContext::GetTextExtentPoint32(const char* text, int count, SIZE* size) const
{
    if (!size || count < 0 || (!text && count > 0))
        return false;
    const auto font = CurrentFont(*m_dc);
    if (!font)
        return false;
    long total = 0;
    int characters = 0;
    ForEachCode(std::string_view(text ? text : "", static_cast<std::size_t>(count)), [&](UINT code) {
        total += font->Glyph(code)->advance;
        ++characters;
    });
    SIZE extent{static_cast<LONG>(std::clamp<long>(total, INT32_MIN, INT32_MAX)),
                font->DeviceMetrics().tmHeight};
    DPtoLP(&extent);
    extent.cx += m_dc->attr.textCharacterExtra * characters;
    *size = extent;
    return true;
}

int DeviceContext::SetTextCharacterExtra(int extra)
{
    return std::exchange(m_dc->attr.textCharacterExtra, extra);
}

int DeviceContext::GetTextCharacterExtra() const
{
    return m_dc->attr.textCharacterExtra;
}

bool DeviceContext::SetMiterLimit(float limit, float* previous)
{
    if (!(limit >= 1.0f))
        return false;
    if (previous)
        *previous = m_dc->attr.miterLimit;
    m_dc->attr.miterLimit = limit;
    return true;
}

bool DeviceContext::GetMiterLimit(float* limit) const
{
    if (!limit)
        return false;
    *limit = m_dc->attr.miterLimit;
    return true;
}

} // namespace platform
