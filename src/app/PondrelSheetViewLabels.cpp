// The sheet view's commands: clearing, copying, moving and re-dating labels, zoom and the hand tool.
#include "app/PondrelSheetView.h"
#include "app/SheetViewPrinter.h"

#include "calendar/DatedPartsShift.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "text/PondrelTextParts.h"
#include "ui/DialogOpeners.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The view claims these three without acting: OnCommand reports them as handled, and
// OnUpdateCommand leaves them disabled and unchecked.
constexpr int kCopyCommand = 57634;
constexpr int kCutCommand = 57635;
constexpr int kPasteCommand = 57637;

// A label's shape and size, as far as its layout record tells them.
struct LabelKind
{
    // False when no layout record was found. Two such labels compare equal, so MoveOrCopyLabel
    // asks the plain question; one with a record and one without count as different.
    bool known = false;
    int shape = 0;
    double width = 0.0;
    double height = 0.0;

    // Compares the sizes exactly, without tolerance: widths of 700.0 and 700.1 make two kinds.
    bool operator==(const LabelKind&) const = default;
};

template <typename Record> LabelKind KindOf(const Record* record)
{
    if (!record)
        return LabelKind{};
    return LabelKind{true, record->shape, record->width, record->height};
}

// Fixed and free forms keep their records in different places, and any other form gives an unknown
// kind. An out_of_range from the free lookup is turned into an unknown kind too, so a question can
// still be asked.
LabelKind KindOfLabel(const CPondrelDoc& document, const CKxPartsContainer* page)
{
    const CFormData& form = document.m_formData;
    if (form.IsFixed())
        return KindOf(document.GetFixedLabelRecord(page));
    if (!form.IsFree())
        return LabelKind{};
    try {
        return KindOf(document.GetFreeLabelRecord(page));
    } catch (const std::out_of_range&) {
        return LabelKind{};
    }
}

// A background alone counts as contents, even without parts. This decides both the second question
// of a move or copy and whether the clear command is enabled.
bool HasContents(const CKxPartsContainer& page)
{
    return !page.GetParts().empty() || page.GetBackground() != nullptr;
}

QString LabelQuestion(bool copy, bool sameSize)
{
    if (copy && sameSize)
        return QStringLiteral("ﾗﾍﾞﾙをｺﾋﾟｰします。よろしいですか？");
    if (copy)
        return QStringLiteral(
            "ｺﾋﾟｰ先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\nﾗﾍﾞﾙのﾚｲｱｳﾄが変わってしまいますが良いですか？");
    if (sameSize)
        return QStringLiteral("ﾗﾍﾞﾙを移動します。よろしいですか？");
    return QStringLiteral(
        "移動先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\nﾗﾍﾞﾙのﾚｲｱｳﾄが変わってしまいますが良いですか？");
}

} // namespace

bool CPondrelSheetView::CanDragLabels() const
{
    if (!m_pDocument)
        return false;
    const CFormData& form = m_pDocument->m_formData;
    return form.IsFree() || (form.IsFixed() && !m_pDocument->IsOneDesignPerBlock());
}

void CPondrelSheetView::MarkModified()
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
}

void CPondrelSheetView::MoveOrCopyLabel(CKxPartsContainer* destination, CKxPartsContainer* source, bool copy)
{
    // Source and destination must differ: a move onto itself would end by clearing the very label
    // it had just filled.
    if (!m_pDocument || !destination || !source || destination == source)
        return;
    const bool sameSize = KindOfLabel(*m_pDocument, destination) == KindOfLabel(*m_pDocument, source);
    if (!DialogOpeners::AskYesNo(this, LabelQuestion(copy, sameSize)))
        return;
    // What the destination holds is lost: the user says so once more.
    if (HasContents(*destination) &&
        !DialogOpeners::AskYesNo(this, copy ? QStringLiteral("ｺﾋﾟｰ先のﾗﾍﾞﾙはｸﾘｱされます。よろしいですか？")
                                            : QStringLiteral("移動先のﾗﾍﾞﾙはｸﾘｱされます。よろしいですか？")))
        return;
    // A move is a copy followed by emptying the source, so the order matters. Nothing has been
    // touched up to this point, and a No to either question leaves both labels as they were.
    m_pDocument->CopyPage(destination, source);
    if (!copy)
        source->DeleteAll();
    MarkModified();
    InvalidateAll();
}

void CPondrelSheetView::ClearLabel()
{
    CKxPartsContainer* label = GetSelectedLabel();
    if (!label || !DialogOpeners::AskYesNo(this, QStringLiteral("ﾗﾍﾞﾙを削除します。よろしいですか？")))
        return;
    label->DeleteAll();
    MarkModified();
    InvalidateAll();
}

