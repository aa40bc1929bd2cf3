#pragma once

#include <vector>

// The rulers' scale in millimetres: which tick series a zoom gets, where the ticks stand and which
// numbers are written. Everything is in device pixels along the ruler.
struct RulerScale
{
    int minorMm = 1;
    int mediumMm = 5;
    int majorMm = 10;

    enum TickKind
    {
        kMinor = 0,
        kMedium = 1,
        kMajor = 2,
    };

    struct Tick
    {
        int pos;
        int kind;
        bool operator==(const Tick&) const = default;
    };

    struct Number
    {
        int pos;   // the major tick the number belongs to
        int value; // millimetres from the origin, negative before it
        bool operator==(const Number&) const = default;
    };

    // Where the paper lies along the ruler: the device coordinate of the zero mark, the paper's device
    // length and its length in millimetres; ticks are kept inside [visibleStart, visibleEnd).
    struct Geometry
    {
        int origin = 0;
        int extent = 0;
        int lengthMm = 0;
        int visibleStart = 1;
        int visibleEnd = 0;
    };

    // The scale for a paper of the given lengths shown with extent pixels along the ruler: small
    // paper (both sides below 100 mm) and more than 45 pixels per 10 mm get 1/5/10 mm, above 22
    // pixels 2/10/20 mm, from 12 pixels 5/25/50 mm, else 10/50/100 mm.
    static RulerScale Choose(int extent, int lengthMm, int crossLengthMm);

    // The pixels that s millimetres span.
    static int Span(const Geometry& geometry, int mm);

    // One series of ticks every stepMm millimetres from the origin both ways; none when a step spans
    // fewer than 5 pixels or the geometry is empty.
    static std::vector<int> SeriesPositions(const Geometry& geometry, int stepMm);

    // All ticks, each position once with the longest kind that stands there, in ascending order.
    std::vector<Tick> Ticks(const Geometry& geometry) const;

    // The numbers at the major ticks; only the "0" at the origin when the major spacing is narrower
    // than labelWidth (the width of "100") plus 2 pixels.
    std::vector<Number> Numbers(const Geometry& geometry, int labelWidth) const;
};
