/*
 * Keeps the current sheet's pages in step with its paper form and answers which page, record and
 * size belong to a label. RebuildPages derives the empty pages and the print flags from
 * m_formData, m_nOrientation and m_nOneDesignPerBlock, so these must be set first. SelectPage and
 * HitTestPage go from a label or point to a page; the record lookups go from a page back to its
 * layout record, and GetPageSize builds on them. m_pages owns the pages, while m_pCurrentPage
 * merely points at one and is reset when the list is cleared.
 */
#include "document/PondrelDoc.h"

#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/SheetStore.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "render/LoadVersion.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace {

int ClampToInt(std::size_t n)
{
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

// Multiplied in 64 bits, so large rows and columns cannot overflow an int before they are added
// up.
std::int64_t LabelsOf(const FORMDATA_FIXED& block)
{
    return static_cast<std::int64_t>(block.horzPos.size()) * static_cast<std::int64_t>(block.vertPos.size());
}

// The label at (x, y) from the paper's top-left corner, in coordinates around the paper's centre.
DRect LabelRect(double x, double y, double width, double height, const DPoint& paper)
{
    // On paper 2100 wide, a label at x = 100 starts at 100 - 1050 = -950.
    const double left = x - paper.x / 2;
    const double top = y - paper.y / 2;
    return DRect{left, top, left + width, top + height};
}

} // namespace

int PageCountOfForm(const CFormData& form, int oneDesignPerBlock)
{
    if (form.IsFixed())
        return oneDesignPerBlock != 0 ? ClampToInt(form.m_fixed.size()) : form.GetLabelCount();
    if (form.IsFree())
        return ClampToInt(form.m_free.size());
    return 1;
}

POINT TruncDPointToPoint(const DPoint& p)
{
    return POINT{TruncToInt(p.x), TruncToInt(p.y)};
}

CPondrelDoc::CPondrelDoc()
{
    m_formData.m_dSheetWidth = -1.0;
    m_formData.m_dSheetHeight = -1.0;
    m_formData.m_nLayoutKind = FORMLAYOUT_PLAIN;
    RebuildPages(false);
    LoadDefaultAttributes();

    SheetStore& sheets = GetAppServices().GetSheetStore();
    sheets.SetCurrentDocument(this);
    // Without a current sheet record the document keeps the blank page made above; with one, the
    // record supplies the pages.
    CChildDoc* current = sheets.GetCurrentSheetRecord();
    if (!current)
        return;
    // The restore only appends, so the page made above must go first.
    ClearPages();
    current->RestoreToDocument(true);
    current->SaveFromDocument();
}

CPondrelDoc::~CPondrelDoc()
{
    ClearPages();
    SheetStore& sheets = GetAppServices().GetSheetStore();
    // A document constructed later has already put itself in the store, and its entry must not be
    // wiped by the end of this one.
    if (sheets.GetCurrentDocument() == this)
        sheets.SetCurrentDocument(nullptr);
}

void CPondrelDoc::DeleteContents()
{
    AppServices& app = GetAppServices();
    // Without a main window nothing is emptied, the pages and the sheet store included.
    if (!app.HasMainWindow())
        return;
    app.RemoveSheetTabs();
    app.GetSheetStore().Clear();
    RebuildPages(false);
    app.ClearUndoLists();
}

bool CPondrelDoc::OnNewDocument()
{
    if (!DocumentBase::OnNewDocument())
        return false;
    AppServices& app = GetAppServices();
    SetLoadVersion(kCurrentLoadVersion);
    app.SetLoadVersion(kCurrentLoadVersion);
    if (const NewDocumentPaper* paper = app.GetNewDocumentPaper()) {
        // The form, orientation and block flag all go in before RebuildPages, which reads the
        // three to turn the form and count its pages. The sheet is inserted after that, once the
        // pages exist.
        m_formData.Copy(paper->form);
        m_formData.ConvertToTenthMm();
        m_nOrientation = paper->orientation;
        m_nOneDesignPerBlock = paper->oneDesignPerBlock;
        RebuildPages(true);
        app.InsertSheet(0, std::string());
        app.GetSheetStore().SetCurrentSheet(1);
        app.SelectDocumentPrinter();
        app.SetupPrinter(true);
    }
    // Comes last, so that a modified mark set by the steps above does not stay on a new document.
    SetModifiedFlag(false);
    return true;
}

