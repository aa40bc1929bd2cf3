/*
 * Walks the texts of a page's selection and reduces them to one style record and three flags. Scan
 * sets the flags to true, copies the first text found into the record and has CompareOne test each
 * text against it; CompareOne can only turn a flag off, so a new run of comparisons needs a Reset
 * first.
 */
#include "text/SelectedTextAttrCheck.h"

#include "model/KxGroupParts.h"
#include "model/KxPartsContainer.h"

#include <cstring>

namespace {

constexpr WORD kGradationFill = 3;
constexpr WORD kImageFill = 4;

// The colour the text bar shows for a face fill: the stop at position 0 of a gradation.
COLORREF ShownColour(const TEXT_FILL& fill)
{
    if (fill.kind == kGradationFill)
        return SelectedTextAttrCheck::FindStopColour(0, fill);
    return fill.color;
}

} // namespace

SelectedTextAttrCheck::SelectedTextAttrCheck(void* owner, CKxPartsContainer* page)
    : m_pOwner(owner), m_pPage(page)
{
}

void SelectedTextAttrCheck::SetAll(bool value)
{
    m_bSameFace = value;
    m_bSameSize = value;
    m_bSameColor = value;
}

bool SelectedTextAttrCheck::Scan(TEXT_STYLE& record, TextFillImages* images)
{
    Reset();
    record.decoration = 0;
    // Without a page the flags stay true, so the returned false is what tells the caller that
    // nothing was found.
    if (!m_pPage)
        return false;
    bool first = true;
    // A selected group's texts are part of what the selection holds.
    for (CKxParts* selected : m_pPage->GetSelection()) {
        ForEachLeafPart(*selected, true, [&](CKxParts& part) {
            const auto* text = dynamic_cast<const CPondrelTextParts*>(&part);
            if (!text)
                return;
            CompareOne(*text, record, first, images);
            first = false;
        });
    }
    return !first;
}

void SelectedTextAttrCheck::CompareOne(const CPondrelTextParts& part, TEXT_STYLE& record, bool copy,
                                       TextFillImages* images)
{
    // The copy below brings the first text's decoration back, so it survives only when a single
    // text is selected.
    record.decoration = 0;
    const TEXT_STYLE& style = part.GetStyle();
    if (copy) {
        record = style;
        if (images)
            *images = part.GetFillImages();
    }
    if (m_bSameFace && std::strncmp(style.faceName, record.faceName, sizeof record.faceName) != 0)
        m_bSameFace = false;
    if (m_bSameSize && style.size != record.size)
        m_bSameSize = false;
    if (!m_bSameColor)
        return;
    // An image fill has no colour to compare, so the record takes over the next text's fill until
    // it holds another kind. For image, red, blue the record becomes red, and blue then clears the
    // flag.
    if (record.faceFill.kind == kImageFill) {
        record.faceFill = style.faceFill;
        if (images)
            images->face = part.GetFaceImage();
        return;
    }
    if (style.faceFill.kind == kImageFill)
        return;
    if (ShownColour(record.faceFill) != ShownColour(style.faceFill))
        m_bSameColor = false;
}

COLORREF SelectedTextAttrCheck::FindStopColour(int position, const TEXT_FILL& fill)
{
    return CPondrelTextParts::FindStopColour(position, fill);
}
