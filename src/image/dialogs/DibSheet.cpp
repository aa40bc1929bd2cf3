/*
 * Runs the image-effect sheet around one shared effect record. On opening it makes a reduced
 * working image, gives the pages pointers to that image and to the sheet's own record, and
 * snapshots the live parts. The pages then edit the record directly; Apply pushes it into the live
 * parts, and closing by any way but OK pushes the snapshot back. The flags m_bApplied,
 * m_bConfirmed and m_bRestored decide whether that undo runs, so their order around accept() and
 * done() matters.
 */
#include "image/dialogs/DibSheet.h"

#include "image/DIB.h"
#include "image/ReducedEffect.h"
#include "image/dialogs/DibBokashi.h"
#include "image/dialogs/DibBright.h"
#include "image/dialogs/DibCheck.h"
#include "image/dialogs/DibEffect.h"
#include "image/dialogs/DibFilter.h"
#include "image/dialogs/DibFrame.h"
#include "image/dialogs/DibKirinuki1.h"
#include "image/dialogs/DibStyle.h"
#include "image/dialogs/DibTrans.h"
#include "image/dialogs/DibTrimming.h"
#include "document/DibKirinuki.h"
#include "model/KxParts.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageParts.h"
#include "ui/DialogIds.h"
#include "ui/PositionPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Turns typed millimetres into tenths, the unit of the part geometry: "12.5" gives 125.0. Text
// that does not start with a number gives 0.
double Typed(const QString& text)
{
    return std::atof(text.toStdString().c_str()) * 10.0;
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// Builds all ten pages whatever the mode, and AddModePages then adds only those the mode shows.
// HandPages and the page accessors can therefore use any page without a null test.
CDibSheet::CDibSheet(const QString& caption, int mode, QWidget* parent, int startPage)
    : CPSheet(caption, parent, startPage), m_nMode(mode), m_pStyle(std::make_unique<CDibStyle>()),
      m_pTrans(std::make_unique<CDibTrans>()), m_pFrame(std::make_unique<CDibFrame>()),
      m_pBright(std::make_unique<CDibBright>()), m_pEffectPage(std::make_unique<CDibEffect>()),
      m_pFilter(std::make_unique<CDibFilter>()), m_pBokashi(std::make_unique<CDibBokashi>()),
      m_pCheck(std::make_unique<CDibCheck>()), m_pKirinuki1(std::make_unique<CDibKirinuki1>()),
      m_pTrimming(std::make_unique<CDibTrimming>())
{
    m_effect = DefaultImageEffect();
    m_pFrame->m_reportCut = [this](const RECT& rect) { ReportCutRect(rect); };
    AddModePages();
}

CDibSheet::~CDibSheet()
{
    RemoveHook();
    // The pages are members and die before the base class part of the sheet, so they are taken out
    // of it while they still exist.
    RemovePages();
}

void CDibSheet::AddModePages()
{
    std::vector<CPropertyPage*> pages;
    switch (m_nMode) {
    case 1:
        pages = {m_pTrans.get(), m_pKirinuki1.get(), m_pBright.get()};
        break;
    case 2:
        pages = {m_pTrimming.get()};
        break;
    case 3:
        pages = {m_pStyle.get(),  m_pFrame.get(),   m_pBright.get(), m_pEffectPage.get(),
                 m_pFilter.get(), m_pBokashi.get(), m_pCheck.get()};
        break;
    case 4:
        pages = {m_pTrans.get(), m_pCheck.get()};
        break;
    default:
        pages = {m_pStyle.get(),  m_pTrans.get(),   m_pFrame.get(), m_pBright.get(),
                 m_pFilter.get(), m_pBokashi.get(), m_pCheck.get()};
        break;
    }
    for (CPropertyPage* page : pages)
        AddPage(page);
}

// Divides the shorter side by the longer side's reduction and rounds: 1000 x 300 is reduced by
// 3.90625, and 300 becomes 76.8, so the result is 256 x 77. For 5000 x 5 the rounding gives 0,
// which is raised to 1.
SIZE CDibSheet::WorkingSize(int w, int h)
{
    if (w <= kWorkingSide && h <= kWorkingSide)
        return SIZE{w, h};
    const int longer = std::max(w, h);
    const int shorter = std::min(w, h);
    // A very thin picture keeps one pixel across instead of none.
    const int scaled =
        std::max(1, static_cast<int>(shorter / (static_cast<double>(longer) / kWorkingSide) + 0.5));
    return w >= h ? SIZE{kWorkingSide, scaled} : SIZE{scaled, kWorkingSide};
}

void CDibSheet::MakeWorkingImage()
{
    // The source is the fallback: it stays the working image when it is small enough, and also
    // when copying or resizing fails. Only a finished copy replaces it.
    m_pWorking = m_pSourceDib;
    m_pOwnWorking.reset();
    if (!m_pSourceDib)
        return;
    const SIZE size = WorkingSize(m_pSourceDib->m_width, m_pSourceDib->m_height);
    if (size.cx == m_pSourceDib->m_width && size.cy == m_pSourceDib->m_height)
        return;
    auto copy = std::make_unique<CDIB>();
    // Reduced with smoothing, so that the previews keep the picture's thin lines.
    if (!copy->Copy(*m_pSourceDib) || !ResizeShown(*copy, size.cx, size.cy))
        return;
    m_pOwnWorking = std::move(copy);
    m_pWorking = m_pOwnWorking.get();
}

// The pages get addresses of the sheet's members, not copies, so an edit on one page is at once
// what the others and Apply see. It must run after MakeWorkingImage, which settles m_pWorking.
void CDibSheet::HandPages()
{
    CDibPage* pages[] = {m_pStyle.get(),      m_pTrans.get(),   m_pFrame.get(),   m_pBright.get(),
                         m_pEffectPage.get(), m_pFilter.get(),  m_pBokashi.get(), m_pCheck.get(),
                         m_pKirinuki1.get(),  m_pTrimming.get()};
    for (CDibPage* page : pages) {
        page->m_pDib = m_pWorking;
        page->m_pEffect = &m_effect;
        page->m_nSourceWidth = m_pSourceDib ? m_pSourceDib->m_width : 0;
    }
    m_pCheck->m_pValues = &m_partValues;
    m_pCheck->m_pShadow = &m_shadow;
    m_pEffectPage->m_pValues = &m_partValues;
    m_pEffectPage->m_pShadow = &m_shadow;
    // Comes after the loop because in mode 1 it replaces the crop page's record pointer, which the
    // loop has just set to the sheet's record.
    HandCropPages();
}

void CDibSheet::HandCropPages()
{
    m_pTrimming->m_pPolyPart = m_pTrimPoly;
    m_pTrimming->m_pBezierPart = m_pTrimBezier;
    // The callback keeps only the document's address, so the document must outlive the crop page's
    // use of it.
    if (const CPondrelDoc* document = m_pDocument)
        m_pKirinuki1->m_loadAreas = [document](CDibKirinuki& layout) { layout.LoadLayoutAreas(*document); };
    if (m_nMode != 1 || !m_pBackground)
        return;
    m_pKirinuki1->m_pEffect = &m_pBackground->m_effect;
    m_pKirinuki1->m_pBackground = m_pBackground;
    m_pKirinuki1->m_nLabelShape = m_nLabelKind;
    m_pKirinuki1->m_nPasteType = m_pBackground->m_nPlacement;
}

void CDibSheet::TakeCropEdits()
{
    // A crop page that was never opened has edited nothing, so the sheet's record keeps its own
    // crop fields.
    if (!m_pKirinuki1->IsInitialised() || !m_pBackground)
        return;
    m_pBackground->m_nPlacement = m_pKirinuki1->m_nPasteType;
    const IMAGE_EFFECT& own = m_pBackground->m_effect;
    m_effect.clipWidthPct = own.clipWidthPct;
    m_effect.clipHeightPct = own.clipHeightPct;
    m_effect.clipOffsetXPct = own.clipOffsetXPct;
    m_effect.clipOffsetYPct = own.clipOffsetYPct;
    m_effect.cropAngle = own.cropAngle;
}

// Records the state that RestoreInitial pushes back, so it has to run before a page can change the
// record. Angle and corners are kept apart for each part, as the photo and the image part have
// geometry of their own.
void CDibSheet::SaveInitial()
{
    // Without a live part Apply has nothing to work on.
    if (QPushButton* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(HasLivePart());
    if (!HasLivePart())
        return;
    m_initial = Pushed{m_effect, m_partValues, m_shadow, m_pPositionPage ? m_pPositionPage->m_nNoPrint : 0};
    const auto save = [](CKxParts* part, SavedGeometry& saved) {
        if (!part)
            return;
        saved.angle = part->GetAngle();
        // Two stored points are the corners that RestoreGeometry writes back; for a part with
        // fewer, only the angle is kept.
        if (part->GetPointCount() >= 2) {
            saved.corners[0] = part->GetStoredPoints()[0];
            saved.corners[1] = part->GetStoredPoints()[1];
        }
    };
    save(m_pPhotoPart, m_photoGeometry);
    save(m_pImagePart, m_imageGeometry);
}

bool CDibSheet::OnInitDialog()
{
    MakeWorkingImage();
    // Only modes 0 and 3 take the caller's part values and shadow. The others start from zero, and
    // this comes before SaveInitial so that the snapshot holds the same values.
    if (m_nMode != 0 && m_nMode != 3) {
        m_partValues = DIB_PART_VALUES{};
        m_shadow = PHOTO_SHADOW{0, 0, 0, 0};
    }
    HandPages();
    SaveInitial();
    // The filter sits on the whole application, so it is installed once at most and m_bHooked
    // tells RemoveHook whether there is one to take off.
    if (m_nMode == 0 && !m_bHooked) {
        qApp->installEventFilter(this);
        m_bHooked = true;
    }
    return CPSheet::OnInitDialog();
}

void CDibSheet::RemoveHook()
{
    if (!m_bHooked)
        return;
    qApp->removeEventFilter(this);
    m_bHooked = false;
}

bool CDibSheet::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || QApplication::activeWindow() != this || !m_pBokashi->HasPresetFocus())
        return CPSheet::eventFilter(watched, event);
    const int code = static_cast<QKeyEvent*>(event)->key();
    if (!IsArrowKey(code))
        return CPSheet::eventFilter(watched, event);
    // Every widget on the way sees the same key event: act on it once.
    if (watched != m_pBokashi->focusWidget())
        return true;
    // A press moves the selection only when the key differs from the last one. Holding Left moves
    // once, and the release sets m_nLastKey to 0 so that the next Left counts again.
    if (event->type() == QEvent::KeyPress && code != m_nLastKey) {
        m_pBokashi->MoveSelection(code);
        m_nLastKey = code;
    } else if (event->type() == QEvent::KeyRelease) {
        m_nLastKey = 0;
    }
    return true;
}

