#pragma once

#include "platform/gdi/WinTypes.h"
#include "records/StyleRecords.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class CKxEventDefine;
class CKxImageItem;
class CKxParts;
class CKxPartsContainer;

// Type bits of the figure parts a selection holds.
constexpr int FIGTYPE_LINE = 1;
constexpr int FIGTYPE_RECTANGLE = 2;
constexpr int FIGTYPE_ROUNDRECT = 4;
constexpr int FIGTYPE_POLYGON = 8;
constexpr int FIGTYPE_ELLIPSE = 16;
constexpr int FIGTYPE_SECTOR = 32;
constexpr int FIGTYPE_CHORD = 64;
constexpr int FIGTYPE_ARC = 128;
constexpr int FIGTYPE_FREEHAND = 256;
constexpr int FIGTYPE_POLYLINE = 512;
constexpr int FIGTYPE_BEZIER = 1024;
constexpr int FIGTYPE_OPEN_OUTLINES = FIGTYPE_FREEHAND | FIGTYPE_POLYLINE | FIGTYPE_BEZIER;

// Attribute groups of a figure part.
constexpr int FIGGROUP_LINE = 1;
constexpr int FIGGROUP_ARROW = 2; // the line ends and the closed flag
constexpr int FIGGROUP_FILL = 4;
constexpr int FIGGROUP_SHAPE = 8;

// Fill kinds seen in a selection.
constexpr WORD FIGSEEN_SOLID = 1;
constexpr WORD FIGSEEN_HATCH = 2;
constexpr WORD FIGSEEN_GRADIENT = 4;

// Before the sheet: 1 where every selected part agrees. After it: 1 where the value is to be written.
struct FIGURE_ATTR_FLAGS
{
    std::int32_t lineKind{};
    std::int32_t lineWidth{};
    std::int32_t lineColor{};
    std::int32_t arrowEnds{};
    std::int32_t arrowHead{};
    std::int32_t arrowAngleMode{};
    std::int32_t arrowAngle{};
    std::int32_t arrowSizeMode{};
    std::int32_t arrowSize{};
    std::int32_t fillKind{};
    std::int32_t hatchKind{};
    std::int32_t fillColor1{};
    std::int32_t fillColor2{};
    std::int32_t gradKind{};
    std::int32_t gradAngle{};
    std::int32_t gradCenterX{};
    std::int32_t gradCenterY{};
    // The gradient flag word with its two parameters, and the repeat count: written only when every
    // gradient agreed or the user set them, so one part's words never overwrite the others'.
    std::int32_t gradWords{};
    std::int32_t gradRepeat{};
    std::int32_t gradStops{};
    std::int32_t roundX{};
    std::int32_t roundY{};
    std::int32_t starFlag{};
    std::int32_t vertexCount{};
    std::int32_t starRatio{};
    std::int32_t closed{};
    std::int32_t arcKind{};
    WORD fillKindsSeen{};   // FIGSEEN_*
    WORD arrowCustomSeen{}; // 1 custom angle, 2 custom size
};
static_assert(std::is_standard_layout_v<FIGURE_ATTR_FLAGS> &&
              std::is_trivially_copyable_v<FIGURE_ATTR_FLAGS>);
static_assert(sizeof(FIGURE_ATTR_FLAGS) == 112);
static_assert(offsetof(FIGURE_ATTR_FLAGS, gradWords) == 68);
static_assert(offsetof(FIGURE_ATTR_FLAGS, arcKind) == 104);
static_assert(offsetof(FIGURE_ATTR_FLAGS, fillKindsSeen) == 108);

