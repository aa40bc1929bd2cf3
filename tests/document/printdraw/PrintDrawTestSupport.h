#pragma once

#include "document/PageDrawView.h"
#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "document/SplitPrintInfo.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>

#include <memory>

namespace printdraw {

// The application as the print code sees it: printer metrics, a tiled-printing record and the
// direct-print switch of the test.
class PrintAppServices : public RecordingAppServices
{
public:
    bool GetPrinterMetrics(PrinterMetrics& out) const override
    {
        out = metrics;
        return hasMetrics;
    }
    SPLIT_PRINT_INFO& GetSplitPrintInfo() override { return split; }

    PrinterMetrics metrics;
    bool hasMetrics = true;
    SPLIT_PRINT_INFO split;
};

// A view that counts the labels drawn for it.
class CountingView : public PageDrawView
{
public:
    CKxEventDefine* GetDrawContext() const override { return context; }
    CKxPartsContainer* GetCurrentDrawPage() const override { return currentPage; }
    int GetCurrentLabelIndex() const override { return currentLabel; }
    bool IsFramesOnlyRequested() const override { return framesOnly; }
    void ClearFramesOnlyRequest() override { framesOnly = false; }
    int GetHighlightIndex() const override { return highlight; }
    void CountDrawnLabel(platform::DeviceContext&, int kind) override { counted += kind; }
    void ResetPagePrintValue() override { ++pagePrintResets; }

    CKxEventDefine* context = nullptr;
    CKxPartsContainer* currentPage = nullptr;
    int currentLabel = -1;
    bool framesOnly = false;
    int highlight = -1;
    int counted = 0;
    int pagePrintResets = 0;
};

// A rectangle filled with one colour, without a frame line.
class ColourRectPart : public CKxRectParts
{
public:
    ColourRectPart(const DRect& r, COLORREF colour) : m_colour(colour)
    {
        const DPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        SetStoredPoints(corners, 2);
        RecalcRotated();
    }
    std::unique_ptr<CKxParts> Clone(bool) const override { return std::make_unique<ColourRectPart>(*this); }
    void Draw(platform::DeviceContext& dc, CKxEventDefine*) override
    {
        if (!IsVisible())
            return;
        const DPoint* p = GetStoredPoints();
        dc.FillSolidRect(RECT{static_cast<int>(p[0].x), static_cast<int>(p[0].y), static_cast<int>(p[1].x),
                              static_cast<int>(p[1].y)},
                         m_colour);
    }

private:
    COLORREF m_colour;
};

// A device context over an image that shows the whole sheet (document units, centred) at dpi, marked
// as a printer when printing; its resolution capabilities say dpi too.
inline void ShowSheet(platform::DeviceContext& dc, const CPondrelDoc& doc, int widthPixels, int heightPixels)
{
    DPoint paper;
    doc.GetPaperSize(&paper, false);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(static_cast<int>(paper.x), static_cast<int>(paper.y));
    dc.SetViewportExt(widthPixels, heightPixels);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(widthPixels / 2, heightPixels / 2);
}

inline void SetResolution(platform::DeviceContext& dc, int dpi)
{
    dc.SetDeviceCaps(LOGPIXELSX, dpi);
    dc.SetDeviceCaps(LOGPIXELSY, dpi);
}

} // namespace printdraw
