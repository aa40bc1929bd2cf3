/*
 * Lets render tests read a part drawing context's state and hand it pictures. The probe adds no
 * behaviour: its using-declarations make inherited members public. The image item returns the
 * pointer it was built with, so the test decides what an image fill finds.
 */
#pragma once

#include "image/DIB.h"
#include "render/ImageItemSource.h"
#include "render/KxFDC.h"

// A part drawing context whose drawing state the tests can read.
class ProbeKxFDC : public CKxFDC
{
public:
    using CKxFDC::CKxFDC;
    using CKxFDC::m_arrowAngle;
    using CKxFDC::m_arrowEnds;
    using CKxFDC::m_arrowKind;
    using CKxFDC::m_arrowLength;
    using CKxFDC::m_fillColor;
    using CKxFDC::m_fillImage;
    using CKxFDC::m_fillKind;
    using CKxFDC::m_fillMask;
    using CKxFDC::m_gradientAngle;
    using CKxFDC::m_gradientBlock;
    using CKxFDC::m_gradientCenterX;
    using CKxFDC::m_gradientCenterY;
    using CKxFDC::m_gradientKind;
    using CKxFDC::m_gradientResolution;
    using CKxFDC::m_hatchColor;
    using CKxFDC::m_hatchKind;
    using CKxFDC::m_imageOffsetPercentX;
    using CKxFDC::m_imageOffsetPercentY;
    using CKxFDC::m_imageSizePercentX;
    using CKxFDC::m_imageSizePercentY;
    using CKxFDC::m_lineColor;
    using CKxFDC::m_lineKind;
    using CKxFDC::m_lineWidth;
    using CKxFDC::m_repeatCount;
    using CKxFDC::m_stopColors;
    using CKxFDC::m_stopCount;
    using CKxFDC::m_stopPositions;
};

// An image item that hands out a picture the test owns (or none).
class TestImageItem : public ImageItemSource
{
public:
    // Null is accepted and makes an item without a picture.
    explicit TestImageItem(CDIB* dib) : m_dib(dib) {}
    CDIB* GetDib() override { return m_dib; }

private:
    // Borrowed and not deleted here, so the picture must outlive its use through the item.
    CDIB* m_dib;
};
