#pragma once

#include "document/DocumentBase.h"
#include "forms/FormData.h"
#include "image/DIB.h"
#include "platform/geometry/Geometry.h"
#include "records/DefaultAttributes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFontList;
class CKxEventDefine;
class CKxPartsContainer;
class CScreen;
class PageDrawView;
struct LabelRecordInfo;

namespace platform {
class Archive;
class Brush;
class DeviceContext;
class Region;
} // namespace platform

// The paper the application chose for the next new document.
struct NewDocumentPaper
{
    CFormData form;
    int orientation = 1;
    int oneDesignPerBlock = 1;
};

// The one document of the program. It holds the current sheet only (its paper form, flags, pages and
// print state); the other sheets wait in the application's sheet store as CChildDoc records and are
// swapped in and out. It also keeps the attributes new parts start with.
//
// Labels are counted in one order everywhere: a Fixed form block by block, inside a block row by row,
// inside a row column by column; a Free form in record order. Pages follow the labels: one per block
// (one-design-per-block set) or one per label of a Fixed form, one per record of a Free form, one for
// a plain sheet.
class CPondrelDoc : public DocumentBase
{
public:
    CPondrelDoc();
    ~CPondrelDoc() override;

    // Sheets, tabs and undo lists go (only once the main window exists) and the pages are built anew
    // from the form.
    void DeleteContents() override;
    // Applies the application's paper choice and makes it the document's one sheet.
    bool OnNewDocument() override;

    // The document file. Storing writes the header, the installed faces, a preview of every page of
    // every sheet, the sheets and their names; the current sheet is captured first and put back
    // afterwards, also when writing fails. Loading reads the whole file aside and only then replaces
    // the sheets, so a damaged file leaves the open document as it was; a file of another program is
    // refused with a message.
    void Serialize(platform::Archive& ar) override;
    // Reads the file and maps its text to installed faces; the title becomes the full path.
    bool OnOpenDocument(const std::string& path) override;
    // Captures the current sheet and writes the file; an empty path asks for one in the save dialog.
    bool DoSave(const std::string& path, bool replace = true) override;
    // The text of every sheet's pages is given installed faces in place of the loaded font table's.
    void MergeLoadedFonts();

    // Pages.
    // Replaces the pages by empty ones made from the form; with turn, a form in orientation 0 is
    // turned first. A layout kind other than Fixed and Free becomes plain.
    void RebuildPages(bool turn);
    // Deletes every page; the views and the document forget their current page.
    void ClearPages();
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Null outside the list.
    CKxPartsContainer* GetPage(int index) const;
    // The position of page in the list, or -1.
    int FindPage(const CKxPartsContainer* page) const;
    // Takes page as the last page; it becomes owned by this document.
    CKxPartsContainer* AppendPage(std::unique_ptr<CKxPartsContainer> page);
    CKxPartsContainer* GetCurrentPage() const { return m_pCurrentPage; }
    // The page that shows the label, made the current page; null (also made current) for an index
    // outside the labels or pages.
    CKxPartsContainer* SelectPage(int labelIndex);
    // The page whose label holds pt (its label index in *labelIndexOut, left alone on a miss); without
    // pt the first page and label 0. The label rectangles exclude the bleed and are half-open. Throws
    // std::out_of_range when the walk needs a page the list lacks.
    CKxPartsContainer* HitTestPage(const DPoint* pt, int* labelIndexOut);
    // dst becomes a copy of src (background and parts, not the selection). Marks the document
    // modified when dst held parts and again for every part copied.
    void CopyPage(CKxPartsContainer* dst, const CKxPartsContainer* src);
    // The current sheet takes another paper: the pages are made anew from the form (in tenths of a
    // millimetre, turned when orientation is 0) and take the old pages' contents, in list order or,
    // when a label grid turns, transposed; surplus contents are dropped. Backgrounds are fitted,
    // every label prints, the print range starts afresh and the first page becomes current.
    void ChangePaper(const CFormData& form, int orientation);
    void FlushRenderCaches();

    // The layout record behind a page; a page not in the list counts as the first page. Null when
    // there is none.
    const FORMDATA_FIXED* GetFixedLabelRecord(const CKxPartsContainer* page) const;
    // The Free record at the page's position; null for a form that is not Free; throws
    // std::out_of_range when the position lies past the records.
    const FORMDATA_FREE* GetFreeLabelRecord(const CKxPartsContainer* page) const;

    // Geometry in document units.
    // The sheet size; with swapWhenTurned and orientation 0, width and height exchanged.
    DPoint* GetPaperSize(DPoint* out, bool swapWhenTurned) const;
    // The unswapped sheet around the origin.
    DRect* GetPaperRect(DRect* out) const;
    DPoint* GetPrintOffset(DPoint* out) const;
    // The label size with the bleed on both sides (the paper size for a plain sheet or no page).
    DPoint* GetPageSize(DPoint* out, const CKxPartsContainer* page) const;
    // Every page's background fitted to its page, centred on the origin.
    void FitBackgroundsToPages();
    // Moves dc's window origin so that a page drawn around its own centre lands on its label:
    // labelPos is the label's top-left corner from the paper's, paperRect GetPaperRect.
    static void MoveOriginToLabel(platform::DeviceContext& dc, POINT windowOrigin, DRect paperRect,
                                  DPoint labelPos, DPoint labelSize);

