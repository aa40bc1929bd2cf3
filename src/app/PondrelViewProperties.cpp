// The properties command: the sheet of the one selected part's kind with the position page last.
#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "app/PartSheetOpeners.h"
#include "app/PondrelView.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelPhotoParts.h"
#include "calendar/PondrelYearParts.h"
#include "document/PondrelDoc.h"
#include "edit/KxTool.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxEventDefine.h"
#include "model/KxGroupParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "parts/KxQRcodeParts.h"
#include "parts/KxWmfParts.h"
#include "parts/dialogs/BarcodeQRpage.h"
#include "parts/dialogs/HyouCellDialog.h"
#include "parts/dialogs/HyouInfoPage.h"
#include "parts/dialogs/HyouKeisenDialog.h"
#include "platform/geometry/Geometry.h"
#include "records/DefaultAttributes.h"
#include "text/KxArtTextParts.h"
#include "text/KxTextParts.h"
#include "text/PondrelTextParts.h"
#include "ui/PSheet.h"
#include "ui/PositionPage.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

using WriteBack = PartSheetOpeners::WriteBack;

// The part's unrotated box, its centre and the angle the page shows.
struct PartFrame
{
    DRect box{};
    DPoint centre{};
    // In degrees; it goes through Radians() before it reaches RotatePoints(). Line parts hold 0
    // here whatever their own GetAngle() returns.
    double angle = 0.0;

    double Width() const { return box.right - box.left; }
    double Height() const { return box.bottom - box.top; }
};

