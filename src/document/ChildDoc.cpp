/*
 * Keeps one sheet's own copy of a form, its pages and its print state, and moves it to and from
 * the document or an archive. SaveFromDocument() fills the copy and RestoreToDocument() writes it
 * back; pages go through CopyPage() into new containers both ways, so sheet and document do not
 * share page objects. Serialize() stores the sheet as one record and, when loading, replaces the
 * members only after the whole record has been read. Without a document the transfers do nothing.
 */
#include "document/ChildDoc.h"

#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cstring>
#include <utility>

using platform::Archive;
using platform::ArchiveException;

namespace {

constexpr char kBackgroundClass[] = "CKxBackGround";

// A stored page holds at least its part count and its has-background flag.
constexpr std::size_t kMinPageBytes = 2 + 4;

// More labels than any paper holds: a form claiming more (a few grid positions can multiply to
// millions) is damaged, and its print flags and page walks must not be made.
constexpr int kMaxLabelsPerSheet = CFormData::kMaxLabels;

// Negative values survive the round trip: -1 is stored as 0xFFFFFFFF and cast back to -1 on
// loading.
std::uint32_t AsDword(int v)
{
    return static_cast<std::uint32_t>(v);
}

// Appends to what is there, so the caller empties the vector first; a count of zero or less adds
// nothing.
void FreshPages(std::vector<std::unique_ptr<CKxPartsContainer>>& pages, int count, CPondrelDoc* owner)
{
    for (int i = 0; i < count; ++i)
        pages.push_back(std::make_unique<CKxPartsContainer>(owner));
}

// The class is looked up by name at run time, so a sheet with a background loads only where that
// class is registered and can be created. The kind is checked before the static_cast, which would
// be undefined for an object that is not a part. Until release() the local pointer owns the object
// and frees it if reading throws.
std::unique_ptr<CKxParts> ReadSheetBackground(Archive& ar)
{
    const platform::ClassInfo* info =
        platform::FindClassByName(kBackgroundClass, std::strlen(kBackgroundClass));
    if (!info || !info->create)
        throw ArchiveException(ArchiveException::Cause::BadFormat, "sheet backgrounds are not supported yet");
    std::unique_ptr<platform::ArchiveObject> object(info->create());
    if (!object->IsKindOf(CKxParts::GetThisClass()))
        throw ArchiveException(ArchiveException::Cause::BadClass, "the background class is not a part");
    // Stored without an object record of its own.
    object->Serialize(ar);
    return std::unique_ptr<CKxParts>(static_cast<CKxParts*>(object.release()));
}

// Field order must match ReadHeaderFooter() exactly. No entry count is written, so both sides
// depend on the entries having the same fixed length.
void WriteHeaderFooter(Archive& ar, const CChildDoc::HeaderFooter& block)
{
    for (const CChildDoc::HeaderFooterEntry& entry : block.entries) {
        ar.WriteInt(entry.first);
        ar.WriteInt(entry.second);
        ar.WriteString(entry.text);
    }
    ar.WriteString(block.faceName);
    ar.WriteInt(block.first);
    ar.WriteInt(block.second);
}

CChildDoc::HeaderFooter ReadHeaderFooter(Archive& ar)
{
    CChildDoc::HeaderFooter block;
    for (CChildDoc::HeaderFooterEntry& entry : block.entries) {
        entry.first = ar.ReadInt();
        entry.second = ar.ReadInt();
        entry.text = ar.ReadString();
    }
    block.faceName = ar.ReadString();
    block.first = ar.ReadInt();
    block.second = ar.ReadInt();
    return block;
}

} // namespace

CChildDoc::CChildDoc() : CChildDoc(GetAppServices().GetSheetStore().GetCurrentDocument()) {}

CChildDoc::CChildDoc(CPondrelDoc* document) : m_pDocument(document)
{
    m_formData.m_strGroupName.clear();
    m_formData.m_strCompanyName.clear();
    m_formData.m_strProductName.clear();
    m_formData.m_strSheetUse.clear();
    m_formData.m_strSheetSurfaces.clear();
    // In tenths of a millimetre, 2100 by 2970 is 210 by 297 mm, an upright A4 sheet.
    m_formData.m_dSheetWidth = 2100.0;
    m_formData.m_dSheetHeight = 2970.0;
    m_formData.m_nUnit = FORMUNIT_TENTH_MM;
    m_formData.m_nLayoutKind = FORMLAYOUT_FIXED;
    m_formData.m_nPaperCode = 2;
    m_formData.m_nReserved = 0;
    FORMDATA_FIXED block;
    block.shape = 4;
    block.width = 1160.0;
    block.height = 1160.0;
    block.horzPos = {160.0};
    block.vertPos = {100.0};
    m_formData.m_fixed.push_back(std::move(block));
    // Flags and pages are both derived from the form, so they come after its block has been added.
    m_labelPrintFlags.assign(static_cast<std::size_t>(m_formData.GetLabelCount()), 1u);
    RebuildPages(false);
}

