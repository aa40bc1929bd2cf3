/*
 * Writes and reads the document file, and fits the fonts of a loaded file to the installed ones.
 * Saving uses the document as a workbench: the current sheet is stored first, each sheet is then
 * restored in turn to render its previews, and PutBackSheet brings the user's sheet and page back.
 * Loading reads everything into a LoadedFile before touching the open document, so a damaged file
 * fails early. OnOpenDocument lends a font list through m_pFontTableTarget for the length of the
 * load, and MergeLoadedFonts uses it afterwards.
 */
#include "document/PondrelDoc.h"

#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/DocumentFileHead.h"
#include "document/DocumentLoadRefused.h"
#include "document/FontReplacement.h"
#include "document/SheetStore.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/profile/Profile.h"
#include "render/LoadVersion.h"
#include "text/FontList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

using platform::Archive;
using platform::ArchiveException;

namespace {

// "ペルノバ for Windows", the title every document file starts with.
constexpr char kSignature[] = "\x83\x79\x83\x8b\x83\x6d\x83\x6f for Windows";
// Written as zeros and passed over on loading; both sides use this constant, and changing it would
// shift everything that follows in the file.
constexpr std::size_t kReservedBytes = 128;
// Longer sheet names than this are not typed by anyone: the file is damaged.
constexpr std::size_t kMaxSheetNameBytes = 1024;

// "ｼｰﾄを読込み中です."
constexpr char kLoadingMessage[] = "\xbc\xb0\xc4\x82\xf0\x93\xc7\x8d\x9e\x82\xdd\x92\x86\x82\xc5\x82\xb7.";
// "ＭＳ 明朝", the face that text of a face not installed falls back to.
constexpr char kFallbackFace[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
constexpr char kWrongFileMessage[] = "「ペルノバ２」のファイルでないか、ファイルが壊れています。";
constexpr char kDefaultExtension[] = ".pv2";

// "ｼｰﾄ%d": the name an unnamed sheet gets, numbered from 1.
std::string NumberedSheetName(int number)
{
    // Room for the longest int, "-2147483648" with its terminator taking 12 bytes.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    return std::string("\xbc\xb0\xc4") + digits;
}

bool PageHasContent(const CKxPartsContainer& page)
{
    return !page.GetParts().empty() || page.HasBackground();
}

// The load version is the file's while the sheets are read and the current one afterwards, whether
// the load succeeded or not.
class LoadVersionScope
{
public:
    // Sets nothing itself: LoadFile sets the version once it has been read, and the destructor
    // puts the current one back even when an exception ends the load.
    LoadVersionScope() = default;
    ~LoadVersionScope() { SetLoadVersion(kCurrentLoadVersion); }
    LoadVersionScope(const LoadVersionScope&) = delete;
    LoadVersionScope& operator=(const LoadVersionScope&) = delete;
};

class WaitBoxScope
{
public:
    explicit WaitBoxScope(const std::string& message) { GetAppServices().BeginWaitBox(message); }
    ~WaitBoxScope() { GetAppServices().EndWaitBox(); }
    WaitBoxScope(const WaitBoxScope&) = delete;
    WaitBoxScope& operator=(const WaitBoxScope&) = delete;
};

// The page's preview in the document's page image; false when none could be made.
bool RenderPreview(CPondrelDoc& doc, CKxPartsContainer* page)
{
    // A failed rendering must not leave the previous page's picture to be written for this page.
    doc.m_pageImage.Free();
    doc.RenderPageImage(page);
    return doc.m_pageImage.m_hDib != nullptr;
}

// Width, height and size, all 0. The entry still has to be written, because previews are matched
// to pages by their position.
void WriteEmptyPreview(Archive& ar)
{
    ar.WriteDword(0);
    ar.WriteDword(0);
    ar.WriteDword(0);
}

void WritePreview(Archive& ar, CPondrelDoc& doc, CKxPartsContainer* page)
{
    const CDIB& image = doc.m_pageImage;
    // image refers to the document's own page image, so after RenderPreview it shows the new
    // picture. Empty pages are sorted out first and cost no rendering.
    if (!PageHasContent(*page) || !RenderPreview(doc, page) || !image.m_hDib) {
        WriteEmptyPreview(ar);
        return;
    }
    platform::GlobalLockGuard lock(image.m_hDib);
    // The smaller of the stated size and the memory block, so that a stated size larger than the
    // block cannot make the write run past its end. The same number goes into the entry, which
    // keeps size and data in step.
    const std::size_t size = std::min<std::size_t>(image.m_imageSize, platform::GlobalSize(image.m_hDib));
    ar.WriteDword(static_cast<std::uint32_t>(image.m_width));
    ar.WriteDword(static_cast<std::uint32_t>(image.m_height));
    ar.WriteDword(static_cast<std::uint32_t>(size));
    ar.Write(lock.data(), size);
}

// The font table as the font list stores itself: the count, then the face names.
void WriteFontTable(Archive& ar, const CFontList* fonts)
{
    // Without a font list a count of 0 is written, which keeps the table present for the reader.
    const int count = fonts ? fonts->GetCount() : 0;
    ar.WriteDword(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i)
        ar.WriteString(fonts->GetAt(i)->elfLogFont.lfFaceName);
}

// Passes over bytes nobody reads, without holding more than a small block of them.
void SkipBytes(Archive& ar, std::uint32_t count)
{
    // Checked before the loop, so a damaged size is refused at once and not after reading through
    // the rest of the file.
    if (count > ar.remaining())
        throw ArchiveException(ArchiveException::Cause::EndOfFile, "a page preview runs past the end");
    std::array<char, 4096> scratch;
    while (count > 0) {
        // 10000 bytes are read as 4096, 4096 and 1808.
        const std::size_t n = std::min<std::size_t>(count, scratch.size());
        ar.ReadExact(scratch.data(), n);
        count -= static_cast<std::uint32_t>(n);
    }
}

// Everything a file holds, read aside before any of it replaces the open document.
struct LoadedFile
{
    std::int32_t labelCountFlags[4] = {};
    std::int16_t labelCountWords[3] = {};
    std::vector<std::unique_ptr<CChildDoc>> sheets;
    std::vector<std::string> names;
    // -1 means not determined yet; LoadFile relies on it while it searches for the sheet that
    // holds the start page, and raises what is left to 0 at the end.
    int sheetIndex = -1;
    int pageIndex = -1;
};

// Handed to ReadLeadingFields as a callback. The whole view is compared, so a title with padding
// zeros still attached would not match.
void CheckSignature(std::string_view stored)
{
    if (stored == kSignature)
        return;
    // Told once the load has ended and its wait box is gone, with the file's name.
    throw DocumentLoadRefused(kWrongFileMessage);
}

// The previews are skipped; the entry that decides the page shown is returned (-1 for none).
int ReadPreviews(Archive& ar, int startPreviewIndex)
{
    const std::uint32_t count = DocumentFileHead::ReadPreviewCount(ar, ar.remaining());
    int startEntry = -1;
    int withImage = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t size = DocumentFileHead::ReadPreviewSize(ar, ar.remaining());
        SkipBytes(ar, size);
        if (size == 0)
            continue;
        // startPreviewIndex counts only the entries with a picture, the result counts all of them.
        // With sizes 0, 500, 0, 700 and index 1 the result is 3. The loop goes on after the hit,
        // since the remaining previews must be passed over to reach the data behind them.
        if (startEntry < 0 && withImage == startPreviewIndex)
            startEntry = static_cast<int>(i);
        ++withImage;
    }
    return startEntry;
}

std::vector<std::string> ReadSheetNames(Archive& ar, std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = ar.ReadString();
        if (name.size() > kMaxSheetNameBytes)
            throw ArchiveException(ArchiveException::Cause::BadFormat, "a sheet name is too long");
        // The same replacement as on saving: an empty third name becomes number 3.
        names.push_back(name.empty() ? NumberedSheetName(static_cast<int>(i) + 1) : std::move(name));
    }
    return names;
}

} // namespace

