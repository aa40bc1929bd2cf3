/*
 * Merges the styles of the selected figures into one set of values and writes an edited set back.
 * Gather walks the page's selection, takes each group of values from the first part that has it,
 * and clears a field's flag once a later part differs. Apply walks the selection again and writes
 * the style fields whose flag is set, so mixed values stay as each part has them. Both skip locked
 * parts and parts that are no figure. The flags and type mask link the passes, so Gather or
 * SetAllEqual has to run before Apply.
 */
#include "parts/FigureAttrMerge.h"

#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageItem.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"

#include <algorithm>
#include <cstring>

namespace {

// Indexed by the shape kind, so the order has to follow the KXFIG_ values; GetFigureTypeMask turns
// away kinds outside 0..6 before it looks here.
constexpr int kFigureTypes[7] = {FIGTYPE_RECTANGLE, FIGTYPE_ROUNDRECT, FIGTYPE_POLYGON, FIGTYPE_ELLIPSE,
                                 FIGTYPE_SECTOR,    FIGTYPE_CHORD,     FIGTYPE_ARC};

// A damaged stop count never reads past the arrays.
int Stops(const FILL_STYLE& fill)
{
    return std::clamp(fill.stopCount, 0, 8);
}

// The kind as an offset from the sector: 0 for a sector, -1 for a part of another class or a
// figure outside the sector-to-arc range. CopyFigureAttrsToPart adds the offset back.
int ArcKindOf(const CKxParts* part)
{
    const auto* figure = dynamic_cast<const CKxFigParts*>(part);
    if (!figure)
        return -1;
    const int kind = figure->GetShapeKind();
    return kind >= KXFIG_SECTOR && kind <= KXFIG_ARC ? kind - KXFIG_SECTOR : -1;
}

bool SameWords(const FILL_STYLE& a, const FILL_STYLE& b)
{
    return std::memcmp(a.gradientExParam, b.gradientExParam, 3 * sizeof(WORD)) == 0;
}

// Compares by position rather than by index, so the same stops in another order are equal: 0 red,
// 100 blue matches 100 blue, 0 red. The counts are compared first, unclamped.
bool SameStops(const FILL_STYLE& reference, const FILL_STYLE& fill)
{
    if (reference.stopCount != fill.stopCount)
        return false;
    for (int i = 0; i < Stops(reference); ++i) {
        int j = 0;
        while (j < Stops(fill) && fill.stopPositions[j] != reference.stopPositions[i])
            ++j;
        if (j == Stops(fill) || fill.stopColors[j] != reference.stopColors[i])
            return false;
    }
    return true;
}

// The first colour of a gradient is its stop at position 0, or kNoStopColor when it has none;
// other kinds use the plain colour field.
COLORREF Color1Of(const FILL_STYLE& fill)
{
    return fill.kind == 3 ? GradientStopColorAt(fill, 0) : fill.color;
}

COLORREF Color2Of(const FILL_STYLE& fill)
{
    return fill.kind == 3 ? GradientStopColorAt(fill, 100) : fill.hatchColor;
}

void ClearIfDiffers(std::int32_t& flag, bool differs)
{
    if (differs)
        flag = 0;
}

// Passes item on to whichever class can hold a picture. For a part that cannot, item is deleted
// here, so the caller must not use it afterwards in either case.
void SetImageOf(CKxParts* part, CKxImageItem* item)
{
    if (auto* figure = dynamic_cast<CKxFigParts*>(part))
        figure->SetImageItem(item);
    else if (auto* poly = dynamic_cast<CKxPolyParts*>(part))
        poly->SetImageItem(item);
    else if (auto* bezier = dynamic_cast<CKxBezierParts*>(part))
        bezier->SetImageItem(item);
    else
        delete item;
}

} // namespace

COLORREF GradientStopColorAt(const FILL_STYLE& fill, int pos)
{
    for (int i = 0; i < Stops(fill); ++i) {
        if (fill.stopPositions[i] == pos)
            return fill.stopColors[i];
    }
    return kNoStopColor;
}

