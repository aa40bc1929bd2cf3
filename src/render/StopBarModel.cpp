/*
 * Holds a gradient's colour stops while they are edited and maps between stop positions and
 * pixels. Load splits a record into the two ends, kept in m_style at colour slots 0 and 7, and the
 * inner stops, kept in parallel arrays; GetStyle joins them again. Inner stops are not sorted by
 * position, so ColorAt and Equalize compare against the whole list. The hit tests share MarkerX's
 * scale, with positions 0 to 100 across the strip.
 */
#include "render/StopBarModel.h"

#include <algorithm>
#include <cmath>

void StopBarModel::Load(const GRADIENT_STYLE& style)
{
    m_style = style;
    const int count = ReadableStopCount(style.stopCount);
    const COLORREF last = style.colors[count - 1];
    // The end colour gets a fixed slot so that adding or deleting inner stops never moves it: with
    // 3 stops, colors[2] is copied to colors[7].
    m_style.colors[7] = last;
    m_nInner = std::min(count - 2, kMaxInner);
    for (int i = 0; i < m_nInner; ++i) {
        m_positions[i] = std::clamp(style.positions[i + 1], 1, 99);
        m_colors[i] = style.colors[i + 1];
    }
    // Tests the stored count, not the limited one, so a damaged count below two still hides the
    // bar.
    m_bUsable = style.stopCount >= 2 && style.colors[0] != 0xFFFFFFFF && last != 0xFFFFFFFF;
}

GRADIENT_STYLE StopBarModel::GetStyle() const
{
    GRADIENT_STYLE out = m_style;
    const COLORREF end = m_style.colors[7];
    out.stopCount = m_nInner + 2;
    out.positions[0] = 0;
    for (int i = 0; i < m_nInner; ++i) {
        out.positions[i + 1] = m_positions[i];
        out.colors[i + 1] = m_colors[i];
    }
    out.positions[m_nInner + 1] = 100;
    out.colors[m_nInner + 1] = end;
    return out;
}

void StopBarModel::SetInner(int i, int position, COLORREF color)
{
    m_positions[i] = position;
    m_colors[i] = color;
}

COLORREF StopBarModel::ColorAt(int p) const
{
    if (p <= 0)
        return StartColor();
    if (p >= 100)
        return EndColor();
    int lowPos = 0;
    int highPos = 100;
    COLORREF low = StartColor();
    COLORREF high = EndColor();
    // Finds the closest stop on either side of p in one pass over the unsorted list. A stop
    // exactly at p is neither, so lowPos < p < highPos holds and the divisor below cannot be zero.
    for (int i = 0; i < m_nInner; ++i) {
        const int d = m_positions[i];
        if (d < p && d > lowPos) {
            lowPos = d;
            low = m_colors[i];
        } else if (d > p && d < highPos) {
            highPos = d;
            high = m_colors[i];
        }
    }
    const auto channel = [&](int shift) {
        const int a = static_cast<int>(low >> shift & 0xFF);
        const int b = static_cast<int>(high >> shift & 0xFF);
        const double step = static_cast<double>(b - a) / (highPos - lowPos);
        // Truncation goes toward the low stop's value: from 0 to 255 at p = 50 the offset 127.5
        // becomes 127, from 255 to 0 it becomes -127 and gives 128.
        return static_cast<COLORREF>((a + static_cast<int>(std::trunc(step * (p - lowPos)))) & 0xFF) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

int StopBarModel::AddInner(int position)
{
    if (m_nInner >= kMaxInner)
        return -1;
    const COLORREF color = ColorAt(position);
    m_positions[m_nInner] = position;
    m_colors[m_nInner] = color;
    return m_nInner++;
}

void StopBarModel::DeleteInner(int i)
{
    if (i < 0 || i >= m_nInner)
        return;
    // Copying forward is valid on these overlapping ranges because the target starts before the
    // source. Later stops move down one index, so indexes held by a caller go stale.
    std::copy(m_positions + i + 1, m_positions + m_nInner, m_positions + i);
    std::copy(m_colors + i + 1, m_colors + m_nInner, m_colors + i);
    --m_nInner;
}

void StopBarModel::Equalize()
{
    if (m_nInner == 0)
        return;
    // Whole-number spacing: three stops land on 25, 50 and 75, six on 14 to 84, with the remainder
    // left before the end stop.
    const int step = 100 / (m_nInner + 1);
    // Ranks are collected first, since writing positions during the comparison would change the
    // later ranks.
    int ranked[kMaxInner];
    for (int i = 0; i < m_nInner; ++i) {
        // Of two stops at one position the later-added one ranks first.
        int rank = 1;
        for (int j = 0; j < m_nInner; ++j) {
            if (m_positions[j] < m_positions[i] || (m_positions[j] == m_positions[i] && j > i))
                ++rank;
        }
        ranked[i] = rank;
    }
    for (int i = 0; i < m_nInner; ++i)
        m_positions[i] = step * ranked[i];
}

int StopBarModel::OtherAt(int position, int except) const
{
    for (int i = 0; i < m_nInner; ++i) {
        if (i != except && m_positions[i] == position)
            return i;
    }
    return -1;
}

int StopBarModel::InnerHit(int p, int x, int left, int width) const
{
    // The box reaches a thirtieth of the strip to each side, 10 pixels for a width of 300. Where
    // boxes overlap, the stop stored first wins.
    const int half = width / 30;
    for (int i = 0; i < m_nInner; ++i) {
        const int mx = MarkerX(m_positions[i], left, width);
        if (m_positions[i] == p || (x >= mx - half && x <= mx + half))
            return i;
    }
    return -1;
}

int StopBarModel::MarkerX(int p, int left, int width)
{
    if (p <= 0)
        return left;
    if (p >= 100)
        return left + width;
    return left + static_cast<int>(width * p / 100.0 + 0.5);
}

int StopBarModel::PosFromX(int x, int left, int right)
{
    if (x >= right)
        return 99;
    if (x <= left || right <= left)
        return 1;
    const double v = static_cast<double>(x - left) * 100 / (right - left);
    return std::clamp(static_cast<int>(v), 1, 99);
}

int StopBarModel::EndHit(int x, int left, int right, int stripLeft, int stripWidth)
{
    // A span without width leaves v at 0, so only the side of right on which x lies decides.
    double v = 0;
    if (x > left && right > left)
        v = static_cast<double>(x - left) * 100 / (right - left);
    if (x >= right || v > 99)
        return 2;
    if (v < 1)
        return 1;
    const int half = stripWidth / 30;
    if (std::abs(x - stripLeft) <= half)
        return 1;
    if (std::abs(x - (stripLeft + stripWidth)) <= half)
        return 2;
    return 0;
}
