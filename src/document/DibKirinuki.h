#pragma once

#include "platform/gdi/WinTypes.h"

#include <vector>

namespace platform {
class DeviceContext;
}

class CFormData;
class CPondrelDoc;
struct FORMDATA_FIXED;
struct FORMDATA_FREE;
struct IMAGE_EFFECT;

// The crop layout: the label areas of the page being edited (0.1 mm, origin at the page's centre), the
// preview geometry that lays a picture and its crop frame out from an effect record's crop percentages,
// and the crop frame's editing: sizing by a handle, moving, and the percentages written back.
class CDibKirinuki
{
public:
    struct Area
    {
        WORD kind; // 0 ellipse, 1 rounded rectangle, 2 line, 3 rectangle, 4 rectangle cut by a circle,
                   // 5 rectangle with an inscribed ellipse
        RECT rect;
    };

    SIZE m_imageSize{};                // picture in pixels; 0 x 0: the picture box is the whole area box
    IMAGE_EFFECT* m_pEffect = nullptr; // not owned
    RECT m_areaBox{};
    RECT m_fullFrame{};
    RECT m_cropFrame{};
    RECT m_savedFrame{};
    int m_nDragHandle = -1; // -1 for a move
    POINT m_dragStart{};

    // The areas of the document's current page.
    void LoadLayoutAreas(const CPondrelDoc& document);
    // The areas of a page of form: its Fixed or Free record (null for a plain sheet).
    void LoadLayoutAreas(const CFormData& form, const FORMDATA_FIXED* fixed, const FORMDATA_FREE* free);
    // Stores the area with the kind its shape code maps to.
    void AddArea(int shapeCode, const RECT& rect);
    const std::vector<Area>& GetAreas() const { return m_areas; }

    // Union of every area but lines, normalised; false without one.
    bool GetAreaBounds(RECT* out) const;
    // An area mapped into target (relative to its origin) by target width / bounds width; lines empty.
    RECT GetAreaRect(int index, const RECT& target, const RECT& bounds) const;
    // The rectangle of the page's label area in preview pixels, for clipping, and in *last the
    // rectangle of the last area examined. Areas past the first keep the first's rectangle as the
    // region. False without an area.
    bool MakeAreaRegion(RECT* region, const RECT& target, const RECT& bounds, RECT* last) const;
    // Area box, full frame and crop frame for a preview box.
    void LayoutPreview(const RECT& box);
    // The same with the area box given and a full frame of fullSize (at the origin).
    void LayoutFrames(const RECT& areaBox, const RECT& fullSize);
    RECT ScaleBySize(const RECT& full) const;
    RECT PlaceByOffset(const RECT& r) const;

    // The crop frame while handle is dragged to p, p first clamped into preview.
    RECT SizeFrame(int handle, POINT p, const RECT& preview) const;
    // The effect record's sizes and offsets from the crop frame, the full frame and the area box.
    void UpdatePercentages();
    // The crop frame by exclusive-or inside clip, with or without its handles.
    void DrawCropFrame(platform::DeviceContext& dc, const RECT& clip, bool withHandles) const;

    // The mouse protocol: a press on a handle or inside the frame starts a drag (false otherwise), a
    // move sizes or moves the frame (a moved frame keeps touching moveBox) and answers whether it
    // changed, the release keeps it and a cancel puts the saved frame back; each updates the record.
    bool BeginDrag(POINT p);
    bool DragTo(POINT p, const RECT& preview, const RECT& moveBox);
    void EndDrag(bool cancel);

private:
    void AddLabelArea(int shape, double width, double height, int bleed);
    void AddHoleArea(double diameter, int bleed);
    void AddDecoAreas(const std::vector<struct FORMDATA_DECO>& decos, double width, double height, int bleed);

    std::vector<Area> m_areas;
};

// (0, 0, w, h): the largest rectangle of bounds' aspect inside box.
RECT FitAspectRect(const RECT& bounds, const RECT& box);
// The picture size scaled down (never up) to fit the box; unchanged when anything is 0 or less.
SIZE FitSizeInside(int boxW, int boxH, int w, int h);
// That size centred in box.
RECT CenterFitRect(const RECT& box, int width, int height);
// The saved frame s sized by handle to the point p, keeping its aspect, normalised. A side of no length
// counts as a ratio of 1.
RECT SizeCropFrame(const RECT& s, int handle, POINT p);
// r moved (never resized) until it touches box: no edge lies beyond box's opposite edge.
RECT KeepTouching(const RECT& r, const RECT& box);
// The rectangle with left <= right and top <= bottom.
RECT NormalizedRect(RECT r);
// r shrunk by 10 pixels, with the picture (or, for 0 x 0, the shrunk box's own size) fitted in it.
RECT GetImageBox(const RECT& r, SIZE picture);