void CPondrelDoc::Serialize(Archive& ar)
{
    if (ar.IsStoring())
        StoreFile(ar);
    else
        LoadFile(ar);
}

void CPondrelDoc::StoreFile(Archive& ar)
{
    AppServices& app = GetAppServices();
    SheetStore& sheets = app.GetSheetStore();
    int pageIndex = 0;
    int editIndex = -1;
    if (app.HasMainWindow() && app.HasLayoutView()) {
        // Text typed in place is the user's work: it is saved, and the editing goes on afterwards.
        editIndex = app.EndLayoutViewEditing();
        app.ClearLayoutViewSelection();
        pageIndex = sheets.GetCurrentPageIndex();
    } else if (app.HasMainWindow() && app.HasCurrentSheetView()) {
        pageIndex = app.GetSheetViewPageIndex();
    }
    // The store numbers the current sheet from 1, while GetSheet takes an index from 0.
    const int sheetIndex = sheets.GetCurrentSheet() - 1;

    ar.WriteDword(DocumentFileHead::kLeadingValue);
    char signature[DocumentFileHead::kSignatureBytes] = {};
    // The title goes in without its terminator; the zeros of the array pad the field to its fixed
    // length.
    std::memcpy(signature, kSignature, sizeof kSignature - 1);
    ar.Write(signature, sizeof signature);
    ar.WriteDword(static_cast<std::uint32_t>(kCurrentLoadVersion));
    for (int i = 0; i < 4; ++i)
        ar.WriteDword(0);
    WriteFontTable(ar, app.GetInstalledFonts());

    CChildDoc* current = sheets.GetSheet(sheetIndex);
    if (!current)
        throw std::out_of_range("the current sheet number names no sheet");
    // Copying pages marks the document modified; writing it changes nothing the user made.
    const ModifiedFlagKeeper kept(*this);
    // Must come before WriteSheets, which clears the pages of the document: edits not yet copied
    // into the sheet would be lost, both in the file and on the screen.
    current->SaveFromDocument();
    try {
        WriteSheets(ar);
    } catch (...) {
        // A failed write leaves the pages of some other sheet in the document, so the user's sheet
        // is put back before the exception goes on.
        PutBackSheet(sheetIndex, pageIndex, editIndex);
        throw;
    }
    PutBackSheet(sheetIndex, pageIndex, editIndex);
}