// Callers take the frame before the sheet runs, because the later size steps compare the typed
// size with the part as it stood then. The box is built from the stored points, so the rotation is
// not in it and has to be applied separately about the centre.
PartFrame FrameOf(const CKxParts& part)
{
    PartFrame frame;
    BoundingDRect(&frame.box, part.GetStoredPoints(), part.GetPointCount());
    frame.centre = DPoint{(frame.box.left + frame.box.right) / 2, (frame.box.top + frame.box.bottom) / 2};
    frame.angle = dynamic_cast<const CKxLineParts*>(&part) ? 0.0 : part.GetAngle();
    return frame;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Fields hold millimetres while parts are measured in tenths of one, so "12.5" becomes 125. atof()
// stops at the first character it can't use and yields 0 when the text doesn't start with a
// number, so an empty field reads as 0.
double Typed(const QString& text)
{
    return std::atof(text.toStdString().c_str()) * 10.0;
}

QString Mm(double units)
{
    return CPositionPage::MillimetreText(units);
}

bool IsFigureKind(const CKxParts& part)
{
    return dynamic_cast<const CKxPolyParts*>(&part) || dynamic_cast<const CKxBezierParts*>(&part) ||
           dynamic_cast<const CKxLineParts*>(&part) || dynamic_cast<const CKxFigParts*>(&part);
}

// Looks one level down only: text inside a nested group does not make the outer group's size
// read-only.
bool HasDirectTextChild(const CKxGroupParts& group)
{
    for (const auto& child : group.GetChildren()) {
        if (dynamic_cast<const CKxTextParts*>(&*child) || dynamic_cast<const CKxArtTextParts*>(&*child))
            return true;
    }
    return false;
}

enum class SizeRule
{
    None,      // size shown as text or not applied
    Rotated,   // handle 4 moved along the part's rotation
    Unrotated, // handle 4 moved as if the part were not turned
};

// How one kind runs the common steps after its sheet's OK.
struct ApplySteps
{
    // Callers fill this struct by position, as in {SizeRule::None, true, false, true}, so
    // reordering the fields or inserting one silently changes what those calls mean.
    SizeRule size = SizeRule::Rotated;
    // Turned off for the kinds whose page has m_bRotation cleared, so the page's angle text is not
    // written to the part.
    bool angle = true;
    bool square = false; // QR codes keep their symbol's size
    bool invalidateFirst = false;
};

// dw and dh are changes along the part's own width and height, but MoveHandle() is given page
// offsets here. For a turned part the offset is found by rotating the old and the enlarged box and
// taking how far corner 2 travels.
void MoveCornerHandle(CKxEventDefine* ctx, CKxParts& part, const PartFrame& frame, double dw, double dh,
                      bool rotated)
{
    if (!rotated || frame.angle == 0.0) {
        part.MoveHandle(ctx, 4, dw, dh);
        return;
    }
    const DRect& b = frame.box;
    DPoint before[4];
    DPoint after[4];
    RectToQuad(b.left, b.top, b.right, b.bottom, before);
    RectToQuad(b.left, b.top, b.right + dw, b.bottom + dh, after);
    // Both quads turn about the old centre, so their difference is just (dw, dh) rotated. At 90
    // degrees a dw of 10 with dh 0 becomes a vertical offset of length 10. Using the enlarged
    // box's own centre for the second quad would mix a shift of the centre into the offset.
    RotatePoints(Radians(frame.angle), frame.centre, before, 4);
    RotatePoints(Radians(frame.angle), frame.centre, after, 4);
    part.MoveHandle(ctx, 4, after[2].x - before[2].x, after[2].y - before[2].y);
}

void SizeStep(CKxEventDefine* ctx, CKxParts& part, const PartFrame& frame, const CPositionPage& page,
              SizeRule rule)
{
    if (rule == SizeRule::None)
        return;
    const double w = Typed(page.m_strWidth);
    const double h = Typed(page.m_strHeight);
    if (w == frame.Width() && h == frame.Height())
        return;
    // The handle takes a change, not a size: a box 200 wide with "25" typed gives 250 - 200 = 50.
    MoveCornerHandle(ctx, part, frame, w - frame.Width(), h - frame.Height(), rule == SizeRule::Rotated);
}

void SetModified(CPondrelView& view)
{
    if (CPondrelDoc* document = view.GetDocument())
        document->SetModifiedFlag(true);
}

// Both orders run before anything is changed, so the undo point holds the old state and the old
// area is marked for repainting. The area after the change needs its own Invalidate() from the
// caller.
void UndoPoint(CPondrelView& view, CKxParts& part, bool invalidateFirst)
{
    CKxEventDefine* ctx = &view.GetEvent();
    if (invalidateFirst) {
        part.Invalidate(ctx, true);
        ctx->RecordUndo();
        return;
    }
    ctx->RecordUndo();
    part.Invalidate(ctx, true);
}

// Runs once the sheet has been accepted. The undo point comes first, then the kind's own settings
// through write, then the page's common ones. The lock is read after write(), so a write-back that
// locks the part also stops the geometry steps. An empty write is allowed and means the kind has
// only the position page to apply.
void ApplyCommon(CPondrelView& view, CKxParts& part, const PartFrame& frame, const CPositionPage& page,
                 const WriteBack& write, const ApplySteps& steps)
{
    CKxEventDefine* ctx = &view.GetEvent();
    UndoPoint(view, part, steps.invalidateFirst);
    if (write)
        write();
    part.SetNoPrint(page.m_nNoPrint);
    // A locked part refuses every geometry change.
    if (!part.IsLocked()) {
        SizeStep(ctx, part, frame, page, steps.size);
        if (steps.square)
            part.MakeSquare();
        if (steps.angle)
            part.SetAngle(CPositionPage::PartAngle(page.m_strAngle));
        // The position comes last because the page's left and top describe the outline after
        // sizing and turning, and both of those steps can shift that outline.
        view.SetPartPosition(&part, page.m_strLeft.toStdString(), page.m_strTop.toStdString(), nullptr);
    }
    // UndoPoint() covered the old outline; this one covers the new.
    part.Invalidate(ctx, true);
    SetModified(view);
}

// Adds the position page after whatever the caller has already added, which is what keeps it last.
// The sheet gets only a pointer, so the page must live as long as the sheet, and its fields are
// read by the caller after an accepted result.
bool RunSheet(CPropertySheet& sheet, CPositionPage& page)
{
    sheet.SetNoApply(true);
    sheet.AddPage(&page);
    return sheet.exec() == QDialog::Accepted;
}

// Keeps fractions in a box from passing for an edit: a width of 200.3 counts as 200, which equals
// a typed "20".
double RoundedUnits(double v)
{
    return static_cast<double>(RoundToInt(v));
}

// A figure's size is compared after rounding to whole units; lines move their lower end, freely
// shaped parts scale about the box's top-left.
bool FigureSizeStep(CKxEventDefine* ctx, CKxParts& part, const PartFrame& frame, const CPositionPage& page)
{
    const double w = Typed(page.m_strWidth);
    const double h = Typed(page.m_strHeight);
    const double wr = RoundedUnits(frame.Width());
    const double hr = RoundedUnits(frame.Height());
    if (w == wr && h == hr)
        return false;
    const double dw = w - wr;
    const double dh = h - hr;
    if (dynamic_cast<CKxLineParts*>(&part)) {
        const DPoint* p = part.GetStoredPoints();
        // The end with the larger y is moved, and on a level line that is point 0. The point index
        // doubles as the handle number.
        const int end = p[1].y > p[0].y ? 1 : 0;
        // Widening must push the moving end away from the fixed one. With ends (100, 0) and (40,
        // 80) point 1 moves and lies to the left, so a dw of 10 takes it to x = 30 and the width
        // grows from 60 to 70.
        const double sign = p[end].x < p[1 - end].x ? -1.0 : 1.0;
        part.MoveHandle(ctx, end, dw * sign, dh);
    } else if (dynamic_cast<CKxFigParts*>(&part)) {
        MoveCornerHandle(ctx, part, frame, dw, dh, true);
    } else {
        // A box that rounds to nothing on an axis stays unscaled on it.
        const double sx = wr != 0.0 ? w / wr : 1.0;
        // A height of 200 with "30" typed gives 300 / 200 = 1.5.
        const double sy = hr != 0.0 ? h / hr : 1.0;
        DPoint quad[4];
        // The fixed point of the scaling is the top-left of the outline as it appears on the page,
        // so the corners are rotated before their bounding box is taken.
        RectToQuad(frame.box.left, frame.box.top, frame.box.right, frame.box.bottom, quad);
        RotatePoints(Radians(frame.angle), frame.centre, quad, 4);
        DRect rotated;
        BoundingDRect(&rotated, quad, 4);
        part.Scale(ctx, sx, sy, rotated.left, rotated.top);
    }
    return true;
}

} // namespace

