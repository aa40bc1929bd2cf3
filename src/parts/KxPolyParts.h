#pragma once

#include "model/KxParts.h"
#include "records/ImageEffect.h"
#include "records/StyleRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKxFDC;
class CKxImageItem;
class CScreen;

// A free outline of straight segments through its vertices: an open polyline with optional arrowheads,
// a closed polygon that is filled and framed, or a freehand line drawn by dragging. A picture fill is
// drawn from the part's image item through its own image-effect record.
class CKxPolyParts : public CKxParts
{
    PV2_DECLARE_SERIAL(CKxPolyParts)

public:
    CKxPolyParts();
    CKxPolyParts& operator=(const CKxPolyParts&) = delete;
    ~CKxPolyParts() override;

    // The same item: nothing; another: the old one let go of and the new one taken with use count 1;
    // null: the old one let go of.
    void SetImageItem(CKxImageItem* item);
    void ReleaseImageItem();
    CKxImageItem* GetImageItem() const { return m_pImageItem; }
    void SetDefaultEffect();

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
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    int ToggleClosed() override;
    bool IsFreehand() const override;
    bool IsFreeForm() const override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    void GetOuterQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    void ResetShape() override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;
    // The vertices from integer points: with counts, n contours whose vertex counts are copied and
    // summed; without, n vertices (the old contour counts stay). Negative or overflowing counts change
    // nothing.
    virtual void SetPoints(const POINT* points, int n, const std::int32_t* counts);
    // A figure-library shape: its points as vertices, the repeated last one dropped when closed. False,
    // with nothing changed, when fewer than two vertices would be left.
    bool SetLibraryShape(const POINT* points, int n, std::int32_t closed);

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    std::int32_t m_bClosed = 0;
    std::int32_t m_bFreehand = 0;
    std::int32_t m_bLibraryShape = 0;
    IMAGE_EFFECT m_effect{};

private:
    // Copies the base part, the records, the flags and the contours; the image item is left to Clone.
    CKxPolyParts(const CKxPolyParts& other);

    // Closed with more than two vertices: a filled, framed polygon; otherwise an open polyline with
    // arrowheads.
    void DrawShape(CKxFDC& fdc, const DPoint* points, int count) const;
    // Draws points by the shape rule in the tracking style with the inverting pen on the context's view.
    void DrawFeedbackShape(CKxEventDefine* ctx, const DPoint* points, int count) const;
    // A copy of the vertices; empty when memory runs out.

    CKxImageItem* m_pImageItem = nullptr; // held through its use count
    std::int32_t m_nContours = 0;
    std::vector<std::int32_t> m_contours;
};
