#pragma once

#include "platform/gdi/WinTypes.h"
#include "render/GradientPresets.h"

// The colour stops of a gradient as the stop bar edits them: the two end stops and up to six inner
// stops in the order they were added. A damaged record is read with at most 8 stops and written back
// with 2 to 8.
class StopBarModel
{
public:
    static constexpr int kMaxInner = 6;

    void Load(const GRADIENT_STYLE& style);
    // The record with stop 0, the inner stops in stored order and the end stop at 100.
    GRADIENT_STYLE GetStyle() const;
    // False when the record had fewer than two stops or an end without a colour: the bar hides.
    bool IsUsable() const { return m_bUsable; }

    int InnerCount() const { return m_nInner; }
    int InnerPosition(int i) const { return m_positions[i]; }
    COLORREF InnerColor(int i) const { return m_colors[i]; }
    COLORREF StartColor() const { return m_style.colors[0]; }
    COLORREF EndColor() const { return m_style.colors[7]; }
    void SetStartColor(COLORREF color) { m_style.colors[0] = color; }
    void SetEndColor(COLORREF color) { m_style.colors[7] = color; }
    void SetInner(int i, int position, COLORREF color);

    // The colour between the neighbouring stops of p (0..100), each channel interpolated.
    COLORREF ColorAt(int p) const;
    // Appends an inner stop at position with its colour there; -1 with six already.
    int AddInner(int position);
    void DeleteInner(int i);
    // Spreads the inner stops evenly by their rank in position; the stored order stays.
    void Equalize();
    // The first other inner stop at position, -1 none.
    int OtherAt(int position, int except) const;
    // The first inner stop whose position is p or whose marker box (x, markerHalf) holds x.
    int InnerHit(int p, int x, int left, int width) const;

    // Geometry over a strip from left, width w pixels: the marker x of position p.
    static int MarkerX(int p, int left, int width);
    // The position 1..99 of x over the span left..right.
    static int PosFromX(int x, int left, int right);
    // 1 start, 2 end, 0 none, for x over the span with the strip for the markers.
    static int EndHit(int x, int left, int right, int stripLeft, int stripWidth);

private:
    GRADIENT_STYLE m_style{}; // colours[0] the start, colours[7] the end while edited
    int m_nInner = 0;
    int m_positions[kMaxInner]{};
    COLORREF m_colors[kMaxInner]{};
    bool m_bUsable = false;
};