void CPondrelView::OnProperties()
{
    // front() on an empty selection is undefined, so the count check has to come before it.
    if (!CheckSelectionCount(-1))
        return;
    ShowPartProperties(m_pPage->GetSelection().front());
}

// Width and height are those of the unrotated box, while left and top belong to the outline after
// rotation. A 200 by 100 box centred on (300, 300) and turned 90 degrees still shows 200 by 100,
// but its left is 250 and its top 200, not 200 and 250.
void CPondrelView::FillPositionPage(const CKxParts& part, CPositionPage& page) const
{
    const PartFrame frame = FrameOf(part);
    DPoint quad[4];
    RectToQuad(frame.box.left, frame.box.top, frame.box.right, frame.box.bottom, quad);
    RotatePoints(Radians(frame.angle), frame.centre, quad, 4);
    DRect rotated;
    BoundingDRect(&rotated, quad, 4);
    const DRect view = GetViewPageRect();
    page.m_strAngle = CPositionPage::AngleText(frame.angle);
    page.m_strWidth = Mm(frame.Width());
    page.m_strHeight = Mm(frame.Height());
    // Positions are shown relative to the view's page rectangle, whose origin is cut to whole
    // units first. EditFigurePart() repeats the same truncation when it looks for a typed change.
    page.m_strLeft = Mm(rotated.left - std::trunc(view.left));
    page.m_strTop = Mm(rotated.top - std::trunc(view.top));
    page.m_nNoPrint = part.GetNoPrint();
}