// Type and groups are zeroed first, so a figure with a shape kind outside 0..6 still answers true
// but belongs to no group. False means the part is no figure at all.
bool GetFigureTypeMask(const CKxParts* part, int* type, int* groups)
{
    *type = 0;
    *groups = 0;
    if (dynamic_cast<const CKxLineParts*>(part)) {
        *type = FIGTYPE_LINE;
        *groups = FIGGROUP_LINE | FIGGROUP_ARROW;
        return true;
    }
    if (const auto* figure = dynamic_cast<const CKxFigParts*>(part)) {
        const int kind = figure->GetShapeKind();
        if (kind < 0 || kind > 6)
            return true;
        *type = kFigureTypes[kind];
        *groups = kind == KXFIG_RECTANGLE ? FIGGROUP_LINE | FIGGROUP_FILL
                  : kind == KXFIG_ARC     ? 15
                                          : FIGGROUP_LINE | FIGGROUP_FILL | FIGGROUP_SHAPE;
        return true;
    }
    if (const auto* poly = dynamic_cast<const CKxPolyParts*>(part)) {
        *type = poly->IsFreehand() ? FIGTYPE_FREEHAND : FIGTYPE_POLYLINE;
        *groups = 15;
        return true;
    }
    if (dynamic_cast<const CKxBezierParts*>(part)) {
        *type = FIGTYPE_BEZIER;
        *groups = 15;
        return true;
    }
    return false;
}

// Types in FIGTYPE_OPEN_OUTLINES have arrows and no fill while closed is 0, and fill but no arrows
// otherwise. Lines and arcs have arrows whatever closed says, and HasFill refuses them.
bool HasArrows(int type, int closed)
{
    if (type == FIGTYPE_LINE || type == FIGTYPE_ARC)
        return true;
    return (type & FIGTYPE_OPEN_OUTLINES) != 0 && closed == 0;
}

bool HasFill(int type, int closed)
{
    return !HasArrows(type, closed) && type != FIGTYPE_ARC;
}

// Writes only the structures the part's class has and leaves the others as they were: a line does
// not touch fill, shape or closed. Callers must therefore initialise all five.
bool CopyFigureAttrsFromPart(const CKxParts* part, LINE_STYLE* line, ARROW_STYLE* arrow, FILL_STYLE* fill,
                             SHAPE_STYLE* shape, int* closed)
{
    if (const auto* l = dynamic_cast<const CKxLineParts*>(part)) {
        *line = l->GetLineStyle();
        *arrow = l->GetArrowStyle();
        return true;
    }
    if (const auto* figure = dynamic_cast<const CKxFigParts*>(part)) {
        *line = figure->GetLineStyle();
        *arrow = figure->GetArrowStyle();
        *fill = figure->GetFillStyle();
        *shape = figure->GetShapeStyle();
        return true;
    }
    if (const auto* poly = dynamic_cast<const CKxPolyParts*>(part)) {
        *line = poly->m_line;
        *arrow = poly->m_arrow;
        *fill = poly->m_fill;
        *closed = poly->m_bClosed;
        return true;
    }
    if (const auto* bezier = dynamic_cast<const CKxBezierParts*>(part)) {
        *line = bezier->m_line;
        *arrow = bezier->m_arrow;
        *fill = bezier->m_fill;
        *closed = bezier->m_bClosed;
        return true;
    }
    return false;
}

