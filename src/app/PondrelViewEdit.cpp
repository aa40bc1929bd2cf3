/*
 * Carries out the edit commands on the page's selection and reports which of them are available.
 * Keys can reach a command whatever its menu state, so the commands test the page and the
 * selection themselves. Deleting and pasting record an undo point before they touch the page, then
 * keep the object list in step, mark the document modified and announce the selection. Copy and
 * paste also share a paste position held by the input object, which decides where the next paste
 * lands.
 */
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/PartsClipboard.h"
#include "edit/PondrelEvent.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxImageParts.h"
#include "platform/memory/GlobalMemory.h"
#include "text/KxTextParts.h"

#include <exception>
#include <vector>

namespace {

constexpr int kClipboardErrorString = 32938;
constexpr DPoint kPasteStep{30.0, -30.0};
// The picture another program offers could not be decoded, or is beyond what memory holds.
constexpr char kUnreadablePictureText[] =
    "クリップボードの画像を読み込めませんでした。\n画像が壊れているか、大きすぎます。";

} // namespace

// True means that the id belongs here, even when the command found nothing to do; false leaves it
// to other handlers.
bool CPondrelView::OnEditCommand(int id)
{
    switch (id) {
    case kCopyCommand:
        Copy();
        return true;
    case kCutCommand:
        // Parts that did not reach the clipboard stay where they are.
        if (m_pPage && !m_pPage->GetSelection().empty() && Copy())
            DeleteSelection();
        return true;
    case kPasteCommand:
        Paste();
        return true;
    case kDeleteCommand:
        DeleteSelection();
        return true;
    case kSelectAllCommand:
        SelectAll();
        return true;
    case kDeselectCommand:
        ClearSelection();
        return true;
    case kStartEditCommand:
        StartTextEdit();
        return true;
    default:
        return false;
    }
}

// The outputs are written only for ids known here, so a caller must not read them after false. The
// text pointer may be null.
bool CPondrelView::OnUpdateEditCommand(int id, bool* enabled, QString* text)
{
    const bool editing = m_pPage && m_pPage->GetEditPart();
    switch (id) {
    case kCopyCommand:
    case kCutCommand:
        *enabled = m_pPage && !editing && CheckSelectionCount(0) && !SelectionHasLockedPart() &&
                   !SelectionHasExclusivePart();
        return true;
    case kPasteCommand:
        *enabled = (PartsClipboard::HasParts() || PartsClipboard::HasImage()) &&
                   (!m_pPage || (!editing && !SelectionHasLockedPart()));
        return true;
    case kDeleteCommand:
        *enabled = m_pPage && CheckSelectionCount(0) && !editing && !SelectionHasLockedPart();
        return true;
    // A selection smaller than the number of visible parts means something is left to select: two
    // selected of three visible enables the item, three of three disables it.
    case kSelectAllCommand:
        *enabled = m_pPage && m_pPage->GetSelection().size() < VisiblePartCount();
        return true;
    case kDeselectCommand:
        *enabled = CheckSelectionCount(0);
        return true;
    case kStartEditCommand:
        *enabled = CanStartTextEdit();
        // Only texts can be edited in place: the item says so, whether it can be chosen or not.
        if (text)
            *text = QStringLiteral("ﾃｷｽﾄ編集");
        return true;
    default:
        return false;
    }
}

// Reads the page without a test, so callers must have checked m_pPage first.
std::size_t CPondrelView::VisiblePartCount() const
{
    std::size_t count = 0;
    for (const CKxParts* part : m_pPage->GetParts()) {
        if (part->IsVisible())
            ++count;
    }
    return count;
}

bool CPondrelView::PutSelectionOnClipboard()
{
    // The selection holds the last selected part first; the clipboard the first selected first.
    const CKxPartList& selection = m_pPage->GetSelection();
    // Reverse iterators turn the order round: a selection held as C, B, A is encoded as A, B, C.
    // The vector only borrows the parts.
    const std::vector<const CKxParts*> parts(selection.rbegin(), selection.rend());
    QByteArray payload;
    // An encoding failure ends here as false, which Copy turns into the clipboard message and
    // which keeps Cut from deleting.
    try {
        payload = PartsClipboard::Encode(parts);
    } catch (const std::exception&) {
        return false;
    }
    return putOnClipboard ? putOnClipboard(payload) : PartsClipboard::Put(payload);
}

bool CPondrelView::Copy()
{
    if (!m_pPage || m_pPage->GetSelection().empty())
        return false;
    const bool put = PutSelectionOnClipboard();
    if (!put)
        Message(kClipboardErrorString);
    // The next paste starts again one step away from the originals. This happens even when the
    // clipboard refused the data.
    m_pInput->SetPasteState(false, kPasteStep);
    return put;
}

void CPondrelView::DeleteSelection()
{
    if (!m_pPage)
        return;
    // A separate list keeps the removal from disturbing the walk through the selection. Locked
    // parts are not in it and stay on the page.
    std::vector<CKxParts*> leaving;
    for (CKxParts* part : m_pPage->GetSelection()) {
        if (!part->IsLocked())
            leaving.push_back(part);
    }
    // The Delete key reaches here however the menu item stands: locked parts alone take no undo step.
    if (!leaving.empty()) {
        // The undo point needs the page with the parts still on it. The repaint and the object
        // list use the part pointers, so both come before RemoveParts takes the parts away.
        m_pEvent->RecordUndo();
        for (CKxParts* part : leaving)
            part->Invalidate(m_pEvent.get(), true);
        GetAppServices().RemovePartsFromObjectList(leaving);
        m_pPage->RemoveParts(leaving, true);
        if (m_pDocument)
            m_pDocument->SetModifiedFlag();
    }
    emit pageRestored();
    GetAppServices().AnnounceSelection();
}

