#pragma once

#include "model/KxRectParts.h"
#include "platform/glyphs/Font.h"
#include "platform/glyphs/GlyphTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "records/StyleRecords.h"
#include "text/KxTextRecords.h"

#include <memory>
#include <vector>

namespace platform {
class Brush;
class Pen;
} // namespace platform

// The parts library's rich-text part: every text byte carries a style index, lines are broken by its
// own layout with the forbidden line-start and line-end characters, in horizontal or vertical
// writing. Parts come only from documents, clipboard data and copies. Between operations the text is
// packed in its stored block; every operation works on the unpacked buffer.
class CKxTextParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxTextParts)

public:
    CKxTextParts();
    CKxTextParts(const CKxTextParts& other);
    ~CKxTextParts() override;

    double GetUnitsPerInch() const { return m_dUnitsPerInch; }
    const KXTEXT_PARAGRAPH& GetParagraph() const { return m_paragraph; }
    const KXTEXT_GRADATION& GetGradation() const { return m_gradation; }
    void SetGradation(const KXTEXT_GRADATION& gradation) { m_gradation = gradation; }
    const KXTEXT_STYLE& GetCurrentStyle() const { return m_currentStyle; }
    // The stored block (null without text).
    platform::HGLOBAL GetTextBlock() const { return m_hText.get(); }
    // The unpacked buffer while an operation runs; null between operations.
    KXTEXT_BUFFER* GetBuffer() const { return m_pBuffer.get(); }
    // The frame's upright box and its replacement (the rotated corners follow).
    DRect FrameBox() const;
    void SetFrameBox(const DRect& box);
    // Whether the writing runs horizontally (the paragraph's direction 1).
    bool IsHorizontal() const { return m_paragraph.direction == 1; }

    // Virtual operations.
    void Serialize(platform::Archive& ar) override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    void MakeSquare() override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    void AdjustHandleDrag(CKxEventDefine* ctx, UINT keyFlags, int* handle, DPoint* offset,
                          DPoint start) override;
    bool BeginEdit(CKxPartsContainer* container, CKxEventDefine* ctx) override;
    void FocusEdit(CKxPartsContainer* container) override;
    CKxPartsContainer* EndEdit(CKxPartsContainer* container) override;
    void CancelEdit(CKxPartsContainer* container) override;
    void MoveEditor(CKxPartsContainer* container, CKxEventDefine* ctx) override;
    bool EditsAfterCreate() const override { return true; }
    bool IsEmpty() const override;
    bool SelectsAfterCreate() const override { return false; }
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    void GetOuterQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;

    // Takes the units per inch from the context, the paragraph, gradation and style from the
    // template and sizes the new frame.
    void ApplyStyleSet(CKxEventDefine* ctx, const CKxTextParts& templ);
    // Kinds 1 to 6 of a text command applied to the whole text; status gets 1, or 101 when the style
    // table filled up.
    bool ApplyTextAttribute(platform::DeviceContext* dc, int kind, const void* value, const void* mask,
                            int* status);

    // The working buffer: 1 when it was made here (the caller packs again), 0 when one exists or
    // none could be made.
    int UnpackText();
    // 1 when the text is packed (or nothing was unpacked); 0 when no block could be had, which loses
    // the changes since unpacking.
    int PackText();

    // Style changes to the whole text; TRUE when a value changed. With dc the text is measured and
    // laid out again when a change needs it.
    bool ApplyStyleChanges(platform::DeviceContext* dc, const std::vector<KXTEXT_CHANGE>& changes,
                           int* status);
    // Applies the list in order to one record; true when a value changed, *relayout set when a change
    // alters the measurements.
    bool ApplyChangesToStyle(const std::vector<KXTEXT_CHANGE>& changes, KXTEXT_STYLE* style,
                             bool* relayout) const;
    // 0 when the block equals the current one, else 1.
    int SetParagraphFormat(platform::DeviceContext* dc, const KXTEXT_PARAGRAPH& paragraph);

    // Layout on the working buffer; the callers unpack before and pack after.
    double ToPartUnits(int unitKind, double value) const;
    double StyleSize(const KXTEXT_STYLE& style) const;
    double GetCharThickness(const KXTEXT_STYLE& style) const;
    // The font of a style at an angle in radians; false when the face is not offered.
    bool CreateStyleFont(platform::DeviceContext& dc, platform::Font* font, const KXTEXT_STYLE& style,
                         double angle) const;
    bool GetStyleMetrics(platform::DeviceContext& dc, const KXTEXT_STYLE& style, TEXTMETRIC* metrics) const;
    void MeasureAdvances(platform::DeviceContext& dc);
    int BreakLine(int line);
    int CheckKinsoku(int line, UINT previous, UINT current, int count);
    double FitLineToExtent(int line, int bytes, int* next);
    void AlignLine(int line);
    double PositionLine(int line);
    int CountLineChars(int line) const;
    double GetLineThickness(int line) const;
    double GetFrameExtent(bool along) const;
    int PlaceLines(int first);
    int Relayout(int first);
    void RemeasureLines();
    int FitFrameAcross(bool force);
    int GrowFrameToFontSize();
    void RewrapToFrame();
    void RelayoutAfterChange(platform::DeviceContext& dc);
    void ScaleText(platform::DeviceContext& dc, double sx, double sy);
    void ScaleFontSizes(platform::DeviceContext& dc, double factor);
    int FindSizeForMetric(platform::DeviceContext& dc, const KXTEXT_STYLE& style, int target,
                          bool width) const;

    // The character sets of the line-breaking rules, for whole CP932 characters.
    static bool IsLineStartForbidden(UINT code);
    static bool IsLineEndForbidden(UINT code);

    // Drawing helpers.
    static bool NeedsGlyphPath(const KXTEXT_STYLE& style, bool shadowPass, bool fillAllowed, WORD flip);
    static bool CreateFillBrush(platform::Brush* brush, int fill, int hatch, COLORREF color);
    static void MirrorGradation(KXTEXT_GRADATION* gradation, WORD flip);
    static void GradationToFillStyle(const KXTEXT_GRADATION& gradation, bool printing, FILL_STYLE* fill);

