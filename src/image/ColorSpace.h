#pragma once

// Hue (radians 0..2π), saturation and lightness (0..1) of a colour, and back; the colourising keeps a
// pixel's lightness and takes the tint's hue and saturation.
struct Hls
{
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

struct Rgb
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Channels in 0..1.
Hls RgbToHls(double red, double green, double blue);
Rgb HlsToRgb(double hue, double saturation, double lightness);