void CPondrelView::ShowPartProperties(CKxParts* part)
{
    // A double click and the object list come here past the greyed command: a locked part keeps its
    // settings as well as its place.
    if (!part || !m_pPage || part->IsLocked())
        return;
    // A sheet's Apply changes the part while it is open: whether OK changed anything is told against
    // the page as it was before the sheet.
    CPondrelEvent& context = m_pInput->GetContext();
    // The scope lasts until this method returns, so the sheet and the apply steps that follow it
    // both run inside it.
    CPondrelEvent::StepScope step(context);
    context.BeginStep();
    CPositionPage page;
    FillPositionPage(*part, page);
    const PartSheetOpeners& openers = PartSheetOpeners::Installed();
    const PartFrame frame = FrameOf(*part);

    // From here the first matching kind wins and each branch returns. A new kind derived from one
    // of those listed has to be tested before its base. A part of no listed kind opens no sheet.
    if (auto* calendar = dynamic_cast<CKxCalendarParts*>(part)) {
        page.m_bRotation = 0;
        if (!openers.calendar)
            return;
        // An empty WriteBack means there is nothing to apply, so the part gets no undo point and
        // the document is not marked as modified.
        if (WriteBack write = openers.calendar(*this, *calendar, page))
            ApplyCommon(*this, *part, frame, page, write, ApplySteps{SizeRule::Rotated, false});
        return;
    }
    if (auto* image = dynamic_cast<CKxImageParts*>(part)) {
        // Photo parts come through this branch as images too, and only the mode tells the opener
        // which of the two it has.
        const int mode = dynamic_cast<CPondrelPhotoParts*>(part) ? 3 : 4;
        if (!openers.image)
            return;
        if (WriteBack write = openers.image(*this, *image, page, mode))
            ApplyCommon(*this, *part, frame, page, write, ApplySteps{});
        return;
    }
    if (dynamic_cast<CKxWmfParts*>(part)) {
        EditSizeOnlyPart(*part, page, QStringLiteral("メタファイル"));
        return;
    }
    if (auto* text = dynamic_cast<CPondrelTextParts*>(part)) {
        EditTextPart(*text, page);
        return;
    }
    if (IsFigureKind(*part)) {
        EditFigurePart(*part, page);
        return;
    }
    if (auto* group = dynamic_cast<CKxGroupParts*>(part)) {
        // Must be set before the call below, which reads the flag again after the sheet to choose
        // between resizing and leaving the size alone.
        if (HasDirectTextChild(*group))
            page.m_bSizeEditable = 0;
        EditSizeOnlyPart(*part, page, QStringLiteral("グループ"));
        return;
    }
    if (auto* qr = dynamic_cast<CKxQRcodeParts*>(part)) {
        EditQRcodePart(*qr, page);
        return;
    }
    if (auto* table = dynamic_cast<CKxHyouParts*>(part))
        EditTablePart(*table, page);
}

void CPondrelView::EditSizeOnlyPart(CKxParts& part, CPositionPage& page, const QString& caption)
{
    // With no angle to apply, the size change goes to the corner handle unrotated, and the
    // write-back stays empty because the position page is the whole sheet.
    page.m_bRotation = 0;
    const PartFrame frame = FrameOf(part);
    CPSheet sheet(caption, this);
    if (!RunSheet(sheet, page))
        return;
    const SizeRule size = page.m_bSizeEditable ? SizeRule::Unrotated : SizeRule::None;
    ApplyCommon(*this, part, frame, page, WriteBack(), ApplySteps{size, false});
}

void CPondrelView::EditTextPart(CPondrelTextParts& part, CPositionPage& page)
{
    // Matches SizeRule::None in the apply step: the page shows the size but no typed size is used.
    page.m_bSizeEditable = 0;
    const PartSheetOpeners& openers = PartSheetOpeners::Installed();
    if (!openers.text)
        return;
    const int mode = dynamic_cast<CPondrelYearParts*>(&part)    ? 1
                     : dynamic_cast<CPondrelMonthParts*>(&part) ? 2
                                                                : 0;
    const PartFrame frame = FrameOf(part);
    WriteBack write = openers.text(*this, part, page, mode);
    if (!write)
        return;
    ApplyCommon(*this, part, frame, page, write, ApplySteps{SizeRule::None, true, false, true});
    // The text bar may be showing attributes the write-back has just changed, so it is refreshed
    // after the part is updated.
    if (auto* frameWnd = dynamic_cast<CMainFrame*>(window()))
        frameWnd->UpdateTextBar();
}

