/*
 * Keeps the sheets as an ordered list and swaps them through the one document, which holds the
 * pages of a single sheet at a time. Switching follows a fixed order: capture the document's pages
 * into the current record, clear the document, then restore the other record's pages. The current
 * sheet is a number counted from 1 while list positions count from 0, so the code converts by one
 * between them. Inserting and copying share one tail that adds the record, makes it current and
 * marks the document modified.
 */
#include "document/SheetStore.h"

#include "document/ChildDoc.h"
#include "document/ChildView.h"
#include "document/PondrelDoc.h"

#include <algorithm>
#include <array>

namespace {

// "ｼｰﾄ1", the name of a sheet inserted without one.
constexpr char kFirstSheetName[] = "\xBC\xB0\xC4"
                                   "1";

} // namespace

SheetStore::SheetStore() = default;
// Defined here, where the record and placeholder types are complete, because destroying their
// unique_ptrs needs the full types.
SheetStore::~SheetStore() = default;

CChildDoc* SheetStore::GetSheet(int index) const
{
    // A current sheet number of 0 arrives here as index -1, so this check also answers for a store
    // without a current sheet.
    if (index < 0 || index >= GetSheetCount())
        return nullptr;
    return m_sheets[static_cast<std::size_t>(index)].sheet.get();
}

CChildView* SheetStore::GetPlaceholder(int index) const
{
    if (index < 0 || index >= GetSheetCount())
        return nullptr;
    return m_sheets[static_cast<std::size_t>(index)].placeholder.get();
}

std::string SheetStore::GetSheetName(int index) const
{
    if (index < 0 || index >= GetSheetCount())
        return std::string();
    return m_sheets[static_cast<std::size_t>(index)].name;
}

void SheetStore::SetSheetName(int index, const std::string& name)
{
    if (index >= 0 && index < GetSheetCount())
        m_sheets[static_cast<std::size_t>(index)].name = name;
}

void SheetStore::SetCurrentDocument(CPondrelDoc* document)
{
    m_pDocument = document;
    // The records are used without a null check because Insert refuses a null one.
    for (Entry& entry : m_sheets)
        entry.sheet->m_pDocument = document;
}

CChildDoc* SheetStore::Insert(int position, std::unique_ptr<CChildDoc> sheet, const std::string& name)
{
    if (!sheet)
        return nullptr;
    position = std::clamp(position, 0, GetSheetCount());
    // Taken before the move empties the unique_ptr. It stays valid when the vector grows, since
    // the record itself lives on the heap.
    CChildDoc* inserted = sheet.get();
    m_sheets.insert(m_sheets.begin() + position,
                    Entry{std::move(sheet), std::make_unique<CChildView>(), name});
    return inserted;
}

void SheetStore::Clear()
{
    m_sheets.clear();
    m_nCurrentSheet = 1;
}

CChildDoc* SheetStore::InsertSheet(int position, const std::string& name)
{
    // The capture must come before the insertion: a new entry at or before the current one shifts
    // the indexes, and m_nCurrentSheet would then name another record.
    if (CChildDoc* current = GetCurrentSheetRecord())
        current->SaveFromDocument();
    auto sheet = std::make_unique<CChildDoc>(m_pDocument);
    sheet->CaptureForm();
    sheet->RebuildPages(false);
    m_nCurrentPageIndex = 0;
    return AddCurrent(position, std::move(sheet), name);
}

CChildDoc* SheetStore::CopySheet(int position, const std::string& name)
{
    CChildDoc* current = GetCurrentSheetRecord();
    if (!current || !m_pDocument)
        return nullptr;
    current->SaveFromDocument();
    auto sheet = std::make_unique<CChildDoc>(m_pDocument);
    // The document still holds the current sheet's pages, so capturing it a second time makes the
    // copy.
    sheet->SaveFromDocument();
    return AddCurrent(position, std::move(sheet), name);
}

CChildDoc* SheetStore::AddCurrent(int position, std::unique_ptr<CChildDoc> sheet, const std::string& name)
{
    // Clamped here as well as in Insert because MakeCurrent needs the index the sheet really got:
    // position 9 with 3 sheets becomes 3.
    position = std::clamp(position, 0, GetSheetCount());
    CChildDoc* inserted = Insert(position, std::move(sheet), name.empty() ? kFirstSheetName : name);
    MakeCurrent(position);
    MarkModified();
    return inserted;
}