void CPondrelDoc::RebuildPages(bool turn)
{
    if (!m_formData.IsFixed() && !m_formData.IsFree())
        m_formData.m_nLayoutKind = FORMLAYOUT_PLAIN;
    // Turned before anything is counted, so that pages and print flags are laid out for the turned
    // form.
    if (turn && m_nOrientation == 0)
        m_formData.Rotate(0);
    const int pageCount = CountPages();
    // Pages and labels are counted apart because a page may serve many labels: two blocks of 3 by
    // 4 with one design per block make 2 pages but 24 print flags.
    const int labelCount = m_formData.GetLabelCount();

    ClearPages();
    m_pages.reserve(static_cast<std::size_t>(std::max(pageCount, 0)));
    for (int i = 0; i < pageCount; ++i)
        m_pages.push_back(std::make_unique<CKxPartsContainer>(this));
    // Null when the form yields no page, as a Fixed form without blocks does.
    m_pCurrentPage = GetPage(0);
    if (m_pCurrentPage)
        m_pCurrentPage->SetEditPart(nullptr);
    m_labelPrintFlags.assign(static_cast<std::size_t>(std::max(labelCount, 0)), 1u);
}

void CPondrelDoc::ClearPages()
{
    AppServices& app = GetAppServices();
    // The views let go of their page before it is deleted.
    if (app.HasMainWindow())
        app.ClearViewPages();
    // The pointer does not own its page, so it is cleared before the list deletes what it points
    // at.
    m_pCurrentPage = nullptr;
    m_pages.clear();
}

CKxPartsContainer* CPondrelDoc::GetPage(int index) const
{
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

int CPondrelDoc::FindPage(const CKxPartsContainer* page) const
{
    // Compares addresses without touching the page, so a pointer to a page already deleted or a
    // null one simply gives -1.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].get() == page)
            return static_cast<int>(i);
    }
    return -1;
}

CKxPartsContainer* CPondrelDoc::AppendPage(std::unique_ptr<CKxPartsContainer> page)
{
    if (!page)
        return nullptr;
    // The page may have been made with another owner, so it is bound to this document. Beyond that
    // just the list grows: the current page and the print flags stay as they are.
    page->SetOwner(this);
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

CKxPartsContainer* CPondrelDoc::PageAt(std::size_t index) const
{
    // HitTestPage comes here with a label already matched, so a missing page means that list and
    // form are out of step; it throws where GetPage would answer null.
    if (index >= m_pages.size())
        throw std::out_of_range("the page list has no page for this label");
    return m_pages[index].get();
}

int CPondrelDoc::CountPages() const
{
    return PageCountOfForm(m_formData, m_nOneDesignPerBlock);
}

CKxPartsContainer* CPondrelDoc::SelectPage(int labelIndex)
{
    CKxPartsContainer* page = nullptr;
    if (m_formData.IsFixed() && IsOneDesignPerBlock()) {
        std::int64_t total = 0;
        for (std::size_t block = 0; block < m_formData.m_fixed.size(); ++block) {
            // The running total finds the block: with blocks of 12 and 6 labels, label 14 is not
            // below 12 but is below 18, so page 1 is taken.
            total += LabelsOf(m_formData.m_fixed[block]);
            if (labelIndex >= 0 && labelIndex < total) {
                page = GetPage(static_cast<int>(block));
                break;
            }
        }
    } else if (m_formData.IsFixed() || m_formData.IsFree()) {
        // A negative index passes this test, but GetPage then answers null for it.
        if (labelIndex < m_formData.GetLabelCount())
            page = GetPage(labelIndex);
    } else {
        // On a plain sheet the index is ignored and the first page is taken.
        page = GetPage(0);
    }
    m_pCurrentPage = page;
    return page;
}

CKxPartsContainer* CPondrelDoc::HitTestPage(const DPoint* pt, int* labelIndexOut)
{
    // On a plain sheet the point is not tested, so one outside the paper also hits the first page.
    if (!pt || m_formData.IsPlainSheet()) {
        if (labelIndexOut)
            *labelIndexOut = 0;
        return GetPage(0);
    }
    DPoint paper;
    GetPaperSize(&paper, false);
    int label = 0;
    if (m_formData.IsFree()) {
        for (const FORMDATA_FREE& r : m_formData.m_free) {
            // The point must be in coordinates around the paper's centre, as LabelRect makes them.
            // Where labels overlap, the first in record order wins.
            if (LabelRect(r.x, r.y, r.width, r.height, paper).PtInRect(pt->x, pt->y)) {
                CKxPartsContainer* page = PageAt(static_cast<std::size_t>(label));
                if (labelIndexOut)
                    *labelIndexOut = label;
                return page;
            }
            ++label;
        }
        return nullptr;
    }

    const bool perBlock = IsOneDesignPerBlock();
    // candidate is a position in the page list, label a number on the sheet. They advance together
    // with one page per label; with one design per block, candidate moves on after the whole
    // block. In the second of two blocks of 12, the third label is label 14 on page 1.
    std::size_t candidate = 0;
    for (const FORMDATA_FIXED& block : m_formData.m_fixed) {
        for (double y : block.vertPos) {
            for (double x : block.horzPos) {
                if (LabelRect(x, y, block.width, block.height, paper).PtInRect(pt->x, pt->y)) {
                    // Fetched before the output is written, so a throw leaves *labelIndexOut
                    // untouched.
                    CKxPartsContainer* page = PageAt(candidate);
                    if (labelIndexOut)
                        *labelIndexOut = label;
                    return page;
                }
                ++label;
                if (!perBlock)
                    ++candidate;
            }
        }
        if (perBlock)
            ++candidate;
    }
    return nullptr;
}

void CPondrelDoc::CopyPage(CKxPartsContainer* dst, const CKxPartsContainer* src)
{
    if (!dst || !src || dst == src)
        return;
    // Asked before DeleteAll, after which the old parts could no longer be seen.
    if (!dst->GetParts().empty())
        SetModifiedFlag();
    dst->DeleteAll();
    // The copies share the pictures: no part changes a picture in place, and a changed one gets its own.
    if (src->HasBackground()) {
        if (std::unique_ptr<CKxParts> background = src->GetBackground()->Clone(true))
            dst->SetBackground(background.release());
    }
    // Walking from the back and adding each copy in front keeps the z-order.
    const CKxPartList& parts = src->GetParts();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        // The copy stays owned here until AddPart has accepted it. A refused copy is deleted at
        // the end of the round and the walk goes on; an accepted one is released because the page
        // then holds it.
        std::unique_ptr<CKxParts> copy = (*it)->Clone(true);
        if (!copy || !dst->AddPart(copy.get()))
            continue;
        copy.release();
        SetModifiedFlag();
    }
}