// Writes the previews of all pages, the label count fields, the reserved block, the sheets and
// last their names; LoadFile reads in the same order. Afterwards the document holds the pages of
// the last sheet, and the caller has to put the right one back.
void CPondrelDoc::WriteSheets(Archive& ar)
{
    SheetStore& sheets = GetAppServices().GetSheetStore();
    // Summed in 64 bits, so that too large a total is noticed and not wrapped. The count stands
    // before the previews, so the pages restored below have to add up to it.
    std::uint64_t total = 0;
    for (int i = 0; i < sheets.GetSheetCount(); ++i)
        total += static_cast<std::uint64_t>(sheets.GetSheet(i)->GetPageCount());
    if (total > UINT32_MAX)
        throw std::length_error("too many pages to write");
    ar.WriteDword(static_cast<std::uint32_t>(total));
    for (int i = 0; i < sheets.GetSheetCount(); ++i) {
        // Rendering works on the document, not on a sheet, so each sheet is moved in before its
        // previews are made.
        ClearPages();
        sheets.GetSheet(i)->RestoreToDocument(false);
        // The preview of page j is that page's: with one design per block a label index would name
        // another block's page.
        for (int j = 0; j < GetPageCount(); ++j)
            WritePreview(ar, *this, GetPage(j));
    }

    for (std::int32_t flag : m_labelCountFlags)
        ar.WriteInt(flag);
    // The cast keeps the bits: -1 is written as 65535 and becomes -1 again on loading.
    for (std::int16_t word : m_labelCountWords)
        ar.WriteWord(static_cast<std::uint16_t>(word));
    const char reserved[kReservedBytes] = {};
    ar.Write(reserved, sizeof reserved);

    ar.WriteDword(static_cast<std::uint32_t>(sheets.GetSheetCount()));
    for (int i = 0; i < sheets.GetSheetCount(); ++i)
        sheets.GetSheet(i)->Serialize(ar);
    for (int i = 0; i < sheets.GetSheetCount(); ++i) {
        const std::string name = sheets.GetSheetName(i);
        ar.WriteString(name.empty() ? NumberedSheetName(i + 1) : name);
    }
}

// Rebuilds what StoreFile disturbed: the sheet's pages first, then the selected page, then the
// views that show it. Without a main window there are no views to set. editIndex is what
// EndLayoutViewEditing returned, or -1 if there was no layout view.
void CPondrelDoc::PutBackSheet(int sheetIndex, int pageIndex, int editIndex)
{
    AppServices& app = GetAppServices();
    ClearPages();
    if (CChildDoc* sheet = app.GetSheetStore().GetSheet(sheetIndex))
        sheet->RestoreToDocument(false);
    CKxPartsContainer* page = SelectPage(pageIndex);
    if (!app.HasMainWindow())
        return;
    if (app.HasLayoutView()) {
        app.SetLayoutViewPage(page);
        app.RebuildObjectList(page);
        app.ResumeLayoutViewTextEdit(editIndex);
    }
    if (app.HasCurrentSheetView())
        app.SetSheetViewPage(page);
}

