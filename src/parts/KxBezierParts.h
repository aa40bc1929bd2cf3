#pragma once

#include "parts/KxOutlineParts.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKxFDC;
class CScreen;

// A smooth curve of cubic Bezier segments through anchors the user places; the part computes the
// control points itself. With N segments the points are: anchor i at 3i, the controls of the segment
// after it at 3i + 1 and 3i + 2, and a closing segment back to the first anchor whose end, point
// 3N + 3, repeats anchor 0: 3N + 4 points. A part with only its first anchor has one point and N = 0.
// Open curves are stroked with arrowheads; closed curves of two or more segments are filled and framed.
class CKxBezierParts : public CKxOutlineParts
{
    PV2_DECLARE_SERIAL(CKxBezierParts)

public:
    CKxBezierParts() = default;
    CKxBezierParts& operator=(const CKxBezierParts&) = delete;

    int GetSegmentCount() const { return m_nSegments; }
    // Whether the point count fits the segment count: 3N + 4 points for N >= 1, or at most one point
    // for N = 0. Every control rule and handle asks this before touching the points.
    static bool IsValidLayout(int segments, int points);
    // A figure-library shape of n points (anchors and controls): a closed shape keeps them, its last
    // segment closing the curve; an open one gets a straight closing segment back to its first point.
    // The controls stay as drawn. False, with nothing changed, when the points are no whole curve:
    // n = 3k + 1 with k >= 2 when closed, k >= 1 when open.
    bool SetLibraryShape(const POINT* points, int n, std::int32_t closed);

    // Control-point rules on an array of 3n + 4 points, with this part's closed flag. RebuildControls
    // runs after anchor b changed; SmoothAnchor turns anchor a's controls parallel to the chord between
    // its neighbours; SetEndControl aims an open curve's end handle (which 0: start, which n: end).
    void RebuildControls(DPoint* points, int n, int b) const;
    void SmoothAnchor(DPoint* points, int n, int a) const;
    void SetEndControl(DPoint* points, int n, int which) const;

    // The whole point array mapped from its box into the rectangle as one closed poly-Bezier path on dc.
    // No path when the box has no width or no height, or the points do not form whole segments.
    bool MakePathInRect(platform::DeviceContext& dc, int left, int top, int right, int bottom);

    CScreen* FindCachedScreen(int width, int height);
    bool StoreRenderCache(const CScreen& screen, int width, int height);

    // Stored form: the base part, line, arrow and fill records, the closed flag, N (0 for a part with at
    // most one point), the picture fill's item record when the fill kind is 4, the library-shape flag
    // and the raw image-effect record.
    // Loading throws the damaged-file error for points that do not fit N, the memory error when the
    // item cannot be made.
    void Serialize(platform::Archive& ar) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void AddPoint(double x, double y) override;
    // Drops the last anchor with its segment, keeping the closing copy, so that the points always fit
    // N; every point when asked so or when one anchor is left.
    void RemoveLastPoint(bool all) override;
    int ToggleClosed() override;
    int GetHandleCount(CKxEventDefine* ctx) override;
    DPoint GetHandlePos(CKxEventDefine* ctx, int handle) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    // Emptied by ResetShape, the part keeps its N until the next first anchor sets it to 0.

protected:
    bool IsDrawnClosed() const override;
    void DrawPointsFeedback(CKxEventDefine* ctx, const DPoint* points, int count) const override;

private:
    // Copies the base part, the records, the flags and N; the image item is left to Clone.
    CKxBezierParts(const CKxBezierParts& other);

    bool HasSegments() const { return m_nSegments >= 1 && IsValidLayout(m_nSegments, m_nPoints); }
    // Closed with two or more segments: filled and framed; otherwise stroked open without the closing
    // segment.
    void DrawShape(CKxFDC& fdc, const DPoint* points, int count, int segments) const;

    std::int32_t m_nSegments = 0;
};