bool CopyFigureAttrsToPart(CKxParts* part, const LINE_STYLE& line, const ARROW_STYLE& arrow,
                           const FILL_STYLE& fill, const SHAPE_STYLE& shape, int closed, int arcKind)
{
    if (auto* l = dynamic_cast<CKxLineParts*>(part)) {
        l->SetAttribute(KXATTR_LINE, &line, nullptr);
        l->SetAttribute(KXATTR_ARROW, &arrow, nullptr);
        return true;
    }
    if (auto* figure = dynamic_cast<CKxFigParts*>(part)) {
        figure->SetAttribute(KXATTR_LINE, &line, nullptr);
        figure->SetAttribute(KXATTR_ARROW, &arrow, nullptr);
        figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
        figure->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
        // An arcKind of -1 leaves the kind alone, and only a figure already in the sector-to-arc
        // range is changed, so a mixed selection keeps its other shapes.
        if (ArcKindOf(figure) >= 0 && arcKind >= 0 && arcKind <= 2)
            figure->SetShapeKind(KXFIG_SECTOR + arcKind);
        return true;
    }
    std::int32_t* partClosed = nullptr;
    if (auto* poly = dynamic_cast<CKxPolyParts*>(part)) {
        poly->m_line = line;
        poly->m_arrow = arrow;
        poly->m_fill = fill;
        partClosed = &poly->m_bClosed;
    } else if (auto* bezier = dynamic_cast<CKxBezierParts*>(part)) {
        bezier->m_line = line;
        bezier->m_arrow = arrow;
        bezier->m_fill = fill;
        partClosed = &bezier->m_bClosed;
    } else {
        return false;
    }
    // The toggle rebuilds the outline; storing the flag alone would not.
    if ((*partClosed != 0) != (closed != 0))
        part->ToggleClosed();
    return true;
}

// Only the type mask is reset; the difference flags keep their values until SetAllEqual or Gather
// runs. Without a page Gather and Apply return 0, and without an event Apply asks for no repaint.
void FigureAttrMerge::Init(CKxEventDefine* event, CKxPartsContainer* page)
{
    m_pEvent = event;
    m_pPage = page;
    m_typeMask = 0;
}

void FigureAttrMerge::SetAllEqual()
{
    // The flags are filled as 27 consecutive 32-bit integers from lineKind on, so a field added to
    // or moved within that run needs this count checked. The two bit masks below start at 0, since
    // they collect what was seen.
    std::int32_t* flags = &m_flags.lineKind;
    for (int i = 0; i < 27; ++i)
        flags[i] = 1;
    m_flags.fillKindsSeen = 0;
    m_flags.arrowCustomSeen = 0;
}