void CDibSheet::ReportCutRect(const RECT& rect)
{
    if (!m_pPositionPage)
        return;
    // The strings are set even while the position page is unopened, because ApplyGeometry reads
    // them and not the edits. The edits follow only once they are initialised.
    m_pPositionPage->m_strWidth = CPositionPage::MillimetreText(rect.right - rect.left);
    m_pPositionPage->m_strHeight = CPositionPage::MillimetreText(rect.bottom - rect.top);
    if (!m_pPositionPage->IsInitialised())
        return;
    if (QLineEdit* width = m_pPositionPage->Edit(1352))
        width->setText(m_pPositionPage->m_strWidth);
    if (QLineEdit* height = m_pPositionPage->Edit(1079))
        height->setText(m_pPositionPage->m_strHeight);
}

bool CDibSheet::OnCommand(int id)
{
    switch (id) {
    case IDOK: {
        // A page that refuses to be left keeps the sheet open; the command still counts as
        // handled.
        if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
            return true;
        if (m_nMode == 1)
            TakeCropEdits();
        // Only the geometry goes back to its opening state here. The effect, part values and
        // no-print flag that Apply pushed stay in the parts.
        if (m_bApplied) {
            if (m_pPhotoPart)
                RestoreGeometry(*m_pPhotoPart, m_photoGeometry);
            if (m_pImagePart)
                RestoreGeometry(*m_pImagePart, m_imageGeometry);
        }
        // Must be set before accept(), which calls done(): there an applied but unconfirmed sheet
        // is undone. It is cleared again if the dialog did not end as accepted.
        m_bConfirmed = true;
        accept();
        if (result() != QDialog::Accepted)
            m_bConfirmed = false;
        return true;
    }
    case ID_APPLY_NOW:
        if (!HasLivePart())
            return CPSheet::OnCommand(id);
        OnApplyNow();
        return true;
    default:
        return CPSheet::OnCommand(id);
    }
}