void CPondrelDoc::FlushRenderCaches()
{
    for (const auto& page : m_pages)
        page->FlushRenderCaches();
}

int CPondrelDoc::PagePosition(const CKxPartsContainer* page) const
{
    const int position = FindPage(page);
    if (position >= 0)
        return position;
    return m_pages.empty() ? -1 : 0;
}

// The layout kind is not tested here, unlike in GetFreeLabelRecord; GetPageSize asks for this
// record after checking that the form is Fixed.
const FORMDATA_FIXED* CPondrelDoc::GetFixedLabelRecord(const CKxPartsContainer* page) const
{
    const int position = PagePosition(page);
    if (position < 0)
        return nullptr;
    const std::vector<FORMDATA_FIXED>& blocks = m_formData.m_fixed;
    if (IsOneDesignPerBlock())
        return static_cast<std::size_t>(position) < blocks.size()
                   ? &blocks[static_cast<std::size_t>(position)]
                   : nullptr;
    std::int64_t total = 0;
    for (const FORMDATA_FIXED& block : blocks) {
        // The reverse of SelectPage's walk: position 14 over blocks of 12 and 6 labels stops at
        // the second block. A block without labels leaves the total unchanged and is passed over.
        total += LabelsOf(block);
        if (total > position)
            return &block;
    }
    return nullptr;
}

const FORMDATA_FREE* CPondrelDoc::GetFreeLabelRecord(const CKxPartsContainer* page) const
{
    const int position = PagePosition(page);
    if (position < 0 || !m_formData.IsFree())
        return nullptr;
    if (static_cast<std::size_t>(position) >= m_formData.m_free.size())
        throw std::out_of_range("the page lies past the form's label records");
    return &m_formData.m_free[static_cast<std::size_t>(position)];
}