CChildDoc::~CChildDoc()
{
    FreePages();
}

// The sheet keeps ownership: the pointer is good only until the pages are freed or rebuilt. An
// index out of range gives null.
CKxPartsContainer* CChildDoc::GetPage(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

void CChildDoc::SaveFromDocument()
{
    if (!m_pDocument)
        return;
    SavePages();
    // CaptureForm() sets the label print flags to 1 and CapturePrintState() then overwrites them
    // with the document's own. In the other order the document's flags would be lost.
    CaptureForm();
    CapturePrintState();
}

// Nothing here removes pages the document already holds; a caller who wants only the sheet's pages
// has to empty it first.
void CChildDoc::RestoreToDocument(bool reselect)
{
    if (!m_pDocument)
        return;
    RestoreForm();
    RestorePages();
    RestorePrintState();
    AppServices& app = GetAppServices();
    // SelectPage() is inside the condition, so without a layout view the document's page selection
    // is not touched.
    if (reselect && app.HasMainWindow() && app.HasLayoutView())
        app.SetLayoutViewPage(m_pDocument->SelectPage(app.GetSheetStore().GetCurrentPageIndex()));
}

void CChildDoc::SavePages()
{
    if (!m_pDocument)
        return;
    FreePages();
    for (int i = 0; i < m_pDocument->GetPageCount(); ++i) {
        auto page = std::make_unique<CKxPartsContainer>(m_pDocument);
        m_pDocument->CopyPage(page.get(), m_pDocument->GetPage(i));
        page->SetEditPart(nullptr);
        m_pages.push_back(std::move(page));
    }
}

void CChildDoc::RestorePages()
{
    if (!m_pDocument)
        return;
    for (const auto& stored : m_pages) {
        auto page = std::make_unique<CKxPartsContainer>(m_pDocument);
        m_pDocument->CopyPage(page.get(), stored.get());
        page->SetEditPart(nullptr);
        m_pDocument->AppendPage(std::move(page));
    }
}

void CChildDoc::CaptureForm()
{
    if (!m_pDocument)
        return;
    m_formData.Copy(m_pDocument->m_formData);
    m_nOrientation = m_pDocument->m_nOrientation;
    m_nOneDesignPerBlock = m_pDocument->m_nOneDesignPerBlock;
    // A negative count cast to size_t would ask for an enormous vector, so it is raised to 0
    // first.
    m_labelPrintFlags.assign(static_cast<std::size_t>(std::max(m_formData.GetLabelCount(), 0)), 1u);
}

void CChildDoc::RestoreForm()
{
    if (!m_pDocument)
        return;
    m_pDocument->m_formData.Copy(m_formData);
    m_pDocument->m_nOrientation = m_nOrientation;
    m_pDocument->m_nOneDesignPerBlock = m_nOneDesignPerBlock;
}

void CChildDoc::CapturePrintState()
{
    if (!m_pDocument)
        return;
    m_labelPrintFlags = m_pDocument->m_labelPrintFlags;
    m_nLabelSelect = m_pDocument->m_nLabelSelect;
    m_nPrintOffsetX = m_pDocument->m_nPrintOffsetX;
    m_nPrintOffsetY = m_pDocument->m_nPrintOffsetY;
}

void CChildDoc::RestorePrintState()
{
    if (!m_pDocument)
        return;
    m_pDocument->m_labelPrintFlags = m_labelPrintFlags;
    m_pDocument->m_nLabelSelect = m_nLabelSelect;
    m_pDocument->m_nPrintOffsetX = m_nPrintOffsetX;
    m_pDocument->m_nPrintOffsetY = m_nPrintOffsetY;
}

// Drops the background and the trailing value along with the pages. Code that sets those two has
// to do so after this call.
void CChildDoc::FreePages()
{
    m_pages.clear();
    m_nHasBackground = 0;
    m_nTrailingValue = 0;
    m_pBackground.reset();
}

// The layout kind is settled and the form turned before the pages are counted, since the count is
// taken from the form. The form is turned only if asked for and the orientation is 0. Existing
// page contents are lost.
void CChildDoc::RebuildPages(bool turn)
{
    if (!m_formData.IsFixed() && !m_formData.IsFree())
        m_formData.m_nLayoutKind = FORMLAYOUT_PLAIN;
    if (turn && m_nOrientation == 0)
        m_formData.Rotate(platform::AppProfile().GetProfileInt("Config", "LabelReverse", 0));
    const int count = PageCountOfForm(m_formData, m_nOneDesignPerBlock);
    FreePages();
    FreshPages(m_pages, count, GetAppServices().GetSheetStore().GetCurrentDocument());
}

void CChildDoc::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        // A sheet of no pages would make a file that cannot be opened again: the save fails instead.
        if (m_pages.empty())
            throw ArchiveException(ArchiveException::Cause::BadFormat,
                                   "a sheet without pages cannot be stored");
        m_formData.Serialize(ar);
        ar.WriteDword(AsDword(m_nOrientation));
        ar.WriteDword(AsDword(m_nOneDesignPerBlock));
        ar.WriteDword(static_cast<std::uint32_t>(m_pages.size()));
        ar.WriteDword(static_cast<std::uint32_t>(m_pages.size()));
        for (const auto& page : m_pages)
            page->Serialize(ar);
        ar.WriteDword(AsDword(m_nLabelSelect));
        ar.WriteInt(m_nPrintOffsetX);
        ar.WriteInt(m_nPrintOffsetY);
        WriteHeaderFooter(ar, m_headerFooter);
        // The flag follows the pointer, because the reader expects a background record after any
        // value but 0. With a background, a flag of 5 is stored as 5 and a flag of 0 as 1; without
        // one, 0 is stored whatever the member says.
        ar.WriteDword(m_pBackground ? AsDword(m_nHasBackground != 0 ? m_nHasBackground : 1) : 0u);
        if (m_pBackground)
            m_pBackground->Serialize(ar);
        ar.WriteDword(AsDword(m_nTrailingValue));
        return;
    }

    // Everything is read aside first, so a damaged record leaves this one as it was.
    CFormData form;
    form.Serialize(ar);
    const auto orientation = static_cast<int>(ar.ReadDword());
    const auto oneDesignPerBlock = static_cast<int>(ar.ReadDword());
    ar.ReadDword(); // the page count is stored twice; the second one counts
    const std::uint32_t pageCount = ar.ReadDword();
    if (pageCount == 0)
        throw ArchiveException(ArchiveException::Cause::BadFormat, "a stored sheet has no pages");
    const int labelCount = form.GetLabelCount();
    if (labelCount > kMaxLabelsPerSheet)
        throw ArchiveException(ArchiveException::Cause::BadFormat, "a stored sheet has too many labels");
    // The stored count must agree with the form just read: a form that gives 1 page with a stored
    // count of 3 is refused.
    if (pageCount != static_cast<std::uint32_t>(PageCountOfForm(form, oneDesignPerBlock)))
        throw ArchiveException(ArchiveException::Cause::BadFormat,
                               "a stored sheet's page count does not match its paper form");
    // Comes before reserve(), so a count too large for the remaining data is refused before memory
    // is set aside for it. At 6 bytes a page, 1000 pages need at least 6000 bytes.
    ar.CheckRemaining(pageCount, kMinPageBytes);

    std::vector<std::unique_ptr<CKxPartsContainer>> pages;
    pages.reserve(pageCount);
    for (std::uint32_t i = 0; i < pageCount; ++i) {
        auto page = std::make_unique<CKxPartsContainer>(m_pDocument);
        page->Serialize(ar);
        page->SetOwner(m_pDocument);
        page->SetEditPart(nullptr);
        pages.push_back(std::move(page));
    }
    ar.ReadDword(); // the label selection always starts cleared
    const std::int32_t offsetX = ar.ReadInt();
    const std::int32_t offsetY = ar.ReadInt();
    HeaderFooter headerFooter = ReadHeaderFooter(ar);
    const auto hasBackground = static_cast<int>(ar.ReadDword());
    std::unique_ptr<CKxParts> background;
    if (hasBackground != 0)
        background = ReadSheetBackground(ar);
    const auto trailingValue = static_cast<int>(ar.ReadDword());

    // No archive reads follow, so a damaged record can no longer interrupt the change. FreePages()
    // goes first because it would wipe the new background and trailing value.
    FreePages();
    m_formData = std::move(form);
    m_nOrientation = orientation;
    m_nOneDesignPerBlock = oneDesignPerBlock;
    m_pages = std::move(pages);
    // Print flags are not part of the record, so a loaded sheet starts with them all at 1. The
    // label count was taken before the form was moved away.
    m_labelPrintFlags.assign(static_cast<std::size_t>(labelCount), 1u);
    m_nLabelSelect = 0;
    m_nPrintOffsetX = offsetX;
    m_nPrintOffsetY = offsetY;
    m_headerFooter = std::move(headerFooter);
    m_nHasBackground = hasBackground;
    m_pBackground = std::move(background);
    m_nTrailingValue = trailingValue;
}