void CPondrelView::SelectAll()
{
    if (!m_pPage)
        return;
    // Only the parts handed back are repainted and passed to the object list. Selecting changes no
    // part, so no undo point is taken.
    const std::vector<CKxParts*> added = m_pPage->SelectAll();
    for (CKxParts* part : added)
        part->Invalidate(m_pEvent.get(), true);
    GetAppServices().AddPartsToObjectList(added);
    GetAppServices().AnnounceSelection();
    UpdateStatusText();
}

// Shrinks the size to the page, keeping its proportions, and never enlarges it. The height test
// works on the size already reduced for the width: 4000 by 8000 on a page of 2000 by 3000 first
// becomes 2000 by 4000, then 1500 by 3000. False means there is no document, and the size is
// untouched.
bool CPondrelView::FitSizeToPage(DPoint* size) const
{
    if (!m_pDocument)
        return false;
    DPoint page;
    m_pDocument->GetPageSize(&page, m_pPage);
    // A document without its paper yet has no page to fit into.
    if (page.x <= 0 || page.y <= 0)
        return true;
    if (size->x > page.x && size->x > 0) {
        const double scale = page.x / size->x;
        size->x *= scale;
        size->y *= scale;
    }
    if (size->y > page.y && size->y > 0) {
        const double scale = page.y / size->y;
        size->x *= scale;
        size->y *= scale;
    }
    return true;
}

std::unique_ptr<CKxParts> CPondrelView::MakePastedImage(const QImage& image) const
{
    platform::GlobalBlock dib(PartsClipboard::ToPackedDib24(image));
    if (!dib)
        return nullptr;
    auto part = std::make_unique<CKxImageParts>();
    if (!part->SetImage(dib.get(), nullptr))
        return nullptr;
    // The part has the memory once SetImage succeeds, so the block lets go of it. On the earlier
    // returns the block still holds it.
    dib.release();
    DPoint size{256.0, 256.0};
    // Pixels become units one to one, so a picture of 640 by 480 pixels starts as 640 by 480 units
    // before it is fitted to the page.
    if (part->GetPointCount() == 2)
        size = DPoint{static_cast<double>(image.width()), static_cast<double>(image.height())};
    FitSizeToPage(&size);
    const DPoint points[2] = {DPoint{0.0, 0.0}, size};
    part->SetStoredPoints(points, 2);
    part->RecalcRotated();
    part->MakeSquare();
    return part;
}

void CPondrelView::Paste()
{
    // Without data of ours the command is disabled: its key, which reaches here regardless, does nothing.
    if (!m_pPage || (!PartsClipboard::HasParts() && !PartsClipboard::HasImage()))
        return;
    // Everything is read and checked before the page changes, so that a refusal leaves no trace.
    std::vector<std::unique_ptr<CKxParts>> parts;
    std::unique_ptr<CKxParts> picture;
    if (PartsClipboard::HasParts()) {
        if (!PartsClipboard::Decode(PartsClipboard::Parts(), m_pDocument, parts) || parts.empty()) {
            Message(kClipboardErrorString);
            return;
        }
    } else if (PartsClipboard::HasImage()) {
        picture = MakePastedImage(PartsClipboard::Image());
        if (!picture) {
            GetAppServices().ShowWarning(kUnreadablePictureText);
            return;
        }
    }
    // The clipboard is asked again after the first test, and may have been emptied in between.
    if (parts.empty() && !picture) {
        Message(kClipboardErrorString);
        return;
    }
    m_pEvent->RecordUndo();
    ClearSelection();
    if (picture)
        PastePicture(std::move(picture));
    else
        PasteParts(parts);
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    GetAppServices().AnnounceSelection();
}

void CPondrelView::PasteParts(std::vector<std::unique_ptr<CKxParts>>& parts)
{
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        CKxParts* part = it->get();
        // The page owns a part only after accepting it. A refused one stays in the vector and is
        // deleted along with it.
        if (!m_pPage->AddNewSelected(part))
            continue;
        it->release();
        GetAppServices().AddPartToObjectList(part);
    }
    if (m_pPage->GetSelection().empty())
        return;
    DPoint offset = m_pInput->GetPastePoint();
    // For a paste at a click the offset carries the centre of the pasted parts onto the point:
    // bounds from 100 to 300 and a click at 500 give 500 - 200 = 300. Otherwise the stored offset
    // is used and then grows, so repeated pastes land at 30, -30, then 60, -60.
    if (m_pInput->IsPasteAtClick()) {
        const DRect bounds = m_pPage->GetSelectionBounds();
        offset.x -= (bounds.left + bounds.right) / 2;
        offset.y -= (bounds.top + bounds.bottom) / 2;
    } else {
        m_pInput->SetPasteState(false, DPoint{offset.x + kPasteStep.x, offset.y + kPasteStep.y});
    }
    for (CKxParts* part : m_pPage->GetSelection())
        part->Move(offset.x, offset.y);
    // One repaint instead of a device context per part: a large paste would spend its time there.
    viewport()->update();
}

void CPondrelView::PastePicture(std::unique_ptr<CKxParts> picture)
{
    CKxParts* part = picture.release();
    m_pPage->AddPart(part);
    m_pPage->Select(part, false);
    GetAppServices().AddPartToObjectList(part);
    // Paste has already recorded the undo point, so centring must not add a second one.
    CenterSelectionWithoutUndo();
    // Ends a pending paste at a click but keeps the stored point as it is.
    m_pInput->SetPasteState(false, m_pInput->GetPastePoint());
}
