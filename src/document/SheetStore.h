#pragma once

#include <memory>
#include <string>
#include <vector>

class CChildDoc;
class CChildView;
class CPondrelDoc;

// The sheets of the open document as the application keeps them: per sheet a stored record, a
// placeholder with the label it showed last, and a name (CP932). The document holds only the current
// sheet's pages; the current sheet's record keeps what was last captured from the document.
class SheetStore
{
public:
    // Adding or copying a sheet beyond this many is refused by the commands.
    static constexpr int kMaxSheets = 50;

    SheetStore();
    ~SheetStore();
    SheetStore(const SheetStore&) = delete;
    SheetStore& operator=(const SheetStore&) = delete;

    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    // Null outside the sheets.
    CChildDoc* GetSheet(int index) const;
    CChildView* GetPlaceholder(int index) const;
    // Empty outside the sheets.
    std::string GetSheetName(int index) const;
    void SetSheetName(int index, const std::string& name);

    // The current sheet's number, counted from 1 (0 before any document existed).
    int GetCurrentSheet() const { return m_nCurrentSheet; }
    void SetCurrentSheet(int number) { m_nCurrentSheet = number; }
    // The record of the current sheet, or null when the number names none.
    CChildDoc* GetCurrentSheetRecord() const { return GetSheet(m_nCurrentSheet - 1); }
    // The index of the label the current sheet shows.
    int GetCurrentPageIndex() const { return m_nCurrentPageIndex; }
    void SetCurrentPageIndex(int index) { m_nCurrentPageIndex = index; }
    // The sheet whose tab was chosen last, counted from 0.
    int GetSelectedSheetIndex() const { return m_nSelectedSheetIndex; }
    void SetSelectedSheetIndex(int index) { m_nSelectedSheetIndex = index; }
    // Which of a loaded file's page previews that have an image picks the sheet and page shown after
    // loading (0: the first page with content).
    int GetStartPreviewIndex() const { return m_nStartPreviewIndex; }
    void SetStartPreviewIndex(int index) { m_nStartPreviewIndex = index; }

    // The one document; every record makes its pages for it.
    CPondrelDoc* GetCurrentDocument() const { return m_pDocument; }
    void SetCurrentDocument(CPondrelDoc* document);

    // Takes the record at position (clamped to the sheets) with a new placeholder and the name.
    CChildDoc* Insert(int position, std::unique_ptr<CChildDoc> sheet, const std::string& name);
    // Deletes every record, placeholder and name; the current sheet becomes 1.
    void Clear();

    // The sheet operations keep the document, the current sheet number and the selected sheet naming
    // one sheet, and mark the document modified.
    // A new sheet at position taking the document's form with empty pages; it becomes the current
    // sheet (the document is captured into the old one first). An empty name becomes "ｼｰﾄ1".
    CChildDoc* InsertSheet(int position, const std::string& name);
    // A copy of the current sheet at position; it becomes current with the same page index.
    CChildDoc* CopySheet(int position, const std::string& name);
    // Deletes the current sheet; the next one (the previous one for the last) becomes current. False,
    // and nothing changed, with fewer than two sheets.
    bool DeleteCurrentSheet();
    // Moves the current sheet to position (past the end: the end); it stays current. False when
    // nothing moved.
    bool MoveCurrentSheet(int position);
    // False, and nothing changed, when the current sheet already has the name.
    bool RenameCurrentSheet(const std::string& name);
    // The base followed by the smallest number from 1 that no name of the form base + digits (or
    // the base alone, counting as 0) uses; numbers above 50 are not counted.
    static std::string MakeNewSheetName(const std::string& base, const std::vector<std::string>& names);
    std::vector<std::string> GetSheetNames() const;

    // Makes the sheet at index current and selected: the old current sheet is captured, the document's pages
    // are cleared, the sheet's pages restored into it (with reselect, the layout view shows the current page
    // index) and the current sheet number set. The document's modified flag stays as it was. False, and
    // nothing changed, without a document or for an index outside the sheets.
    bool SwitchToSheet(int index, bool reselect);

private:
    CChildDoc* AddCurrent(int position, std::unique_ptr<CChildDoc> sheet, const std::string& name);
    void MakeCurrent(int index);
    void MarkModified();

    struct Entry
    {
        std::unique_ptr<CChildDoc> sheet;
        std::unique_ptr<CChildView> placeholder;
        std::string name;
    };

    std::vector<Entry> m_sheets;
    int m_nCurrentSheet = 0;
    int m_nCurrentPageIndex = 0;
    int m_nSelectedSheetIndex = 0;
    int m_nStartPreviewIndex = 0;
    CPondrelDoc* m_pDocument = nullptr;
};