protected:
    // The page's edit part is this part.
    bool IsEditedOn(const CKxPartsContainer* container) const;

private:
    struct DrawPass;

    void CopyTextBlock(const CKxTextParts& other);
    void ReadTextBlock(platform::Archive& ar);
    // Throws the damaged-file error when the loaded block cannot stand.
    void CheckLoadedBlock() const;

    // Style table.
    int FindOrAddStyle(const KXTEXT_STYLE& style);
    void CompactStyles();
    bool QueryTextAttribute(int kind, void* out) const;

    // Layout pieces.
    int CharSize(int byte) const;
    UINT CharCode(int byte) const;
    const KXTEXT_STYLE& StyleOf(int byte) const;
    // Places the characters of bytes [first, first + count) from 0 with spacing; floor keeps a gap
    // from overlapping more than half the previous advance. Answers the end of the last character.
    double PlaceRun(int first, int count, double spacing, bool floor);
    double LineSpacingOf(int line) const;
    void SplitLine(int line, int at, double length);
    void RemoveLine(int line);
    void MoveFrameEdgesOut(const DRect& before);
    void MultiplyFontSizes(double factor);
    void ScaleStylesNonUniform(platform::DeviceContext& dc, double sx, double sy);
    void ScaleStyleAxis(platform::DeviceContext& dc, KXTEXT_STYLE& style, double c, bool xAxis) const;
    double StyleExtent(platform::DeviceContext& dc, const KXTEXT_STYLE& style, bool xAxis) const;

    // Geometry pieces.
    // The frame a handle drag would leave and its factors.
    DRect ComputeHandleScale(CKxEventDefine* ctx, int handle, double dx, double dy, double* sx, double* sy,
                             DPoint corners[2]);
    void ScaleTextOnView(CKxEventDefine* ctx, double sx, double sy);
    void RewrapOnView();
    void DrawFrameMark(platform::DeviceContext& dc, const DPoint quad[4]) const;
    void DrawFeedbackQuad(CKxEventDefine* ctx, const DPoint quad[4]);

    // Drawing pieces.
    void DrawRotatedText(platform::DeviceContext& dc, DPoint centre, double angle, WORD flip);
    void DrawGlyphPass(platform::DeviceContext& dc, bool fillAllowed, bool shadowPass, DPoint centre,
                       double angle, WORD flip);
    void FillGlyphsWithGradation(platform::DeviceContext& dc, DPoint centre, double angle, WORD flip);
    void DrawGlyphOutline(platform::DeviceContext& dc, UINT code, DPoint position, DPoint centre,
                          double angle, WORD flip, const KXTEXT_STYLE& style);
    void DrawUnderlines(platform::DeviceContext& dc, int line, double underline, DPoint centre, double angle,
                        WORD flip);
    void FillUnderlineRun(platform::DeviceContext& dc, DRect band, COLORREF color, DPoint centre,
                          double angle, WORD flip);
    DPoint AlignGlyphInLine(DPoint position, double lineThickness, const KXTEXT_STYLE& style,
                            const TEXTMETRIC& metrics, bool path) const;
    bool SwitchPassStyle(platform::DeviceContext& dc, DrawPass& pass, const KXTEXT_STYLE& style);

    double m_dUnitsPerInch = 254.0;
    int m_nReserved = 0;
    KXTEXT_PARAGRAPH m_paragraph{};
    KXTEXT_GRADATION m_gradation{};
    platform::GlobalBlock m_hText;
    std::unique_ptr<KXTEXT_BUFFER> m_pBuffer;
    KXTEXT_STYLE m_currentStyle{};

    // Handle-drag state. The frame stays as it is until the drag ends (the feedback works on a
    // copy), so the drag's start corners are the part's own and need no saved copy.
    int m_nDragKeys = 0;
    int m_nRemappedHandle = -1;
};

// Keeps the text unpacked for a scope and packs it again when the scope unpacked it.
class KxTextSession
{
public:
    explicit KxTextSession(CKxTextParts& part) : m_part(part), m_bMade(part.UnpackText() == 1) {}
    ~KxTextSession()
    {
        if (m_bMade)
            m_part.PackText();
    }
    KxTextSession(const KxTextSession&) = delete;
    KxTextSession& operator=(const KxTextSession&) = delete;

    // Whether a buffer is there to work on.
    bool ok() const { return m_part.GetBuffer() != nullptr; }

private:
    CKxTextParts& m_part;
    bool m_bMade;
};