// Returns the OR of the figure types found, 0 for none. An output structure is written only when
// some part supplies that group, so the caller should preset them; closed and arcKind get defaults
// first.
int FigureAttrMerge::Gather(LINE_STYLE* line, ARROW_STYLE* arrow, FILL_STYLE* fill, SHAPE_STYLE* shape,
                            int* closed, int* arcKind)
{
    m_typeMask = 0;
    SetAllEqual();
    m_seenLineColor = m_seenArrowAngle = m_seenArrowSize = m_seenHatch = m_seenGradient = false;
    m_seenColor1 = m_seenColor2 = m_seenRoundX = m_seenRoundY = m_seenStar = m_seenVertices = false;
    m_seenRatio = m_seenClosed = false;
    *closed = 0;
    *arcKind = -1;
    // The Compare methods read their reference from these outputs and also correct it, so the
    // pointers must stay valid for the whole walk.
    m_pOutLine = line;
    m_pOutArrow = arrow;
    m_pOutFill = fill;
    m_pOutShape = shape;
    m_pOutArcKind = arcKind;
    if (!m_pPage)
        return 0;
    bool takenLine = false, takenArrow = false, takenFill = false, takenArc = false, takenClosed = false;
    bool takenRound = false, takenPolygon = false;
    // Declared outside the loop, so a part lacking a group leaves the previous part's values here;
    // that is why the uses below are tested by t and g.
    LINE_STYLE l{};
    ARROW_STYLE a{};
    FILL_STYLE f{};
    SHAPE_STYLE s{};
    int c = 0;
    for (CKxParts* part : m_pPage->GetSelection()) {
        int t = 0, g = 0;
        if (part->IsLocked() || !GetFigureTypeMask(part, &t, &g))
            continue;
        CopyFigureAttrsFromPart(part, &l, &a, &f, &s, &c);
        const bool arrows = HasArrows(t, c);
        const bool filled = (g & FIGGROUP_FILL) && HasFill(t, c);
        if ((g & FIGGROUP_LINE) && !takenLine) {
            *line = l;
            takenLine = true;
        }
        if (arrows && !takenArrow) {
            *arrow = a;
            takenArrow = true;
        }
        if (filled && !takenFill) {
            *fill = f;
            takenFill = true;
        }
        if (t == FIGTYPE_ROUNDRECT && !takenRound) {
            shape->roundness = s.roundness;
            takenRound = true;
        }
        if (t == FIGTYPE_POLYGON && !takenPolygon) {
            shape->vertexCount = s.vertexCount;
            shape->starFlag = s.starFlag;
            shape->starRatio = s.starRatio;
            takenPolygon = true;
        }
        if (dynamic_cast<const CKxFigParts*>(part) && !takenArc) {
            *arcKind = ArcKindOf(part);
            takenArc = true;
        }
        if ((t & FIGTYPE_OPEN_OUTLINES) && !takenClosed) {
            *closed = c;
            takenClosed = true;
        }
        if (g & FIGGROUP_LINE)
            CompareLine(l);
        if (arrows)
            CompareArrow(a);
        if (filled)
            CompareFill(f);
        CompareShape(t, s);
        // A later part of another arc kind resets arcKind to -1, and because takenArc stays set it
        // remains so: a sector, a chord, then a sector ends at -1.
        if (*arcKind != -1 && (t & (FIGTYPE_SECTOR | FIGTYPE_CHORD | FIGTYPE_ARC)) &&
            ArcKindOf(part) != *arcKind)
            *arcKind = -1;
        if (t & FIGTYPE_OPEN_OUTLINES) {
            if (!m_seenClosed) {
                m_seenClosed = true;
                m_nClosed = c;
            } else {
                ClearIfDiffers(m_flags.closed, c != m_nClosed);
            }
        }
        m_typeMask |= t;
    }
    return m_typeMask;
}

void FigureAttrMerge::CompareLine(const LINE_STYLE& line)
{
    ClearIfDiffers(m_flags.lineKind, line.kind != m_pOutLine->kind);
    ClearIfDiffers(m_flags.lineWidth, line.width != m_pOutLine->width);
    // A line of kind 0 has its colour left out, so the reference colour comes from the first other
    // line. For kind 0 red followed by kind 1 blue, the output colour becomes blue and lineColor
    // stays 1, while lineKind is cleared.
    if (line.kind == 0)
        return;
    if (!m_seenLineColor) {
        m_seenLineColor = true;
        m_line.color = line.color;
        m_pOutLine->color = line.color;
        return;
    }
    ClearIfDiffers(m_flags.lineColor, line.color != m_line.color);
}

void FigureAttrMerge::CompareArrow(const ARROW_STYLE& arrow)
{
    const ARROW_STYLE& ref = *m_pOutArrow;
    ClearIfDiffers(m_flags.arrowEnds, arrow.ends != ref.ends);
    if (arrow.ends == 0)
        return;
    ClearIfDiffers(m_flags.arrowHead, arrow.headKind != ref.headKind);
    ClearIfDiffers(m_flags.arrowAngleMode, arrow.angleMode != ref.angleMode);
    ClearIfDiffers(m_flags.arrowSizeMode, arrow.lengthMode != ref.lengthMode);
    // The angle counts only for modes above 3. The first such part supplies it, even if the output
    // was taken from another part, and bit 1 records that one was seen. Length modes above 2 work
    // the same way with bit 2.
    if (arrow.angleMode > 3) {
        if (!m_seenArrowAngle) {
            m_seenArrowAngle = true;
            m_arrow.angle = arrow.angle;
            m_pOutArrow->angle = arrow.angle;
            m_flags.arrowCustomSeen |= 1;
        } else {
            ClearIfDiffers(m_flags.arrowAngle, arrow.angle != m_arrow.angle);
        }
    }
    if (arrow.lengthMode > 2) {
        if (!m_seenArrowSize) {
            m_seenArrowSize = true;
            m_arrow.length = arrow.length;
            m_pOutArrow->length = arrow.length;
            m_flags.arrowCustomSeen |= 2;
        } else {
            ClearIfDiffers(m_flags.arrowSize, arrow.length != m_arrow.length);
        }
    }
}

