#pragma once

#include "document/HeadlessAppServices.h"
#include "document/PondrelDoc.h"
#include "model/KxParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "records/StyleRecords.h"

// What the benchmarks of the layout view share: the application's services without windows and a
// page of mixed parts.
namespace viewbench {

// The application as the model sees it, without windows, handing out the paper of a new document.
class BenchServices : public HeadlessAppServices
{
public:
    BenchServices() : m_previous(SetAppServices(this)) {}
    ~BenchServices() override { SetAppServices(m_previous); }
    int GetLoadVersion() const override { return 512; }
    void SetLoadVersion(int) override {}
    const NewDocumentPaper* GetNewDocumentPaper() const override { return &paper; }

    NewDocumentPaper paper;

private:
    AppServices* m_previous;
};

// Figures, lines and polygons in turn on a grid of ten columns; a third of them composited.
inline CKxParts* MakePart(int i)
{
    const double x = -950.0 + (i % 10) * 190.0;
    const double y = -1380.0 + (i / 10) * 138.0;
    const COLORREF colour = (0x1F3F7Fu * static_cast<COLORREF>(i + 1)) & 0xFFFFFFu;
    CKxParts* part = nullptr;
    switch (i % 3) {
    case 0: {
        auto* figure = new CKxFigParts;
        figure->SetShapeKind(i % 2 ? KXFIG_ELLIPSE : KXFIG_RECTANGLE);
        const DPoint corners[2] = {{x, y}, {x + 170.0, y + 110.0}};
        figure->SetStoredPoints(corners, 2);
        figure->RecalcRotated();
        FILL_STYLE fill = figure->GetFillStyle();
        fill.kind = 1;
        fill.color = colour;
        figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
        part = figure;
        break;
    }
    case 1: {
        auto* line = new CKxLineParts;
        line->AddPoint(x, y);
        line->MoveHandle(nullptr, 1, 160.0, 100.0);
        part = line;
        break;
    }
    default: {
        auto* polygon = new CKxPolyParts;
        polygon->AddPoint(x, y);
        polygon->AddPoint(x + 160.0, y + 20.0);
        polygon->AddPoint(x + 120.0, y + 110.0);
        polygon->AddPoint(x - 10.0, y + 90.0);
        polygon->m_bClosed = 1;
        polygon->m_fill.kind = 1;
        polygon->m_fill.color = colour;
        polygon->m_line.kind = 1;
        polygon->m_line.width = 3.0;
        part = polygon;
        break;
    }
    }
    // A third of the parts are composited through their render caches.
    if (i % 3 == 2)
        part->SetTransparency(50);
    return part;
}

} // namespace viewbench