void CDibSheet::OnApplyNow()
{
    // An opened position page may refuse its input, and then nothing is pushed and m_bApplied
    // stays as it was.
    if (m_pPositionPage && m_pPositionPage->IsInitialised() && !m_pPositionPage->OnKillActive())
        return;
    Push(Pushed{m_effect, m_partValues, m_shadow, m_pPositionPage ? m_pPositionPage->m_nNoPrint : 0}, false);
    m_bApplied = true;
}

void CDibSheet::RestoreGeometry(CKxParts& part, const SavedGeometry& saved)
{
    // The angle first: turning the part moves its stored corners, which are put back after it.
    const int locked = part.IsLocked();
    part.SetLocked(0);
    part.SetAngle(saved.angle);
    if (part.GetPointCount() >= 2)
        part.SetStoredPoints(saved.corners, 2);
    part.RecalcRotated();
    part.SetLocked(locked);
}

// Takes size, angle and position in that order: the size change is worked out at the part's old
// angle, and the position refers to the rotated box, so it comes last. Needs the position page,
// which Push checks before calling.
void CDibSheet::ApplyGeometry(CKxParts& part)
{
    DRect box;
    BoundingDRect(&box, part.GetStoredPoints(), part.GetPointCount());
    const double angle = part.GetAngle();
    // The change is measured against the part's present box: 200 tenths wide with "25.0" typed
    // gives 50. Applying the same size again gives 0 and leaves the handle alone.
    const double dw = Typed(m_pPositionPage->m_strWidth) - (box.right - box.left);
    const double dh = Typed(m_pPositionPage->m_strHeight) - (box.bottom - box.top);
    if (dw != 0.0 || dh != 0.0) {
        if (angle == 0.0) {
            part.MoveHandle(m_pContext, 4, dw, dh);
        } else {
            // For a turned part the growth has to be turned too. The old and the enlarged box are
            // rotated about the same centre, and the handle moves by the difference of their third
            // points; at 90 degrees, 50 more in width becomes 50 of vertical travel.
            const DPoint centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
            DPoint before[4];
            DPoint after[4];
            RectToQuad(box.left, box.top, box.right, box.bottom, before);
            RectToQuad(box.left, box.top, box.right + dw, box.bottom + dh, after);
            const double radians = angle * std::numbers::pi / 180.0;
            RotatePoints(radians, centre, before, 4);
            RotatePoints(radians, centre, after, 4);
            part.MoveHandle(m_pContext, 4, after[2].x - before[2].x, after[2].y - before[2].y);
        }
    }
    part.SetAngle(CPositionPage::PartAngle(m_pPositionPage->m_strAngle));
    if (m_setPosition)
        m_setPosition(part, m_pPositionPage->m_strLeft, m_pPositionPage->m_strTop);
}