// Lets one sheet edit many figure parts: Gather takes the first value of every attribute of the page's
// selection and notes where the parts agree; Apply writes into every part only the flagged values.
class FigureAttrMerge
{
public:
    void Init(CKxEventDefine* event, CKxPartsContainer* page);
    // Flags 1 to 27 set, both masks cleared.
    void SetAllEqual();
    // The out records hold the defaults beforehand; a group no part has keeps them. Answers the type
    // mask of the selection's unlocked figure parts.
    int Gather(LINE_STYLE* line, ARROW_STYLE* arrow, FILL_STYLE* fill, SHAPE_STYLE* shape, int* closed,
               int* arcKind);
    // The flags must be the write flags and the type mask Gather's. A part whose fill becomes an image
    // gets its own copy of image. Answers 1 when a part was written.
    int Apply(const LINE_STYLE& line, const ARROW_STYLE& arrow, const FILL_STYLE& fill,
              const SHAPE_STYLE& shape, int closed, int arcKind, const CKxImageItem* image = nullptr);

    FIGURE_ATTR_FLAGS m_flags{};
    int m_typeMask = 0;

private:
    void TakeFirst(int type, int groups, const LINE_STYLE& line, const ARROW_STYLE& arrow,
                   const FILL_STYLE& fill, const SHAPE_STYLE& shape, int closed, bool figure, int figureKind);
    void CompareLine(const LINE_STYLE& line);
    void CompareArrow(const ARROW_STYLE& arrow);
    void CompareFill(const FILL_STYLE& fill);
    void CompareGradient(const FILL_STYLE& fill);
    void CompareShape(int type, const SHAPE_STYLE& shape);
    void WriteLine(LINE_STYLE& line, const LINE_STYLE& given) const;
    void WriteArrow(ARROW_STYLE& arrow, int& closed, const ARROW_STYLE& given, int givenClosed) const;
    void WriteFill(FILL_STYLE& fill, const FILL_STYLE& given) const;
    void WriteShape(SHAPE_STYLE& shape, const SHAPE_STYLE& given) const;

    CKxPartsContainer* m_pPage = nullptr;
    CKxEventDefine* m_pEvent = nullptr;

    // Which reference values were taken.
    bool m_seenLineColor = false;
    bool m_seenArrowAngle = false;
    bool m_seenArrowSize = false;
    bool m_seenHatch = false;
    bool m_seenGradient = false;
    bool m_seenColor1 = false;
    bool m_seenColor2 = false;
    bool m_seenRoundX = false;
    bool m_seenRoundY = false;
    bool m_seenStar = false;
    bool m_seenVertices = false;
    bool m_seenRatio = false;
    bool m_seenClosed = false;
    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    SHAPE_STYLE m_shape{};
    int m_nClosed = 0;
    // Gather's outputs while it runs.
    LINE_STYLE* m_pOutLine = nullptr;
    ARROW_STYLE* m_pOutArrow = nullptr;
    FILL_STYLE* m_pOutFill = nullptr;
    SHAPE_STYLE* m_pOutShape = nullptr;
    int* m_pOutArcKind = nullptr;
};

// The part's type bit and attribute groups; false for a part that is not a figure part.
bool GetFigureTypeMask(const CKxParts* part, int* type, int* groups);
// Line ends are drawn on lines, arcs and open outlines.
bool HasArrows(int type, int closed);
bool HasFill(int type, int closed);
bool CopyFigureAttrsFromPart(const CKxParts* part, LINE_STYLE* line, ARROW_STYLE* arrow, FILL_STYLE* fill,
                             SHAPE_STYLE* shape, int* closed);
// A changed closed flag toggles the outline once; arcKind 0 to 2 turns a sector, chord or arc into
// that kind.
bool CopyFigureAttrsToPart(CKxParts* part, const LINE_STYLE& line, const ARROW_STYLE& arrow,
                           const FILL_STYLE& fill, const SHAPE_STYLE& shape, int closed, int arcKind);
// The colour of the stop at position pos of a gradient, kNoStopColor when it has none.
inline constexpr COLORREF kNoStopColor = 0xFFFFFFFF;
COLORREF GradientStopColorAt(const FILL_STYLE& fill, int pos);