    // Page drawing. dc shows the page in document units around the page's centre; with labelPos and
    // labelSize (both or neither) it shows the whole sheet and the page lands on its label, which then
    // gets its frames and guides. mode: 0 frames only (light grey label on screen), 1 frames only,
    // 2 background and parts, 3 parts only. A negative frameWidth first erases an old frame in white.
    void DrawPageContents(platform::DeviceContext& dc, CKxPartsContainer* page, int mode, CKxEventDefine* ctx,
                          const DPoint* labelPos, const DPoint* labelSize, int frameWidth);
    // Only the page's background, clipped to the label shape with its hole.
    void DrawBackground(platform::DeviceContext& dc, CKxPartsContainer* page);
    // The label frame as a hairline (filled white with whiteFill), then the label's area guides.
    void DrawLabelFrameAndGuides(platform::DeviceContext& dc, CKxPartsContainer* page, bool whiteFill);
    // What a print shows of the page's label areas, for the page exported as an image: the shapes
    // filled white without outlines, and the area guides only where prints draw frames.
    void DrawLabelAreasAsPrinted(platform::DeviceContext& dc, CKxPartsContainer* page);
    static constexpr int kLabelPaperStyle = 4;
    // Selects the clip region of the page's label; *shapeOut gets the label's shape code.
    void SetLabelClip(platform::DeviceContext& dc, CKxPartsContainer* page, int* shapeOut, int mode);
    // Tile frame and crop marks while one tile of tiled printing prints; false when nothing was drawn.
    bool DrawTileMarks(platform::DeviceContext& dc, CKxEventDefine* ctx);

    // Label shapes, frames and clip regions, for the current sheet's form.
    // One outline with the selected pen; a null brush draws the outline only. Style 3 draws corner
    // marks for rectangles and dotted ellipses.
    void DrawLabelShape(platform::DeviceContext& dc, int left, int top, int right, int bottom, int shape,
                        int style, const platform::Brush* brush);
    // rgn becomes the device region of the shape centred on the logical origin, grown by margin.
    bool CreateLabelShapeRegion(platform::DeviceContext& dc, platform::Region& rgn, int width, int height,
                                int shape, int margin, const FORMDATA_DECO* deco, const double* holeDiameter);
    // The clip of a page drawn by itself; true tells the caller to select rgn.
    bool CreateLabelClipRegion(platform::DeviceContext& dc, platform::Region& rgn, int width, int height,
                               int shape, int margin, int mode, const FORMDATA_DECO* deco,
                               const double* holeDiameter);
    // The frame of the page's label; width in device pixels, negative for white lines; style 0 draws
    // nothing, 2 dotted lines, 3 corner marks, kLabelPaperStyle the shapes as paper shows them.
    void DrawLabelFrames(platform::DeviceContext& dc, CKxPartsContainer* page, int width, int style,
                         const platform::Brush* brush);
    // Label labelIndex at its place on the sheet (dc in sheet coordinates).
    void DrawLabelOutline(platform::DeviceContext& dc, int labelIndex, const platform::Brush* brush);
    // The outlines of the decoration records of the page's label, or of the plain sheet.
    void DrawLabelAreaGuides(platform::DeviceContext& dc, CKxPartsContainer* page, const DPoint* pageSize,
                             const platform::Brush* brush);
    // Clip of label labelIndex drawn at (x, y) on the whole sheet, its neighbours taken out.
    void SetSheetLabelClip(platform::DeviceContext& dc, CKxPartsContainer* page, int labelIndex, double x,
                           double y, double width, double height, int shape);
    // Clip of one label's bleed rectangle on the whole sheet, its neighbours taken out; selected only
    // when a neighbour cuts something away. A page of its own names its label; the page of a block
    // shown by all its labels takes labelIndex as the number inside the block. A negative labelIndex
    // takes out no neighbours.
    void SetLabelBleedClip(platform::DeviceContext& dc, CKxPartsContainer* page, int labelIndex);
    // The fields of the page's label record; false for a plain sheet or a page without one.
    bool GetLabelRecordInfo(const CKxPartsContainer* page, LabelRecordInfo* out) const;

