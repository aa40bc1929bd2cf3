#pragma once

#include "forms/FormData.h"
#include "platform/gdi/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKxParts;
class CKxPartsContainer;
class CPondrelDoc;

namespace platform {
class Archive;
}

// One sheet of the document while another sheet is current: its paper form, flags, pages and print
// state, and the values only the document file carries. Making a sheet current copies it into the
// document; capturing copies the document back.
class CChildDoc
{
public:
    // Stored with the sheet; nothing else reads or changes it.
    struct HeaderFooterEntry
    {
        std::int32_t first = 0;
        std::int32_t second = 150;
        std::string text;
    };
    struct HeaderFooter
    {
        HeaderFooterEntry entries[2];
        std::string faceName = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"; // "ＭＳ ゴシック"
        std::int32_t first = 0;
        std::int32_t second = 120;
    };

    // A Fixed A4 form with one label and one empty page, for the application's current document.
    CChildDoc();
    explicit CChildDoc(CPondrelDoc* document);
    ~CChildDoc();
    CChildDoc(const CChildDoc&) = delete;
    CChildDoc& operator=(const CChildDoc&) = delete;

    // Copies the document's pages, form and print state into this record.
    void SaveFromDocument();
    // Puts this record into the document, whose pages the caller has cleared; with reselect the
    // layout view (when there is one) shows the page of the application's current page index.
    void RestoreToDocument(bool reselect);
    void SavePages();
    // Appends copies of this record's pages to the document's.
    void RestorePages();
    // Takes the document's form and flags; the print flags become one 1 per label.
    void CaptureForm();
    void RestoreForm();
    void CapturePrintState();
    void RestorePrintState();
    // Deletes the pages and the sheet-level background; the trailing value becomes 0.
    void FreePages();
    // Replaces the pages by empty ones made from the form, turned first (in the direction of
    // "Config" "LabelReverse") when turn is set and the orientation is 0. The print flags stay.
    void RebuildPages(bool turn);

    // The sheet's part of the document file. A stored sheet whose page count is 0 or is not what its
    // form and flag make is refused with the archive's BadFormat error; a failed load leaves the record
    // as it was.
    void Serialize(platform::Archive& ar);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Null outside the list.
    CKxPartsContainer* GetPage(int index) const;
    bool IsOneDesignPerBlock() const { return m_nOneDesignPerBlock != 0; }
    CKxParts* GetBackground() const { return m_pBackground.get(); }

    CFormData m_formData;
    int m_nOrientation = 1;
    int m_nOneDesignPerBlock = 1;
    std::vector<unsigned> m_labelPrintFlags;
    int m_nLabelSelect = 0;
    int m_nPrintOffsetX = 0;
    int m_nPrintOffsetY = 0;
    HeaderFooter m_headerFooter;
    CPondrelDoc* m_pDocument = nullptr;
    int m_nHasBackground = 0;
    int m_nTrailingValue = 0;
    int m_nTabTick = 0; // not stored: the print tick of the sheet's tab
    RECT m_rcTabTick{}; // not stored: where the tick is drawn on the tab

private:
    std::vector<std::unique_ptr<CKxPartsContainer>> m_pages;
    std::unique_ptr<CKxParts> m_pBackground;
};
