#pragma once

#include "model/KxParts.h"
#include "platform/gdi/WinTypes.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Archive;
} // namespace platform

// One shape of the figure-parts library "Novar2.pts": an outline in a 256 x 256 space, origin top left.
struct FIGURE_PART_SHAPE
{
    static constexpr char kFileName[] = "Novar2.pts";
    static constexpr char kMagic[] = "VexaParts";
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint32_t kMaxShapes = 255;

    std::string name;        // stored, never shown
    std::int32_t bezier = 0; // 1: anchors and controls of a poly-Bezier; 0: polygon vertices
    std::int32_t closed = 0; // closed outlines are filled
    std::vector<POINT> points;

    // The shape's record: name, Bezier flag, closed flag, point count, points. Loading checks the count
    // against the bytes that remain before anything is allocated.
    void Serialize(platform::Archive& ar);
    void Store(platform::Archive& ar) const;
    void Load(platform::Archive& ar);

    // The part the library command inserts, still in the 256 x 256 space and normalised: a Bezier part
    // for flag 1, a polygon part otherwise. Null when the points cannot make a valid part.
    std::unique_ptr<CKxParts> MakePart() const;
    // How many leading points the picker draws: whole poly-Bezier segments only.
    int GetDrawnPointCount() const;
};

// The library file: magic, version, shape count (1 to 255), shapes. Reading answers false for a foreign,
// newer, empty or damaged file, leaving shapes untouched.
bool ReadFigurePartsFile(const QByteArray& bytes, std::vector<FIGURE_PART_SHAPE>& shapes);
QByteArray WriteFigurePartsFile(const std::vector<FIGURE_PART_SHAPE>& shapes);
