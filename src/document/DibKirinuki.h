#pragma once

#include "platform/gdi/WinTypes.h"

#include <vector>

class CFormData;
class CPondrelDoc;
struct FORMDATA_FIXED;
struct FORMDATA_FREE;
struct IMAGE_EFFECT;

// The crop layout: the label areas of the page being edited (0.1 mm, origin at the page's centre) and
// the preview geometry that lays a picture and its crop frame out from an effect record's crop
// percentages. Editing the crop frame is the crop pages' own.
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
    RECT ScaleBySize(const RECT& full) const;
    RECT PlaceByOffset(const RECT& r) const;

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
// r shrunk by 10 pixels, with the picture (or, for 0 x 0, the shrunk box's own size) fitted in it.
RECT GetImageBox(const RECT& r, SIZE picture);