    // Printing and page images.
    // The enlargement of tiled printing: the smaller of its columns and rows while it is on, else 1.
    int GetSplitPrintScale() const;
    // The offset of the tile being printed, in the logical units of a tile drawn with extent (which
    // may change with the enlargement). printedPage, the print job's page number from 1, picks the
    // tile among the selected ones; null keeps the tile found last (the banded road). (0, 0) unless dc
    // prints a tile of tiled printing on the road that the call belongs to.
    DPoint* GetSplitPrintOffset(DPoint* out, const platform::DeviceContext& dc, SIZE* extent,
                                const int* printedPage);
    // The rectangle of the tile being printed, in sheet coordinates; false unless dc prints a tile.
    bool GetSplitPrintTileRect(const platform::DeviceContext& dc, DRect* out) const;
    // Whether the page goes to dc through the banded off-screen road: dc prints, direct printing is
    // off and the page (null counts as full) has a background or a part.
    bool NeedsBandedPrint(const platform::DeviceContext& dc, const CKxPartsContainer* page) const;
    // The background's cached rendering when it was made at this pixel size from the background as it
    // is now (a moved background still matches); null otherwise.
    CScreen* FindCachedBackground(const SIZE* pixelSize, const CKxPartsContainer* page) const;
    // Replaces the background's cache by a copy of rendering with snapshots of the background now;
    // false (cache left empty) when the copy fails or the page has no background.
    bool StoreBackgroundCache(const CScreen* rendering, const SIZE* pixelSize, const CKxPartsContainer* page);
    // Moves dc's window origin to the label at labelPos (size width x height), sets *rectOut to
    // (0, 0, width, height) and answers a white 1-bit packed DIB of one pixel per millimetre; an
    // empty block when the memory cannot be had.
    platform::GlobalBlock CreateBlankPageDib(platform::DeviceContext& dc, platform::DeviceContext* memDC,
                                             double width, double height, DRect* rectOut, DPoint labelPos);
    // After a label was drawn clipped to its rectangle: paints white what lies outside an elliptic
    // label within its bleed rectangle, and its hole. dc shows the whole sheet.
    void RenderPageMask(platform::DeviceContext& dc, const CKxPartsContainer* page, DPoint labelPos,
                        DPoint labelSize);
    // Renders the page at the screen's resolution into m_pageImage, scaled to a preview.
    void RenderPageImage(CKxPartsContainer* page);
    // The whole paper with every label, for the print position preview (dc shows the sheet).
    void DrawForPrintSheet(platform::DeviceContext& dc);
    // The layout view: on screen the parts of its page; on a printer every label of the sheet.
    void DrawForView(platform::DeviceContext& dc, PageDrawView* view);
    // The sheet view: every label of the sheet on any device. Both throw platform::UserException when
    // an off-screen band cannot be made, captured or copied; what reached the printer stays.
    void DrawForSheetView(platform::DeviceContext& dc, PageDrawView* view);

    // Default attributes of new parts.
    void LoadDefaultAttributes();
    void SetFigureDefaults(FIGURE_DEFAULTS defaults);
    void SaveFigureDefaults();
    // Replaces the character style and the frame values; the layout record stays.
    void SetTextDefaults(TEXT_STYLE style, TEXT_FRAME frame);
    void SaveTextDefaults();

    // Fixed forms: one page per block instead of one per label.
    bool IsOneDesignPerBlock() const { return m_nOneDesignPerBlock != 0; }

    CFormData m_formData;
    int m_nOrientation = 1; // 0: the form is turned by 90 degrees
    int m_nOneDesignPerBlock = 1;
    std::vector<unsigned> m_labelPrintFlags; // one per label; 1 prints it
    // Which drawn labels the views' label counter counts, and whether it restarts with each copy.
    std::int32_t m_labelCountFlags[4] = {0, 0, 1, 1};
    std::int16_t m_labelCountWords[3] = {0, 0, 1};
    int m_nLabelSelect = 0;
    int m_nPrintOffsetX = 0; // print position adjustment in document units
    int m_nPrintOffsetY = 0;
    CDIB m_pageImage;                        // the last page preview made
    CFontList* m_pFontTableTarget = nullptr; // while a file is opened: receives its font table
    FIGURE_DEFAULTS m_figureDefaults;
    TEXT_DEFAULTS m_textDefaults;

private:
    void StoreFile(platform::Archive& ar);
    // The page previews, document values, sheets and names.
    void WriteSheets(platform::Archive& ar);
    // The sheet at sheetIndex back in the document after writing, showing the page at pageIndex, with
    // the layout view editing the part at editIndex (-1: none) in place again.
    void PutBackSheet(int sheetIndex, int pageIndex, int editIndex);
    void LoadFile(platform::Archive& ar);

    // The page at position index; throws std::out_of_range past the list.
    CKxPartsContainer* PageAt(std::size_t index) const;
    // The position of page, a page not in the list taken as the first; -1 without pages.
    int PagePosition(const CKxPartsContainer* page) const;
    // The number of pages RebuildPages makes of the form.
    int CountPages() const;

    std::vector<std::unique_ptr<CKxPartsContainer>> m_pages;
    CKxPartsContainer* m_pCurrentPage = nullptr;
};

// The number of pages a sheet with this form and flag has: the blocks of a Fixed form (its labels
// when oneDesignPerBlock is 0), the records of a Free form, one for a plain sheet.
int PageCountOfForm(const CFormData& form, int oneDesignPerBlock);

// Each coordinate truncated toward zero.
POINT TruncDPointToPoint(const DPoint& p);