void CPondrelView::EditFigurePart(CKxParts& part, CPositionPage& page)
{
    // Of the figure kinds only CKxFigParts takes an angle from the page; for the others the field
    // is turned off and SetAngle() is skipped.
    const bool rotates = dynamic_cast<CKxFigParts*>(&part) != nullptr;
    if (!rotates)
        page.m_bRotation = 0;
    const PartSheetOpeners& openers = PartSheetOpeners::Installed();
    if (!openers.figure)
        return;
    const PartFrame frame = FrameOf(part);
    WriteBack write = openers.figure(*this, part, page);
    if (!write)
        return;
    CKxEventDefine* ctx = m_pEvent.get();
    // Figures don't go through ApplyCommon() because their size is compared in rounded units and
    // their position is set only when needed. The undo point still has to precede every change
    // below.
    UndoPoint(*this, part, false);
    part.SetNoPrint(page.m_nNoPrint);
    write();
    if (!part.IsLocked()) {
        const bool resized = FigureSizeStep(ctx, part, frame, page);
        if (rotates)
            part.SetAngle(CPositionPage::PartAngle(page.m_strAngle));
        const DRect view = GetViewPageRect();
        const double xr = RoundedUnits(frame.box.left - std::trunc(view.left));
        const double yr = RoundedUnits(frame.box.top - std::trunc(view.top));
        // Resizing can move the left edge by itself, as when a line's lower end is its left one,
        // so the typed position is put back after any resize.
        if (resized || Typed(page.m_strLeft) != xr || Typed(page.m_strTop) != yr)
            SetPartPosition(&part, page.m_strLeft.toStdString(), page.m_strTop.toStdString(), nullptr);
    }
    part.Invalidate(ctx, true);
    SetModified(*this);
}

void CPondrelView::EditQRcodePart(CKxQRcodeParts& part, CPositionPage& page)
{
    const PartFrame frame = FrameOf(part);
    // The page edits these copies through pointers, so cancelling leaves the part as it was. They
    // must stay alive until write has run.
    QRCODE_SETTING setting = part.GetSetting();
    QRCODE_PARAM param = part.GetParam();
    // The pages outlive the sheet, which lets go of them when it closes.
    CBarcodeQRpage qrPage;
    CPropertySheet sheet(QStringLiteral("QRｺｰﾄﾞ"), this);
    qrPage.m_pSetting = &setting;
    qrPage.m_pParam = &param;
    sheet.AddPage(&qrPage);
    if (!RunSheet(sheet, page))
        return;
    // Captures the locals by reference, which works because ApplyCommon() calls it before this
    // method returns.
    const WriteBack write = [&] {
        part.GetSetting() = setting;
        part.GetParam() = param;
    };
    // The square step runs after the write-back, so MakeSquare() sees the new setting and
    // parameters.
    ApplyCommon(*this, part, frame, page, write, ApplySteps{SizeRule::None, true, true});
}

void CPondrelView::EditTablePart(CKxHyouParts& part, CPositionPage& page)
{
    // In cell mode the command concerns the chosen rule or cells, so neither the position page nor
    // the prepared frame is used.
    if (IsTableInCellMode(m_pEvent.get(), &part)) {
        EditTableCells(part);
        return;
    }
    // The table page sets the grid; a typed size would not be applied, so it is shown as text.
    page.m_bSizeEditable = 0;
    const PartFrame frame = FrameOf(part);
    // Kept beside the edited copy so the write-back can tell whether the row or column count
    // changed; with equal counts the grid is not resized.
    HYOU_INFO kept{};
    part.GetTableInfo(&kept);
    CHyouInfoPage tablePage;
    CPropertySheet sheet(QStringLiteral("表罫線"), this);
    tablePage.m_info = kept;
    sheet.AddPage(&tablePage);
    if (!RunSheet(sheet, page))
        return;
    const HYOU_INFO edited = tablePage.m_info;
    const WriteBack write = [&] {
        // The new counts first, then the page's styles over the whole grid, its new cells too.
        if (edited.rows != kept.rows || edited.columns != kept.columns)
            part.ResizeGrid(edited.rows, edited.columns);
        part.SetTableInfo(edited);
    };
    ApplyCommon(*this, part, frame, page, write, ApplySteps{SizeRule::None, true});
}

