#pragma once

#include "forms/FormData.h"

#include <cstdint>
#include <utility>
#include <vector>

// Label sheets the tests and benchmarks lay out.
namespace sheetforms {

// A block of width x height labels (0.1 mm) at every column and row position.
inline FORMDATA_FIXED Block(std::vector<double> columns, std::vector<double> rows, double width,
                            double height, std::uint32_t bleed = 0)
{
    FORMDATA_FIXED block;
    block.shape = 1;
    block.width = width;
    block.height = height;
    block.horzPos = std::move(columns);
    block.vertPos = std::move(rows);
    block.bleed = bleed;
    return block;
}

// A4 with one such block.
inline CFormData A4FixedLabels(std::vector<double> columns, std::vector<double> rows, double width,
                               double height, std::uint32_t bleed = 0)
{
    CFormData form;
    form.m_dSheetWidth = 2100.0;
    form.m_dSheetHeight = 2970.0;
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    form.m_fixed.push_back(Block(std::move(columns), std::move(rows), width, height, bleed));
    return form;
}

// 3 x 4 labels of 600 x 600.
inline CFormData TwelveLabelForm()
{
    return A4FixedLabels({100.0, 750.0, 1400.0}, {150.0, 850.0, 1550.0, 2250.0}, 600.0, 600.0);
}

} // namespace sheetforms
