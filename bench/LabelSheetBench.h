#pragma once

#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "model/KxPartsContainer.h"
#include "parts/KxPolyParts.h"
#include "support/LabelForms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// 2 columns x 6 rows of 86 x 44 mm labels on A4, one design per label.
inline CFormData LabelForm(std::uint32_t bleed = 0)
{
    std::vector<double> rows;
    for (int row = 0; row < 6; ++row)
        rows.push_back(105.0 + 460.0 * row);
    return sheetforms::A4FixedLabels({165.0, 1075.0}, rows, 860.0, 440.0, bleed);
}

// The blank name-label sheet: 10 columns x 27 rows of rounded 17.8 x 10 mm labels on A4, one page per
// label.
inline CFormData NameLabelForm270()
{
    std::vector<double> columns;
    for (int column = 0; column < 10; ++column)
        columns.push_back(47.5 + 203.0 * column);
    std::vector<double> rows;
    for (int row = 0; row < 27; ++row)
        rows.push_back(135.0 + 100.0 * row);
    CFormData form = sheetforms::A4FixedLabels(columns, rows, 178.0, 100.0);
    form.m_fixed.back().shape = 7;
    return form;
}

inline std::unique_ptr<CPondrelDoc> MakeNameLabelSheet()
{
    auto doc = std::make_unique<CPondrelDoc>();
    doc->m_formData = NameLabelForm270();
    doc->m_nOneDesignPerBlock = 0;
    doc->RebuildPages(false);
    return doc;
}

// count overlapping outlined polygons in colours that follow seed, at the given transparency.
inline void FillLabelPage(CKxPartsContainer& page, int count, int seed, int transparency)
{
    for (int i = 0; i < count; ++i) {
        auto* part = new CKxPolyParts;
        const double x = -380.0 + (i % 6) * 130.0;
        const double y = -180.0 + (i / 6) * 75.0;
        part->AddPoint(x, y);
        part->AddPoint(x + 160.0, y + 20.0);
        part->AddPoint(x + 120.0, y + 110.0);
        part->AddPoint(x - 10.0, y + 90.0);
        part->m_bClosed = 1;
        part->m_fill.kind = 1;
        part->m_fill.color = static_cast<COLORREF>(0x1F3F7F * (i + 1) + 0x2040 * seed) & 0xFFFFFF;
        part->m_line.kind = 1;
        part->m_line.width = 3.0;
        part->m_line.color = 0;
        if (transparency != 0)
            part->SetTransparency(transparency);
        page.AddPart(part);
    }
}

// The label sheet with partsPerPage half-transparent polygons on each label.
inline std::unique_ptr<CPondrelDoc> MakeLabelSheet(int partsPerPage)
{
    auto doc = std::make_unique<CPondrelDoc>();
    doc->m_formData = LabelForm(1000);
    doc->m_nOneDesignPerBlock = 0;
    doc->RebuildPages(false);
    for (int p = 0; p < doc->GetPageCount(); ++p)
        FillLabelPage(*doc->GetPage(p), partsPerPage, p, 50);
    return doc;
}

// The document's sheets in the application's sheet store, each a label sheet with partsPerPage
// polygons on every label; the first one current.
inline void MakeLabelSheets(CPondrelDoc& doc, int sheetCount, int partsPerPage)
{
    SheetStore& sheets = GetAppServices().GetSheetStore();
    sheets.Clear();
    for (int s = 0; s < sheetCount; ++s) {
        auto sheet = std::make_unique<CChildDoc>(&doc);
        sheet->m_formData.Copy(LabelForm());
        sheet->m_nOneDesignPerBlock = 0;
        sheet->RebuildPages(false);
        for (int p = 0; p < sheet->GetPageCount(); ++p)
            FillLabelPage(*sheet->GetPage(p), partsPerPage, s * 12 + p, 0);
        sheets.Insert(s, std::move(sheet), std::string());
    }
    sheets.SetCurrentSheet(1);
    doc.ClearPages();
    sheets.GetSheet(0)->RestoreToDocument(false);
}

} // namespace bench
