#pragma once

#include "parts/KxOutlineParts.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKxFDC;
class CScreen;

// A free outline of straight segments through its vertices: an open polyline with optional arrowheads,
// a closed polygon that is filled and framed, or a freehand line drawn by dragging. A picture fill is
// drawn from the part's image item through its own image-effect record.
class CKxPolyParts : public CKxOutlineParts
{
    PV2_DECLARE_SERIAL(CKxPolyParts)

public:
    CKxPolyParts() = default;
    CKxPolyParts& operator=(const CKxPolyParts&) = delete;

    int GetContourCount() const { return m_nContours; }
    // The contour array, null when none was given.
    const std::int32_t* GetContourCounts() const { return m_contours.empty() ? nullptr : m_contours.data(); }

    // The vertices mapped from their box into the rectangle, as a closed path on dc for the caller to
    // select. No path when the vertices' box has no width or no height; false then.
    bool MakePathInRect(platform::DeviceContext& dc, int left, int top, int right, int bottom);

    // The render cache of this part: the cached rendering when every snapshot still fits, else null;
    // storing replaces the cache with a copy of screen and the part's snapshots.
    CScreen* FindCachedScreen(int width, int height);
    bool StoreRenderCache(const CScreen& screen, int width, int height);

    // Stored form: the base part, line, arrow and fill records, closed and freehand flags, the picture
    // fill's item record when the fill kind is 4, the library-shape flag and the raw image-effect record.
    // Loading throws the memory error when the item cannot be made.
    void Serialize(platform::Archive& ar) override;
    void FreePoints() override;
    int ToggleClosed() override;
    bool IsFreehand() const override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    // The vertices from integer points: with counts, n contours whose vertex counts are copied and
    // summed; without, n vertices (the old contour counts stay). Negative or overflowing counts change
    // nothing.
    virtual void SetPoints(const POINT* points, int n, const std::int32_t* counts);
    // A figure-library shape: its points as vertices, the repeated last one dropped when closed. False,
    // with nothing changed, when fewer than two vertices would be left.
    bool SetLibraryShape(const POINT* points, int n, std::int32_t closed);

    std::int32_t m_bFreehand = 0;

protected:
    bool IsDrawnClosed() const override;
    void DrawPointsFeedback(CKxEventDefine* ctx, const DPoint* points, int count) const override;

private:
    // Copies the base part, the records, the flags and the contours; the image item is left to Clone.
    CKxPolyParts(const CKxPolyParts& other);

    // Closed with more than two vertices: a filled, framed polygon; otherwise an open polyline with
    // arrowheads.
    void DrawShape(CKxFDC& fdc, const DPoint* points, int count) const;

    std::int32_t m_nContours = 0;
    std::vector<std::int32_t> m_contours;
};
