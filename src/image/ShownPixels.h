#pragma once

#include "image/DIB.h"
#include "image/DibView.h"

// Which pixels of a picture are drawn, for the filters that gather colour from their neighbours: a pixel
// whose mask value is 0 is never seen, and the colour a file stores under it must not reach the others.
// Empty (every pixel drawn) without a mask, with one that drawing ignores, or with one that does not fit
// the picture's width x height.
class ShownPixels
{
public:
    ShownPixels(const CDIB& dib, int width, int height)
        : m_view(dib.m_noMask ? nullptr : dib.m_mask.handle, DibView::Bits8)
    {
        m_fits = m_view && m_view.width() == width && m_view.height() == height;
    }
    ShownPixels(const ShownPixels&) = delete;
    ShownPixels& operator=(const ShownPixels&) = delete;

    explicit operator bool() const { return m_fits; }
    // The mask values of stored row r, one byte a pixel; 0 is not drawn.
    const BYTE* row(int r) const { return m_view.row(r); }

private:
    DibView m_view;
    bool m_fits = false;
};