void CPondrelView::EditTableCells(CKxHyouParts& part)
{
    CKxEventDefine* ctx = m_pEvent.get();
    // A selected rule takes precedence over the cells. In both branches the undo point waits for
    // OK, so a cancelled dialog leaves none behind.
    if (part.HasSelectedRule()) {
        CHyouKeisenDialog dialog(this);
        part.GetSelectedRuleStyle(&dialog.m_line);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ctx->RecordUndo();
        part.SetSelectedRuleStyle(dialog.m_line.kind, dialog.m_line.width, dialog.m_line.color);
    } else {
        CHyouCellDialog dialog(this);
        part.GetTableInfo(&dialog.m_info);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ctx->RecordUndo();
        part.SetTableInfo(dialog.m_info);
    }
    part.Invalidate(ctx, true);
    SetModified(*this);
}

void CPondrelView::EditFigureAttributes()
{
    const PartSheetOpeners& openers = PartSheetOpeners::Installed();
    if (!openers.figureAttributes || !m_pDocument)
        return;
    const bool selection = SelectionHasLineParts();
    // A copy of the document's defaults, so leaving the dialog without a write-back changes
    // nothing in the document.
    FIGURE_DEFAULTS attributes = m_pDocument->m_figureDefaults;
    WriteBack write = openers.figureAttributes(this, attributes, selection);
    if (!write)
        return;
    // With line parts selected the edit goes to them alone and the defaults stay as they are.
    // Without them the edit becomes the new defaults and also reaches the part a drawing tool is
    // holding.
    if (selection) {
        m_pEvent->RecordUndo();
        write();
        SetModified(*this);
        return;
    }
    write();
    // Copied after write(), so whatever the write-back puts into attributes is stored with the
    // rest.
    m_pDocument->m_figureDefaults = attributes;
    ApplyDefaultsToArmedPart(attributes);
}

void CPondrelView::EditTextAttributes()
{
    if (!m_pPage || !m_pDocument)
        return;
    // The first unlocked text part in the selection gets its full sheet, and any later ones are
    // left alone. Returning at once also avoids stepping through the selection after a sheet has
    // run.
    for (CKxParts* part : m_pPage->GetSelection()) {
        if (!part->IsLocked() && dynamic_cast<CPondrelTextParts*>(part)) {
            ShowPartProperties(part);
            return;
        }
    }
    const PartSheetOpeners& openers = PartSheetOpeners::Installed();
    if (!openers.textDefaults)
        return;
    TEXT_DEFAULTS defaults = m_pDocument->m_textDefaults;
    if (!openers.textDefaults(*this, defaults))
        return;
    m_pDocument->m_textDefaults = defaults;
    // With no text selected the text bar shows the defaults.
    if (CMainFrame* frame = Frame())
        frame->UpdateTextBar();
}

// Gives the part held by the current tool the new defaults, so the next figure drawn does not keep
// the old ones. Other tool kinds, a tool without a part and parts that are not figures are passed
// over.
void CPondrelView::ApplyDefaultsToArmedPart(const FIGURE_DEFAULTS& attributes)
{
    const CKxTool* tool = m_pInput->GetManager().GetCurrentTool();
    const int kind = m_pInput->GetManager().GetToolKind();
    if (!tool || (kind != CKxToolManager::kRect && kind != CKxToolManager::kPoint))
        return;
    CKxParts* part = tool->GetPart();
    if (!part || !IsFigureKind(*part))
        return;
    part->SetAttribute(KXATTR_LINE, &attributes.line, nullptr);
    part->SetAttribute(KXATTR_ARROW, &attributes.arrow, nullptr);
    part->SetAttribute(KXATTR_FILL, &attributes.fill, nullptr);
    part->SetAttribute(KXATTR_SHAPE, &attributes.shape, nullptr);
}