void FigureAttrMerge::CompareFill(const FILL_STYLE& fill)
{
    // Collects the kinds 1 to 3 as bits: kinds 1 and 3 together give 1 | 4 = 5. Other kinds set no
    // bit.
    if (fill.kind >= 1 && fill.kind <= 3)
        m_flags.fillKindsSeen |= static_cast<WORD>(1 << (fill.kind - 1));
    ClearIfDiffers(m_flags.fillKind, fill.kind != m_pOutFill->kind);
    if (fill.kind == 2) {
        if (!m_seenHatch) {
            m_seenHatch = true;
            m_fill.hatchKind = fill.hatchKind;
            m_pOutFill->hatchKind = fill.hatchKind;
        } else {
            ClearIfDiffers(m_flags.hatchKind, fill.hatchKind != m_fill.hatchKind);
        }
    }
    if (fill.kind == 3)
        CompareGradient(fill);
    if (fill.kind >= 1) {
        if (!m_seenColor1) {
            m_seenColor1 = true;
            m_fill.color = Color1Of(fill);
            m_pOutFill->color = m_fill.color;
        } else {
            ClearIfDiffers(m_flags.fillColor1, Color1Of(fill) != m_fill.color);
        }
    }
    if (fill.kind == 2 || fill.kind == 3) {
        if (!m_seenColor2) {
            m_seenColor2 = true;
            m_fill.hatchColor = Color2Of(fill);
            m_pOutFill->hatchColor = m_fill.hatchColor;
        } else {
            ClearIfDiffers(m_flags.fillColor2, Color2Of(fill) != m_fill.hatchColor);
        }
    }
}

void FigureAttrMerge::CompareGradient(const FILL_STYLE& fill)
{
    if (!m_seenGradient) {
        m_seenGradient = true;
        // The stops of a damaged part are read no further than the arrays reach.
        for (FILL_STYLE* target : {&m_fill, m_pOutFill}) {
            target->gradientKind = fill.gradientKind;
            target->gradientAngle = fill.gradientAngle;
            target->gradientCenter = fill.gradientCenter;
            target->stopCount = Stops(fill);
            std::copy(fill.stopPositions, fill.stopPositions + 8, target->stopPositions);
            std::copy(fill.stopColors, fill.stopColors + 8, target->stopColors);
            target->repeatCount = fill.repeatCount;
            std::copy(fill.gradientExParam, fill.gradientExParam + 3, target->gradientExParam);
        }
        return;
    }
    ClearIfDiffers(m_flags.gradKind, fill.gradientKind != m_fill.gradientKind);
    ClearIfDiffers(m_flags.gradAngle, fill.gradientAngle != m_fill.gradientAngle);
    ClearIfDiffers(m_flags.gradCenterX, fill.gradientCenter.x != m_fill.gradientCenter.x);
    ClearIfDiffers(m_flags.gradCenterY, fill.gradientCenter.y != m_fill.gradientCenter.y);
    ClearIfDiffers(m_flags.gradStops, !SameStops(m_fill, fill));
    ClearIfDiffers(m_flags.gradWords, !SameWords(m_fill, fill));
    ClearIfDiffers(m_flags.gradRepeat, fill.repeatCount != m_fill.repeatCount);
}