// Returns the unlocked parts of the selection, or of the whole label when nothing is selected.
// Whether they carry dates is not tested here; HasDatedParts does that. With 5 parts of which 2
// are selected and 1 of those locked, the result is 1 part.
std::vector<CKxParts*> CPondrelSheetView::DatedParts() const
{
    std::vector<CKxParts*> parts;
    const CKxPartsContainer* label = GetSelectedLabel();
    if (!label)
        return parts;
    const CKxPartList& source = label->GetSelection().empty() ? label->GetParts() : label->GetSelection();
    // Locked parts keep their dates.
    std::copy_if(source.begin(), source.end(), std::back_inserter(parts),
                 [](const CKxParts* part) { return !part->IsLocked(); });
    return parts;
}

bool CPondrelSheetView::HasDatedParts() const
{
    const std::vector<CKxParts*> parts = DatedParts();
    // An empty list gives false, so the re-date command is disabled without a label or when all
    // candidates are locked.
    return std::any_of(parts.begin(), parts.end(), IsDatedPart);
}

void CPondrelSheetView::ReDateLabel()
{
    int year = 0;
    int month = 0;
    if (!AskReDateMonth(year, month))
        return;
    const std::vector<CKxParts*> parts = DatedParts();
    // Leaving here keeps the document's modified flag as it was when there is nothing to re-date.
    if (parts.empty())
        return;
    // The label's parts dated so already leave the document unmodified.
    CPondrelEvent::StepScope step(*m_pEvent);
    m_pEvent->BeginStep();
    ReDateParts(parts, year, month);
    MarkModified();
    InvalidateAll();
}

// The printer is asked first, then the zoom ranges and steps, and last the view's own ids. True
// means that the id was recognised, not that anything changed: a declined question also returns
// true.
bool CPondrelSheetView::OnCommand(int id)
{
    if (m_pPrinter->OnCommand(id))
        return true;
    if (id >= ViewZoom::kFirstPresetCommand && id <= ViewZoom::kLastPresetCommand) {
        SetZoomPreset(id);
        return true;
    }
    if (id >= ViewZoom::kFitWidthCommand && id <= ViewZoom::kFitPageCommand) {
        // The mode comes from the id's place in the range: the first id gives 1, the next 2.
        // Command ids and mode constants must therefore keep the same order, and OnUpdateCommand
        // uses the same sum.
        SetZoomMode(id - ViewZoom::kFitWidthCommand + 1);
        return true;
    }
    if (OnZoomStepCommand(id))
        return true;
    switch (id) {
    case kClearCommand:
        ClearLabel();
        return true;
    case kReDateCommand:
        ReDateLabel();
        return true;
    case kHandToolCommand:
        // Choosing the tool while it is on switches it off.
        if (m_bHandTool) {
            CancelHandTool();
            return true;
        }
        m_bHandTool = true;
        SetEditCursor(kCursorHand);
        return true;
    case kEscapeCommand:
        CancelHandTool();
        return true;
    case kRedrawCommand:
        InvalidateAll();
        return true;
    case kCopyCommand:
    case kCutCommand:
    case kPasteCommand:
        return true;
    default:
        return false;
    }
}

// Both results start as false, so each branch sets just what differs. An id handled in OnCommand
// needs its counterpart here, or it is reported as unknown.
bool CPondrelSheetView::OnUpdateCommand(int id, bool* enabled, bool* checked)
{
    *enabled = false;
    *checked = false;
    // The printer receives no checked pointer, so its commands stay unchecked.
    if (m_pPrinter->OnUpdateCommand(id, enabled))
        return true;
    // A preset is checked in stored mode alone; a fitted zoom that happens to equal 100 % checks
    // none.
    if (id >= ViewZoom::kFirstPresetCommand && id <= ViewZoom::kLastPresetCommand) {
        *enabled = true;
        *checked =
            m_zoom.GetMode() == ViewZoom::kStored && m_zoom.GetStoredZoom() == ViewZoom::PresetOfCommand(id);
        return true;
    }
    if (id >= ViewZoom::kFitWidthCommand && id <= ViewZoom::kFitPageCommand) {
        *enabled = true;
        *checked = m_zoom.GetMode() == id - ViewZoom::kFitWidthCommand + 1;
        return true;
    }
    switch (id) {
    case kClearCommand: {
        const CKxPartsContainer* label = GetSelectedLabel();
        *enabled = label && HasContents(*label);
        return true;
    }
    case kReDateCommand:
        *enabled = HasDatedParts();
        return true;
    // The button appears pressed while the view waits for the click that zooms, 1 standing for in
    // and 2 for out. mousePressEvent resets the mode, which releases the button.
    case kZoomInCommand:
    case kZoomOutCommand:
        *enabled = true;
        *checked = m_nZoomClickMode == (id == kZoomInCommand ? 1 : 2);
        return true;
    case kHandToolCommand:
    case kEscapeCommand:
    case kRedrawCommand:
        *enabled = true;
        return true;
    case kCopyCommand:
    case kCutCommand:
    case kPasteCommand:
        return true;
    default:
        return false;
    }
}