void CPondrelDoc::LoadFile(Archive& ar)
{
    WaitBoxScope waitBox(kLoadingMessage);
    LoadVersionScope loadVersion;
    AppServices& app = GetAppServices();
    SheetStore& store = app.GetSheetStore();

    CFontList dropped;
    // The face names go to the list lent by OnOpenDocument; in any other load they are read into a
    // local list and dropped, as the bytes have to be consumed either way.
    const std::uint32_t version = DocumentFileHead::ReadLeadingFields(
        ar, m_pFontTableTarget ? *m_pFontTableTarget : dropped, CheckSignature);
    // Has to be set before the sheets are read below, which happens under the version of the file.
    SetLoadVersion(static_cast<int>(version));

    LoadedFile file;
    int startEntry = ReadPreviews(ar, store.GetStartPreviewIndex());
    for (std::int32_t& flag : file.labelCountFlags)
        flag = ar.ReadInt();
    for (std::int16_t& word : file.labelCountWords)
        word = static_cast<std::int16_t>(ar.ReadWord());
    char reserved[kReservedBytes];
    ar.ReadExact(reserved, sizeof reserved);

    const std::uint32_t sheetCount = ar.ReadDword();
    // Checked before the first sheet is created, so a damaged count cannot start a long run of
    // allocations.
    if (sheetCount == 0 || sheetCount > static_cast<std::uint32_t>(SheetStore::kMaxSheets))
        throw ArchiveException(ArchiveException::Cause::BadFormat, "the sheet count is out of range");
    // Without a start entry the first sheet is taken; a sheetIndex of 0 also switches off the
    // search in the loop below.
    if (startEntry < 0) {
        file.sheetIndex = 0;
        file.pageIndex = -1;
    }
    for (std::uint32_t i = 0; i < sheetCount; ++i) {
        auto sheet = std::make_unique<CChildDoc>(this);
        sheet->Serialize(ar);
        if (file.sheetIndex < 0) {
            // startEntry counts pages over the whole file and is reduced by each sheet passed.
            // With sheets of 3 and 4 pages, entry 5 fails against 3, becomes 2 and is found as
            // page 2 of sheet 1, both counted from 0.
            if (startEntry < sheet->GetPageCount()) {
                file.sheetIndex = static_cast<int>(i);
                file.pageIndex = startEntry;
            } else {
                startEntry -= sheet->GetPageCount();
            }
        }
        file.sheets.push_back(std::move(sheet));
    }
    file.names = ReadSheetNames(ar, sheetCount);
    // An entry beyond the last page leaves both at -1, and the first page of the first sheet is
    // shown.
    file.sheetIndex = std::max(file.sheetIndex, 0);
    file.pageIndex = std::max(file.pageIndex, 0);

    // The whole file is read: only now does it replace the open document.
    DeleteContents();
    store.Clear();
    for (std::size_t i = 0; i < file.sheets.size(); ++i)
        store.Insert(static_cast<int>(i), std::move(file.sheets[i]), file.names[i]);
    std::copy(std::begin(file.labelCountFlags), std::end(file.labelCountFlags), m_labelCountFlags);
    std::copy(std::begin(file.labelCountWords), std::end(file.labelCountWords), m_labelCountWords);
    ClearPages();
    store.SetSelectedSheetIndex(file.sheetIndex);
    store.SetCurrentPageIndex(file.pageIndex);
    // Numbered from 1 here, unlike the selected sheet index set above.
    store.SetCurrentSheet(file.sheetIndex + 1);
    store.GetSheet(file.sheetIndex)->RestoreToDocument(true);
    // One flag per label, all set. The count is read after the sheet is restored, so that it fits
    // the form data then in place; a negative one is raised to 0, as the cast would turn it into a
    // huge size.
    m_labelPrintFlags.assign(static_cast<std::size_t>(std::max(m_formData.GetLabelCount(), 0)), 1u);
    m_nLabelSelect = 0;
}

bool CPondrelDoc::OnOpenDocument(const std::string& path)
{
    CFontList loaded;
    // LoadFile fills the list through this pointer. It is local, so the pointer is set back to
    // null before returning, but only after MergeLoadedFonts has used it.
    m_pFontTableTarget = &loaded;
    const bool opened = DocumentBase::OnOpenDocument(path);
    if (opened) {
        MergeLoadedFonts();
        AppServices& app = GetAppServices();
        app.InvalidateViews();
        app.SelectDocumentPrinter();
        SetTitle(path);
        // Comes last, so that whatever the font replacement or the steps above marked as modified
        // does not count as a change by the user.
        SetModifiedFlag(false);
    }
    m_pFontTableTarget = nullptr;
    return opened;
}