void FigureAttrMerge::CompareShape(int type, const SHAPE_STYLE& shape)
{
    if (type == FIGTYPE_ROUNDRECT) {
        if (!m_seenRoundX) {
            m_seenRoundX = m_seenRoundY = true;
            m_shape.roundness = shape.roundness;
        } else {
            ClearIfDiffers(m_flags.roundX, shape.roundness.x != m_shape.roundness.x);
            ClearIfDiffers(m_flags.roundY, shape.roundness.y != m_shape.roundness.y);
        }
    }
    if (type != FIGTYPE_POLYGON)
        return;
    if (!m_seenStar) {
        m_seenStar = m_seenVertices = true;
        m_shape.starFlag = shape.starFlag;
        m_shape.vertexCount = shape.vertexCount;
    } else {
        ClearIfDiffers(m_flags.starFlag, shape.starFlag != m_shape.starFlag);
        ClearIfDiffers(m_flags.vertexCount, shape.vertexCount != m_shape.vertexCount);
    }
    // The ratio counts only for polygons whose starFlag is 1, so the first of those replaces the
    // ratio Gather copied from the first polygon. Ratios 0.5 without the star and 0.3 with it give
    // 0.3, and the starRatio flag stays 1.
    if (shape.starFlag != 1)
        return;
    if (!m_seenRatio) {
        m_seenRatio = true;
        m_shape.starRatio = shape.starRatio;
        m_pOutShape->starRatio = shape.starRatio;
    } else {
        ClearIfDiffers(m_flags.starRatio, shape.starRatio != m_shape.starRatio);
    }
}

// Returns 1 when at least one part was written, else 0; it is no count. Each part is read, changed
// field by field and written back whole, so unflagged fields keep their value.
int FigureAttrMerge::Apply(const LINE_STYLE& line, const ARROW_STYLE& arrow, const FILL_STYLE& fill,
                           const SHAPE_STYLE& shape, int closed, int arcKind, const CKxImageItem* image)
{
    if (!m_pPage)
        return 0;
    int written = 0;
    for (CKxParts* part : m_pPage->GetSelection()) {
        int t = 0, g = 0;
        if (part->IsLocked() || !GetFigureTypeMask(part, &t, &g))
            continue;
        // Invalidated before the change as well as after it, so that the area the part used to
        // cover is repainted too.
        if (m_pEvent)
            part->Invalidate(m_pEvent, true);
        LINE_STYLE l{};
        ARROW_STYLE a{};
        FILL_STYLE f{};
        SHAPE_STYLE s{};
        int c = 0;
        CopyFigureAttrsFromPart(part, &l, &a, &f, &s, &c);
        if (g & FIGGROUP_LINE)
            WriteLine(l, line);
        if (g & FIGGROUP_ARROW)
            WriteArrow(a, c, arrow, closed);
        if (g & FIGGROUP_FILL)
            WriteFill(f, fill);
        if (g & FIGGROUP_SHAPE)
            WriteShape(s, shape);
        CopyFigureAttrsToPart(part, l, a, f, s, c, arcKind);
        // Every part gets its own picture: items are let go of by their holders one by one.
        if ((g & FIGGROUP_FILL) && m_flags.fillKind && f.kind == 4 && image) {
            if (CKxImageItem* copy = image->Clone())
                SetImageOf(part, copy);
        }
        if (m_pEvent)
            part->Invalidate(m_pEvent, true);
        written = 1;
    }
    return written;
}

void FigureAttrMerge::WriteLine(LINE_STYLE& line, const LINE_STYLE& given) const
{
    if (m_flags.lineKind)
        line.kind = given.kind;
    if (m_flags.lineWidth)
        line.width = given.width;
    if (m_flags.lineColor)
        line.color = given.color;
}

void FigureAttrMerge::WriteArrow(ARROW_STYLE& arrow, int& closed, const ARROW_STYLE& given,
                                 int givenClosed) const
{
    if (m_flags.arrowEnds)
        arrow.ends = given.ends;
    if (m_flags.arrowHead)
        arrow.headKind = given.headKind;
    if (m_flags.arrowAngleMode)
        arrow.angleMode = given.angleMode;
    if (m_flags.arrowAngle)
        arrow.angle = given.angle;
    if (m_flags.arrowSizeMode)
        arrow.lengthMode = given.lengthMode;
    // Tests the length mode just written, so the mode has to be assigned first; the length is left
    // alone for modes up to 2.
    if (m_flags.arrowSize && arrow.lengthMode > 2)
        arrow.length = given.length;
    // closed changes only when the last Gather saw an open-outline type; after Init alone the mask
    // is 0 and it stays.
    if (m_flags.closed && (m_typeMask & FIGTYPE_OPEN_OUTLINES))
        closed = givenClosed;
}

