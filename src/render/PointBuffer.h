/*
 * Converts the points once, in the constructor, and lends the result through data() while the
 * buffer lives.
 */
#pragma once

#include "render/FDC.h"

#include <array>
#include <vector>

// Document points turned into device points; up to 100 points are converted without allocating.
class PointBuffer
{
public:
    PointBuffer(const DPoint* points, int count)
    {
        POINT* out = m_stack.data();
        if (count > static_cast<int>(m_stack.size())) {
            m_heap.resize(static_cast<std::size_t>(count));
            out = m_heap.data();
        }
        // With a count of zero or less nothing is written, yet data() is not null.
        for (int i = 0; i < count; ++i)
            out[i] = DPointToPoint(points[i]);
        m_data = out;
    }
    // m_data may point into m_stack, so a memberwise copy would point into the source object.
    PointBuffer(const PointBuffer&) = delete;
    PointBuffer& operator=(const PointBuffer&) = delete;

    const POINT* data() const { return m_data; }

private:
    std::array<POINT, 100> m_stack;
    std::vector<POINT> m_heap;
    const POINT* m_data = nullptr;
};
