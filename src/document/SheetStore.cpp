#include "document/SheetStore.h"

#include "document/ChildDoc.h"
#include "document/ChildView.h"
#include "document/PondrelDoc.h"

#include <algorithm>

namespace {

// "ｼｰﾄ1", the name of a sheet inserted without one.
constexpr char kFirstSheetName[] = "\xBC\xB0\xC4"
                                   "1";

} // namespace

SheetStore::SheetStore() = default;
SheetStore::~SheetStore() = default;

CChildDoc* SheetStore::GetSheet(int index) const
{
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
    for (Entry& entry : m_sheets)
        entry.sheet->m_pDocument = document;
}

CChildDoc* SheetStore::Insert(int position, std::unique_ptr<CChildDoc> sheet, const std::string& name)
{
    if (!sheet)
        return nullptr;
    position = std::clamp(position, 0, GetSheetCount());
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
    if (CChildDoc* current = GetCurrentSheetRecord())
        current->SaveFromDocument();
    position = std::clamp(position, 0, GetSheetCount());
    auto sheet = std::make_unique<CChildDoc>(m_pDocument);
    sheet->CaptureForm();
    sheet->RebuildPages(false);
    CChildDoc* inserted = Insert(position, std::move(sheet), name.empty() ? kFirstSheetName : name);
    if (m_pDocument && position == m_nCurrentSheet - 1) {
        m_pDocument->ClearPages();
        inserted->RestoreToDocument(true);
    }
    m_nCurrentPageIndex = 0;
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    return inserted;
}

bool SheetStore::SwitchToSheet(int index, bool reselect)
{
    CChildDoc* next = GetSheet(index);
    if (!m_pDocument || !next)
        return false;
    // Copying pages marks the document modified; a switch changes nothing the user made.
    const bool modified = m_pDocument->IsModified();
    if (CChildDoc* current = GetCurrentSheetRecord())
        current->SaveFromDocument();
    m_pDocument->ClearPages();
    next->RestoreToDocument(reselect);
    m_nCurrentSheet = index + 1;
    m_pDocument->SetModifiedFlag(modified);
    return true;
}