void FigureAttrMerge::WriteFill(FILL_STYLE& fill, const FILL_STYLE& given) const
{
    // The kind goes first because the later tests look at the part's new kind.
    if (m_flags.fillKind)
        fill.kind = given.kind;
    if (m_flags.hatchKind && fill.kind == 2)
        fill.hatchKind = given.hatchKind;
    if (fill.kind == 3) {
        if (m_flags.gradKind)
            fill.gradientKind = given.gradientKind;
        if (m_flags.gradAngle)
            fill.gradientAngle = given.gradientAngle;
        if (m_flags.gradCenterX)
            fill.gradientCenter.x = given.gradientCenter.x;
        if (m_flags.gradCenterY)
            fill.gradientCenter.y = given.gradientCenter.y;
        if (m_flags.gradStops) {
            const int count = Stops(given);
            fill.stopCount = count;
            for (int i = 0; i < count; ++i) {
                const int pos = fill.stopPositions[i];
                // pos is the part's own position before the overwrite. A stop at 0 or 100 whose
                // colour is mixed across the selection keeps its position and colour: with
                // fillColor1 at 0, a part's stop at 0 stays while the others take the given ones.
                if ((pos == 0 && !m_flags.fillColor1) || (pos == 100 && !m_flags.fillColor2))
                    continue;
                fill.stopPositions[i] = given.stopPositions[i];
                fill.stopColors[i] = given.stopColors[i];
            }
        }
        if (m_flags.gradRepeat)
            fill.repeatCount = given.repeatCount;
        if (m_flags.gradWords)
            std::copy(given.gradientExParam, given.gradientExParam + 3, fill.gradientExParam);
    }
    // Runs after the stops were copied, so the given first colour wins over the list: given stops
    // with red at 0 and a given colour of green end with green at 0. A fill of kind 0 keeps its
    // colour.
    if (m_flags.fillColor1 && fill.kind != 0) {
        fill.color = given.color;
        if (fill.kind == 3) {
            for (int i = 0; i < Stops(fill); ++i) {
                if (fill.stopPositions[i] == 0)
                    fill.stopColors[i] = given.color;
            }
        }
    }
    if (m_flags.fillColor2 && (fill.kind == 2 || fill.kind == 3)) {
        fill.hatchColor = given.hatchColor;
        if (fill.kind == 3) {
            for (int i = 0; i < Stops(fill); ++i) {
                if (fill.stopPositions[i] == 100)
                    fill.stopColors[i] = given.hatchColor;
            }
        }
    }
}

void FigureAttrMerge::WriteShape(SHAPE_STYLE& shape, const SHAPE_STYLE& given) const
{
    // The mask describes the whole selection at the last Gather, not this part; 0 means no figure
    // was gathered and lets both sets through. With only rounded rectangles gathered, star and
    // vertex values are not written.
    const bool rounded = m_typeMask == 0 || (m_typeMask & FIGTYPE_ROUNDRECT);
    const bool polygon = m_typeMask == 0 || (m_typeMask & FIGTYPE_POLYGON);
    if (rounded && m_flags.roundX)
        shape.roundness.x = given.roundness.x;
    if (rounded && m_flags.roundY)
        shape.roundness.y = given.roundness.y;
    if (polygon && m_flags.starFlag)
        shape.starFlag = given.starFlag;
    if (polygon && m_flags.vertexCount)
        shape.vertexCount = given.vertexCount;
    // Depends on the starFlag assigned above, so a polygon turned into a star by this call also
    // takes the ratio.
    if (polygon && m_flags.starRatio && shape.starFlag == 1)
        shape.starRatio = given.starRatio;
}