// Replaces the document's pages without capturing them, so callers save them first if they are
// still wanted. With a document set, the index must name an existing sheet.
void SheetStore::MakeCurrent(int index)
{
    m_nCurrentSheet = index + 1;
    m_nSelectedSheetIndex = index;
    if (!m_pDocument)
        return;
    m_pDocument->ClearPages();
    GetSheet(index)->RestoreToDocument(true);
}

void SheetStore::MarkModified()
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}

bool SheetStore::DeleteCurrentSheet()
{
    const int index = m_nCurrentSheet - 1;
    if (GetSheetCount() < 2 || !GetSheet(index))
        return false;
    // With three sheets and the third current, index 2 goes and min(2, 1) picks the new last
    // sheet. Nothing is captured first, as the record is dropped.
    m_sheets.erase(m_sheets.begin() + index);
    // The next sheet slides into the deleted one's place; the last one's neighbour is before it.
    MakeCurrent(std::min(index, GetSheetCount() - 1));
    MarkModified();
    return true;
}

bool SheetStore::MoveCurrentSheet(int position)
{
    const int index = m_nCurrentSheet - 1;
    if (!GetSheet(index))
        return false;
    position = std::clamp(position, 0, GetSheetCount() - 1);
    if (position == index)
        return false;
    GetSheet(index)->SaveFromDocument();
    Entry moved = std::move(m_sheets[static_cast<std::size_t>(index)]);
    // Position counts in the list after the removal: moving A of A, B, C to 2 leaves B, C, then
    // gives B, C, A.
    m_sheets.erase(m_sheets.begin() + index);
    m_sheets.insert(m_sheets.begin() + position, std::move(moved));
    m_nCurrentSheet = position + 1;
    m_nSelectedSheetIndex = position;
    m_nCurrentPageIndex = 0;
    MarkModified();
    return true;
}

bool SheetStore::RenameCurrentSheet(const std::string& name)
{
    const int index = m_nCurrentSheet - 1;
    if (!GetSheet(index) || GetSheetName(index) == name)
        return false;
    SetSheetName(index, name);
    MarkModified();
    return true;
}

std::vector<std::string> SheetStore::GetSheetNames() const
{
    std::vector<std::string> names;
    for (const Entry& entry : m_sheets)
        names.push_back(entry.name);
    return names;
}

std::string SheetStore::MakeNewSheetName(const std::string& base, const std::vector<std::string>& names)
{
    // Slot n tells whether number n is taken. With base "S", the names "S", "S1" and "S3" fill
    // slots 0, 1 and 3, and the answer is "S2".
    std::array<bool, kMaxSheets + 1> used{};
    for (const std::string& name : names) {
        if (name.compare(0, base.size(), base) != 0)
            continue;
        const std::string digits = name.substr(base.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Long digit runs are numbers far above the limit.
        const int number = digits.size() > 3 ? kMaxSheets + 1 : digits.empty() ? 0 : std::stoi(digits);
        if (number <= kMaxSheets)
            used[static_cast<std::size_t>(number)] = true;
    }
    int number = 1;
    // The limit is tested before the slot is read; with 1 to 50 all taken the loop stops at 51.
    while (number <= kMaxSheets && used[static_cast<std::size_t>(number)])
        ++number;
    return base + std::to_string(number);
}

bool SheetStore::SwitchToSheet(int index, bool reselect)
{
    CChildDoc* next = GetSheet(index);
    if (!m_pDocument || !next)
        return false;
    // Copying pages marks the document modified; a switch changes nothing the user made.
    const DocumentBase::ModifiedFlagKeeper kept(*m_pDocument);
    // Must run while m_nCurrentSheet still names the old sheet and before ClearPages empties what
    // is captured.
    if (CChildDoc* current = GetCurrentSheetRecord())
        current->SaveFromDocument();
    m_pDocument->ClearPages();
    next->RestoreToDocument(reselect);
    m_nCurrentSheet = index + 1;
    m_nSelectedSheetIndex = index;
    return true;
}