// Writes one state into whichever live parts exist. With undo set, or without a position page, the
// geometry returns to the snapshot; otherwise it follows the typed values. The parts are
// invalidated before and after, so both the area they leave and the one they come to cover are
// repainted.
void CDibSheet::Push(const Pushed& pushed, bool undo)
{
    if (m_pPhotoPart) {
        m_pPhotoPart->Invalidate(m_pContext, true);
        m_pPhotoPart->SetTransparency(pushed.values.transparency);
        m_pPhotoPart->SetSoftness(pushed.values.softness);
        m_pPhotoPart->m_shadow = pushed.shadow;
        m_pPhotoPart->SetNoPrint(pushed.noPrint);
        m_pPhotoPart->SetAttribute(KXATTR_IMAGE_EFFECT, &pushed.effect, nullptr);
    }
    if (m_pImagePart) {
        m_pImagePart->Invalidate(m_pContext, true);
        m_pImagePart->SetNoPrint(pushed.noPrint);
        m_pImagePart->SetAttribute(KXATTR_IMAGE_EFFECT, &pushed.effect, nullptr);
    }
    if (undo || !m_pPositionPage) {
        if (m_pPhotoPart)
            RestoreGeometry(*m_pPhotoPart, m_photoGeometry);
        if (m_pImagePart)
            RestoreGeometry(*m_pImagePart, m_imageGeometry);
    } else {
        if (m_pPhotoPart)
            ApplyGeometry(*m_pPhotoPart);
        if (m_pImagePart)
            ApplyGeometry(*m_pImagePart);
    }
    if (m_pPhotoPart)
        m_pPhotoPart->Invalidate(m_pContext, true);
    if (m_pImagePart)
        m_pImagePart->Invalidate(m_pContext, true);
}

void CDibSheet::RestoreInitial()
{
    if (HasLivePart())
        Push(m_initial, true);
}

void CDibSheet::done(int result)
{
    RemoveHook();
    CPSheet::done(result);
    // Nothing needs undoing unless Apply ran and OK did not follow. m_bRestored keeps a second
    // call of done() from pushing the snapshot again.
    if (!m_bRestored && HasLivePart() && m_bApplied && !m_bConfirmed) {
        m_bRestored = true;
        RestoreInitial();
    }
}