DPoint* CPondrelDoc::GetPaperSize(DPoint* out, bool swapWhenTurned) const
{
    // out must not be null. It is also the return value, which lets GetPageSize fall back to the
    // paper size in one statement.
    out->x = m_formData.m_dSheetWidth;
    out->y = m_formData.m_dSheetHeight;
    if (swapWhenTurned && m_nOrientation == 0)
        std::swap(out->x, out->y);
    return out;
}

DRect* CPondrelDoc::GetPaperRect(DRect* out) const
{
    DPoint size;
    GetPaperSize(&size, false);
    *out = DRect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
    return out;
}

DPoint* CPondrelDoc::GetPrintOffset(DPoint* out) const
{
    out->x = m_formData.m_dOffsetX;
    out->y = m_formData.m_dOffsetY;
    return out;
}

DPoint* CPondrelDoc::GetPageSize(DPoint* out, const CKxPartsContainer* page) const
{
    if (m_formData.IsPlainSheet() || !page)
        return GetPaperSize(out, false);
    double width = 0.0;
    double height = 0.0;
    std::uint32_t bleed = 0;
    if (m_formData.IsFixed()) {
        const FORMDATA_FIXED* r = GetFixedLabelRecord(page);
        // A page whose record cannot be found takes the paper size, so the caller gets a size in
        // this case too.
        if (!r)
            return GetPaperSize(out, false);
        width = r->width;
        height = r->height;
        bleed = r->bleed;
    } else {
        const FORMDATA_FREE* r = GetFreeLabelRecord(page);
        if (!r)
            return GetPaperSize(out, false);
        width = r->width;
        height = r->height;
        bleed = r->bleed;
    }
    // The bleed is in hundredths of a unit and lies on both sides: 300 is doubled to 600, which
    // adds 6.0, so a label 900 wide gives a page 906 wide.
    if (bleed != 0) {
        // The doubled bleed wraps as the unsigned value it is kept in.
        const double grow = static_cast<std::uint32_t>(bleed * 2u) / 100.0;
        width += grow;
        height += grow;
    }
    out->x = width;
    out->y = height;
    return out;
}

void CPondrelDoc::MoveOriginToLabel(platform::DeviceContext& dc, POINT windowOrigin, DRect paperRect,
                                    DPoint labelPos, DPoint labelSize)
{
    // The label's centre is summed in doubles and truncated once. With paperRect.left -1050, a
    // label at 100 and a width of 500, the centre is -700, so the origin's x grows by 700 and the
    // page's own zero falls on that centre.
    dc.SetWindowOrg(windowOrigin.x - TruncToInt(paperRect.left + labelPos.x + labelSize.x * 0.5),
                    windowOrigin.y - TruncToInt(paperRect.top + labelPos.y + labelSize.y * 0.5));
}

void CPondrelDoc::LoadDefaultAttributes()
{
    m_textDefaults = BuiltInTextDefaults();
    const AppServices& app = GetAppServices();
    // With a main window the figure defaults come from the frame and the text defaults stay the
    // built-in ones; the profile is read only without a window.
    if (app.HasMainWindow()) {
        app.GetFrameFigureDefaults(m_figureDefaults);
        return;
    }
    const platform::Profile& profile = platform::AppProfile();
    ReadTextDefaults(profile, m_textDefaults);
    ReadFigureDefaults(profile, m_figureDefaults);
}

void CPondrelDoc::SetFigureDefaults(FIGURE_DEFAULTS defaults)
{
    m_figureDefaults = defaults;
    // Written to the profile at once, so a change is not held back until the document closes.
    SaveFigureDefaults();
}

void CPondrelDoc::SaveFigureDefaults()
{
    WriteFigureDefaults(platform::AppProfile(), m_figureDefaults);
}

void CPondrelDoc::SetTextDefaults(TEXT_STYLE style, TEXT_FRAME frame)
{
    m_textDefaults.style = style;
    m_textDefaults.frame = frame;
    SaveTextDefaults();
}

void CPondrelDoc::SaveTextDefaults()
{
    WriteTextDefaults(platform::AppProfile(), m_textDefaults);
}

void CPondrelDoc::FitBackgroundsToPages()
{
    for (const auto& page : m_pages) {
        if (!page->HasBackground())
            continue;
        DPoint size;
        // Asked page by page, because blocks and records may differ in size. The bleed is
        // included, so the background reaches past the label's edge: a page 906 wide gets -453 to
        // 453.
        GetPageSize(&size, page.get());
        page->SetBackgroundRect(DRect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2});
    }
}
