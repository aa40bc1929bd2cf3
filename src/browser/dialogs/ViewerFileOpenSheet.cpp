/*
 * Runs the document page in a resizable sheet and keeps the preview size and the window rectangle
 * in the profile. A slider move goes through m_nSliderPos and UpdateThumbSize to the cell size,
 * which is then passed to the page. OK takes the opposite way: the page stores its path in the
 * sheet and calls EndDialog. Until OnInitDialog sets m_bInitialised, selection reports, relayouts
 * and saving are skipped.
 */
#include "browser/dialogs/ViewerFileOpenSheet.h"

#include "browser/DocumentGrid.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "platform/volumes/VolumeMonitor.h"
#include "ui/AppResources.h"
#include "ui/DialogIds.h"
#include "ui/SizeBox.h"
#include "ui/SliderCtrl.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr const char* kSection = "Viewer";
constexpr int kTabControlId = 12320;

} // namespace

CViewerFileOpenSheet::CViewerFileOpenSheet(int captionId, QWidget* parent, int startPage)
    : CViewerFileOpenSheet(captionId, parent, startPage, platform::VolumeList::System(),
                           &platform::VolumeMonitor::System())
{
}

CViewerFileOpenSheet::CViewerFileOpenSheet(int captionId, QWidget* parent, int startPage,
                                           platform::VolumeList& volumes, platform::VolumeMonitor* monitor)
    : CPropertySheet(QString(), parent, startPage), m_nCaptionId(captionId), m_page(volumes, monitor)
{
    SetNoApply(true);
    CPropertyPage::SetControlId(Tabs(), kTabControlId);
    AddPage(&m_page);
    // Read in the constructor, so that the cell size is ready when the page takes it in its own
    // OnInitDialog.
    m_nSliderPos = platform::AppProfile().GetProfileInt(kSection, ProfileName("ThumbSizePos"),
                                                        DocumentGrid::kDefaultSliderPosition);
    UpdateThumbSize();
}

CViewerFileOpenSheet::~CViewerFileOpenSheet()
{
    // m_page is a member and is destroyed before the base class, so it is taken out of the sheet
    // while both still exist.
    RemovePages();
}

void CViewerFileOpenSheet::UpdateThumbSize()
{
    // The position is passed by address so that one out of range is corrected too. Position 30
    // gives 30 x 2 + 50 = 110 for both sides.
    m_nCellWidth = m_nCellHeight = DocumentGrid::CellSizeForSlider(&m_nSliderPos);
}

// Looks among the dialog's buttons first, then among direct children only, so controls inside the
// page are not found. Null when no control has the id.
QWidget* CViewerFileOpenSheet::GetControl(int id) const
{
    if (QWidget* button = GetDlgItem(id))
        return button;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (CPropertyPage::GetControlId(child) == id)
            return child;
    }
    return nullptr;
}

bool CViewerFileOpenSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // Has to come before the anchors are added: it creates the size box whose controls are looked
    // up below, and sets the places they start from.
    LayoutControls();
    for (int id : {IDOK, IDCANCEL, CThumbSizeBox::kBoxId, CThumbSizeBox::kSmallLabelId,
                   CThumbSizeBox::kLargeLabelId, CThumbSizeBox::kSliderId})
        m_anchors.AddControl(GetControl(id), 6);
    m_anchors.AddControl(Tabs(), 15);
    if (const QString caption = LoadResString(m_nCaptionId); !caption.isEmpty())
        setWindowTitle(caption);
    // Set before the window rectangle is restored, so that the resize this causes already moves
    // the controls.
    m_bInitialised = 1;
    GetControl(IDOK)->setEnabled(false);
    if (QRect rect; CThumbSizeBox::LoadWindowRect(kSection, ProfileName("Wnd"), &rect))
        RestoreWindowRect(rect);
    (new CSizeBox(this))->show();
    return true;
}

void CViewerFileOpenSheet::LayoutControls()
{
    // From here on the controls are placed by hand, as the anchors expect.
    QRect okRect;
    QRect cancelRect;
    QRect place = PlaceButtonColumn(&okRect, &cancelRect);
    const QRect page = Tabs()->geometry();
    const int m = page.left();
    const int w = okRect.width();
    const int h = okRect.height();
    // The gap between the two buttons: OK at 100 with width 75 and Cancel at 181 give 6.
    const int g = cancelRect.left() - (okRect.left() + w);
    // Moves the place for the size box down by one button height and the page's margin.
    place.translate(0, h + m);
    m_sizeBox.Create(this, place, m, m_nSliderPos);
    connect(m_sizeBox.Slider(), &CSliderCtrl::scrolled, this, [this] { OnSlider(); });
    // The strip the buttons left below the page is not kept.
    const int bottom = std::max(page.top() + page.height(), m_sizeBox.Box()->geometry().bottom() + 1);
    // The minimum the layout set goes with it.
    setMinimumSize(0, 0);
    resize(width() + 3 * g + w, bottom + m);
    m_minClient = rect();
    m_pageRect = page;
    // The size laid out here is also the smallest the user can give the sheet.
    setMinimumSize(size());
}

void CViewerFileOpenSheet::EnableOK(int entries, int selected, int reserved, CViewerFileOpenPage* page)
{
    Q_UNUSED(entries);
    Q_UNUSED(reserved);
    Q_UNUSED(page);
    if (!m_bInitialised)
        return;
    GetControl(IDOK)->setEnabled(selected == 1);
}

bool CViewerFileOpenSheet::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        // The page copies its path to the sheet and then calls EndDialog, so OK does not go to the
        // base class.
        m_page.OnOK();
        return true;
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return true;
    default:
        return CPropertySheet::OnCommand(id);
    }
}

void CViewerFileOpenSheet::OnSlider()
{
    m_nSliderPos = m_sizeBox.Slider()->GetPos();
    UpdateThumbSize();
    m_page.SetThumbSize(m_nCellWidth, m_nCellHeight);
}

void CViewerFileOpenSheet::EndDialog(int id)
{
    done(id == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

// Accepting, cancelling and closing a QDialog all come through here, which makes it the one place
// to save. m_bSaved keeps a second call from writing again, and a sheet that was never initialised
// writes nothing.
void CViewerFileOpenSheet::done(int result)
{
    if (m_bInitialised && !m_bSaved) {
        m_bSaved = true;
        platform::AppProfile().WriteProfileInt(kSection, ProfileName("ThumbSizePos"), m_nSliderPos);
        CThumbSizeBox::SaveWindowRect(kSection, ProfileName("Wnd"), *this);
    }
    QDialog::done(result);
}

void CViewerFileOpenSheet::resizeEvent(QResizeEvent* event)
{
    CPropertySheet::resizeEvent(event);
    if (m_bInitialised)
        m_anchors.Relayout(this);
}