// An empty path asks the user for a name and returns false when none is chosen; a given path is
// saved without asking. The current sheet is brought up to date in both cases.
bool CPondrelDoc::DoSave(const std::string& path, bool replace)
{
    AppServices& app = GetAppServices();
    if (CChildDoc* current = app.GetSheetStore().GetCurrentSheetRecord()) {
        const ModifiedFlagKeeper kept(*this);
        current->SaveFromDocument();
    }
    if (!path.empty())
        return DocumentBase::DoSave(path, replace);

    std::string proposal = GetPathName();
    std::string folder;
    // "/home/cards/a.pv2" gives the folder "/home/cards/" and the proposal "a.pv2"; without a
    // slash the whole path is the proposal and the folder stays empty.
    if (const auto slash = proposal.rfind('/'); slash != std::string::npos) {
        folder = proposal.substr(0, slash + 1);
        proposal.erase(0, slash + 1);
    }
    if (replace && proposal.empty()) {
        // The title is cut at the first character of the set: "Card #2" becomes "Card" and then
        // "Card.pv2". A title that starts with such a character leaves the proposal empty, and no
        // extension is added.
        proposal = GetTitle().substr(0, GetTitle().find_first_of(" #%;/\\"));
        if (!proposal.empty())
            proposal += kDefaultExtension;
    }
    // The folder comes from the document's path, else from the profile, else from the user folder.
    if (folder.empty())
        folder = platform::AppProfile().GetProfileText("Config", "DefaultFolder").toStdString();
    if (folder.empty())
        folder = app.GetUserFolder();
    const std::string chosen = app.AskSaveFileName(folder, proposal);
    if (chosen.empty())
        return false;
    return DocumentBase::DoSave(chosen, replace);
}

namespace {

// The face names the parts of a page use, appended to names when not there yet.
void CollectFaceNames(const CKxPartsContainer& page, FaceNameList& names)
{
    for (CKxParts* part : page.GetParts()) {
        FaceNameList used;
        part->GetAttribute(KXATTR_FACENAMES, &used, 0);
        for (std::string& name : used) {
            // The list keeps the order of first use and holds each name once, so every face gets
            // one replacement entry.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
}

void ReplaceFaces(const CKxPartsContainer& page, const FontReplacementList& entries)
{
    // The attribute that returns face names when read takes the list of replacements when set.
    for (CKxParts* part : page.GetParts())
        part->SetAttribute(KXATTR_FACENAMES, &entries, nullptr);
}

// Tries the same face among the installed ones, then the fallback face, then the first installed
// face. oldIndex refers to the table of the file and newIndex to the installed list, so the two
// must not be mixed.
FontReplacement ReplacementFor(const std::string& name, const CFontList& loaded, const CFontList& installed)
{
    FontReplacement entry;
    entry.oldName = name;
    entry.oldIndex = loaded.IndexOf(name);
    entry.newIndex = installed.MapIndexFrom(entry.oldIndex, loaded);
    entry.newName = name;
    if (entry.newIndex >= 0)
        return entry;
    entry.newIndex = installed.IndexOf(kFallbackFace);
    if (entry.newIndex >= 0) {
        entry.newName = kFallbackFace;
    } else if (const ENUMLOGFONT* first = installed.GetAt(0)) {
        entry.newName = first->elfLogFont.lfFaceName;
        entry.newIndex = 0;
    }
    // With no face installed at all the name stays and has no index.
    return entry;
}

} // namespace

void CPondrelDoc::MergeLoadedFonts()
{
    if (!m_pFontTableTarget)
        return;
    // Every sheet's pages, not only the current ones: a sheet made current later shows its text in
    // installed faces too.
    std::vector<const CKxPartsContainer*> pages;
    // The document's own pages are gathered besides those of the sheets, because the current sheet
    // has been restored into the document.
    for (int i = 0; i < GetPageCount(); ++i)
        pages.push_back(GetPage(i));
    const SheetStore& store = GetAppServices().GetSheetStore();
    for (int s = 0; s < store.GetSheetCount(); ++s) {
        const CChildDoc* sheet = store.GetSheet(s);
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            pages.push_back(sheet->GetPage(i));
    }

    FaceNameList names;
    // All names are gathered before any page is changed; otherwise faces already replaced would be
    // collected as if they came from the file.
    for (const CKxPartsContainer* page : pages)
        CollectFaceNames(*page, names);
    if (names.empty())
        return;
    // Takes the place of a missing installed list, so that ReplacementFor can work with a
    // reference; the names then stay as they are.
    const CFontList none;
    const CFontList* installed = GetAppServices().GetInstalledFonts();
    FontReplacementList entries;
    for (const std::string& name : names)
        entries.push_back(ReplacementFor(name, *m_pFontTableTarget, installed ? *installed : none));
    for (const CKxPartsContainer* page : pages)
        ReplaceFaces(*page, entries);
}
