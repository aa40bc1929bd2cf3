#pragma once

#include "platform/gdi/WinTypes.h"

#include <cstdint>
#include <vector>

namespace platform::metafile {

// Builds a placeable Windows metafile in memory, record by record: just what a picture of filled
// rectangles needs. Object indexes count from 0 in the order the objects are made.
class WmfWriter
{
public:
    WmfWriter();

    void SetWindowOrg(int x, int y);
    void SetWindowExt(int cx, int cy);
    // A solid brush of the colour; answers its object index.
    int CreateSolidBrush(COLORREF color);
    // A solid pen one device pixel wide; answers its object index. With a pen of the brush's colour a
    // rectangle covers its box exactly (right and bottom edges excluded), where a null pen would leave
    // a pixel out on each side.
    int CreateThinPen(COLORREF color);
    void SelectObject(int index);
    void Rectangle(int left, int top, int right, int bottom);

    // The whole file: placeable header with the box in logical units and the units per inch, the
    // metafile header, the records and the end record.
    std::vector<std::uint8_t> Finish(const RECT& box, std::uint16_t unitsPerInch) const;

private:
    void Record(std::uint16_t function, std::initializer_list<std::int16_t> params);

    std::vector<std::uint8_t> m_records;
    std::uint32_t m_largest = 3; // words of the largest record
    std::uint16_t m_objects = 0;
};

} // namespace platform::metafile
