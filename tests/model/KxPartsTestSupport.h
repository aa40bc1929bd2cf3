#pragma once

#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "platform/archive/Archive.h"
#include "platform/geometry/Geometry.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace partstest {

// An editing context with a fixed answer to UseRotatedFrame, and optionally a fixed handle half-size
// in pixels (the application's context always uses 4).
class FrameContext : public CKxEventDefine
{
public:
    explicit FrameContext(bool rotatedFrame = true, int handlePixels = 0)
        : m_rotatedFrame(rotatedFrame), m_handlePixels(handlePixels)
    {
    }
    bool UseRotatedFrame(CKxParts*) override { return m_rotatedFrame; }
    DPoint GetHandleSize(CKxParts* part) override
    {
        if (m_handlePixels == 0)
            return CKxEventDefine::GetHandleSize(part);
        DPoint size{double(m_handlePixels), double(m_handlePixels)};
        SizeToDoc(&size);
        return size;
    }

private:
    bool m_rotatedFrame;
    int m_handlePixels;
};

// Builds the expected bytes of a stored record from little-endian fields.
class PartBytes
{
public:
    PartBytes& word(std::uint16_t v) { return raw(&v, 2); }
    PartBytes& dword(std::uint32_t v) { return raw(&v, 4); }
    PartBytes& dbl(double v) { return raw(&v, 8); }
    PartBytes& text(const std::string& s) { return raw(s.data(), s.size()); }
    PartBytes& point(double x, double y) { return dbl(x).dbl(y); }
    PartBytes& raw(const void* p, std::size_t n)
    {
        m_bytes.append(static_cast<const char*>(p), static_cast<qsizetype>(n));
        return *this;
    }
    const QByteArray& get() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

inline DPoint Pt(double x, double y)
{
    return DPoint{x, y};
}

inline bool Near(const DPoint& a, const DPoint& b, double eps = 1e-9)
{
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps;
}

// A plain part with the given points.
inline CKxParts MakeParts(std::initializer_list<DPoint> points)
{
    CKxParts part;
    for (const DPoint& p : points)
        part.AddPoint(p.x, p.y);
    return part;
}

} // namespace partstest
