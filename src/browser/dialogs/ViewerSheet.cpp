/*
 * Runs the picker dialog: tabbed pages on the left, a column of buttons with a size slider beside
 * them, and a row of selection buttons below. Button clicks go through OnCommand, which either
 * ends the dialog itself or passes the command to the active page; pages answer through
 * UpdateButtons. The outcome is stored in members such as m_nResult, m_strPath and m_pChosenImage
 * before EndDialog, so it can be read once Run returns. OnInitDialog has to create the controls
 * before anything looks them up, and m_bInitialised keeps earlier events and reports away from
 * them. done saves the page, slider and window position under names that depend on the mode.
 */
#include "browser/dialogs/ViewerSheet.h"

#include "browser/dialogs/ThumbSizeBox.h"
#include "browser/dialogs/ViewerAlbumPage.h"
#include "browser/dialogs/ViewerFavoritesPage.h"
#include "browser/dialogs/ViewerFolderPage.h"
#include "browser/dialogs/ViewerPropertyPage.h"
#include "image/DIB.h"
#include "platform/profile/Profile.h"
#include "ui/AppHelp.h"
#include "ui/AppResources.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/SizeBox.h"
#include "ui/SliderCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kSection = "Viewer";
constexpr int kTabControlId = 12320;

void SetId(QWidget* control, int id)
{
    CPropertyPage::SetControlId(control, id);
}

} // namespace

CViewerSheet::CViewerSheet(int captionId, int mode, int option, QWidget* parent, int startPage)
    : CPropertySheet(QString(), parent, startPage), m_nMode(mode), m_nCaptionId(captionId), m_nOption(option)
{
    SetNoApply(true);
    SetId(Tabs(), kTabControlId);
    // The pages are those of the illustration chooser; the background's own page tells this chooser.
    if (mode == kBackground)
        AppHelp::SetTopic(this, QStringLiteral("background.html"));
    // Tab indexes depend on this: the folder page is 1 with the album page and 0 without it. The
    // saved page index is kept per mode, so the two never mix.
    if (mode == kIllustration || mode == kBackground) {
        m_pAlbumPage = std::make_unique<CViewerAlbumPage>();
        AddPage(m_pAlbumPage.get());
    }
    m_pFolderPage = std::make_unique<CViewerFolderPage>();
    AddPage(m_pFolderPage.get());
    m_pFavoritesPage = std::make_unique<CViewerFavoritesPage>();
    AddPage(m_pFavoritesPage.get());
    m_nSliderPos = platform::AppProfile().GetProfileInt(kSection, ProfileName("ThumbSizePos"), 50);
    UpdateThumbSize();
}

CViewerSheet::~CViewerSheet()
{
    // The pages belong to the unique_ptr members, which are destroyed after this body, so they are
    // taken off the sheet while they still exist.
    RemovePages();
}

std::unique_ptr<CViewerSheet> CViewerSheet::FromSetup(const Setup& setup)
{
    auto sheet = std::make_unique<CViewerSheet>(setup.captionId, setup.mode, setup.option);
    sheet->m_bShowNoImage = setup.showNone;
    sheet->m_bShowDetails = setup.showDetails;
    sheet->m_bTwainEnabled = setup.enableTwain;
    // Null in photo mode, where the folders and the index file of the setup are not used.
    if (CViewerAlbumPage* page = sheet->AlbumPage()) {
        page->m_strContentFolder = setup.contentFolder;
        page->m_strCdContentFolder = setup.cdContentFolder;
        page->m_strIndexFile = setup.indexFile;
    }
    return sheet;
}

bool CViewerSheet::Run(QWidget* parent)
{
    // The flags are passed on because Qt's setParent without them would turn the dialog into an
    // embedded child widget.
    if (parent)
        setParent(parent, windowFlags());
    return exec() == QDialog::Accepted;
}

std::unique_ptr<CDIB> CViewerSheet::TakeImage()
{
    // Ownership goes to the caller and the member becomes null, so a second call returns null.
    return std::unique_ptr<CDIB>(std::exchange(m_pChosenImage, nullptr));
}

QString CViewerSheet::GetProfilePrefix(int mode)
{
    switch (mode) {
    case kPhoto:
        return QStringLiteral("BrowsAlbum");
    case kIllustration:
        return QStringLiteral("BrowsIllust");
    case kBackground:
        return QStringLiteral("BrowsBack");
    default:
        return QStringLiteral("Brows");
    }
}

QString CViewerSheet::ProfileName(const char* name) const
{
    // For example, "ThumbSizePos" in illustration mode becomes "BrowsIllustThumbSizePos".
    return GetProfilePrefix(m_nMode) + QLatin1String(name);
}

void CViewerSheet::UpdateThumbSize()
{
    // The position comes from the profile and may be out of range; it then restarts at 0 with the
    // smallest cell. Valid positions give 50 to 250 pixels: the default of 50 makes 50 * 2 + 50 =
    // 150.
    if (m_nSliderPos < 0 || m_nSliderPos > 100) {
        m_nSliderPos = 0;
        m_nCellWidth = m_nCellHeight = 50;
        return;
    }
    m_nCellWidth = m_nCellHeight = m_nSliderPos * 2 + 50;
}

QWidget* CViewerSheet::GetControl(int id) const
{
    if (QWidget* button = GetDlgItem(id))
        return button;
    // Only direct children are searched, so a control inside a page that has the same id is not
    // taken for one of the sheet's. Null if there is none; callers here use the result unchecked,
    // so the controls must exist first.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (CPropertyPage::GetControlId(child) == id)
            return child;
    }
    return nullptr;
}

CViewerPropertyPage* CViewerSheet::ActiveViewerPage() const
{
    return qobject_cast<CViewerPropertyPage*>(GetActivePage());
}

bool CViewerSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // The order matters: anchors and captions look the controls up by id, so they come after their
    // creation.
    CreateExtraControls();
    RegisterAnchors();
    setWindowTitle(LoadResString(m_nCaptionId));
    SetCaptions();
    GetControl(kTwain)->setEnabled(m_bTwainEnabled);
    GetControl(kNoImage)->setVisible(m_bShowNoImage);
    GetControl(kDetails)->setVisible(m_bShowDetails);
    m_multiCheck->setChecked(m_bMultiSelect);
    // Set before UpdateButtons, which returns at once without it.
    m_bInitialised = 1;
    // Starts with nothing selected; the page's own report replaces this state.
    UpdateButtons(0, 0, false, nullptr);
    const int active = platform::AppProfile().GetProfileInt(kSection, ProfileName("ActivePage"), 0);
    SetActivePage(active);
    // Restored after the anchors are registered and the flag is set, so that the resize it causes
    // moves the controls along.
    if (QRect rect; LoadWindowRect(&rect))
        RestoreWindowRect(rect);
    (new CSizeBox(this))->show();
    return true;
}

void CViewerSheet::SetCaptions()
{
    const bool background = m_nMode == kBackground;
    static_cast<QPushButton*>(GetControl(kDetails))
        ->setText(background ? QStringLiteral("背景詳細") : QStringLiteral("イラスト調整"));
    static_cast<QPushButton*>(GetControl(kNoImage))
        ->setText(background ? QStringLiteral("背景なし") : QStringLiteral("写真なし"));
}

QPushButton* CViewerSheet::AddColumnButton(int id, const QString& text, QRect& place, int m)
{
    // place enters as the position of the control above and leaves as that of the new button, so
    // successive calls stack downwards. With a height of 23 and a gap of 7, each button is 30
    // below the last.
    place.translate(0, place.height() + m);
    auto* button = new QPushButton(text, this);
    SetId(button, id);
    button->setGeometry(place);
    button->show();
    connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
    return button;
}

void CViewerSheet::CreateExtraControls()
{
    // The column and the row are placed by hand from here on, as the anchors expect.
    QRect okRect;
    QRect cancelRect;
    QRect place = PlaceButtonColumn(&okRect, &cancelRect);
    const QRect page = Tabs()->geometry();
    m_pageRect = page;
    // The tabs' left margin also serves as the vertical gap in the column.
    const int m = page.left();
    const int h = okRect.height();
    // Left plus width is used because QRect::right() is one less. OK at 100 with width 75 and
    // Cancel at 181 give a gap of 6.
    const int g = cancelRect.left() - (okRect.left() + okRect.width());
    // The column is as wide as its longest caption, so that none is cut.
    int w = okRect.width();
    // Two thirds of the button height is added as padding, 16 pixels for a height of 24. The width
    // never falls below that of the OK button.
    for (const char* caption : {"クリップボード", "イラスト調整", "プレビュー"})
        w = std::max(w, fontMetrics().horizontalAdvance(QString::fromUtf8(caption)) + 2 * h / 3);
    place.setWidth(w);
    OkButton()->resize(w, h);
    CancelButton()->resize(w, h);
    // The captions of this button and the next are provisional; SetCaptions replaces them
    // according to the mode.
    AddColumnButton(kNoImage, QStringLiteral("背景なし"), place, m);
    AddColumnButton(kDetails, QStringLiteral("詳細"), place, m);
    AddColumnButton(kClipboard, QStringLiteral("クリップボード"), place, m);
    AddColumnButton(kTwain, QStringLiteral("TWAIN"), place, m);
    AddColumnButton(kPreview, QStringLiteral("プレビュー"), place, m);
    place.translate(0, h + m);
    m_sizeBox.Create(this, place, m, m_nSliderPos);
    m_slider = m_sizeBox.Slider();
    connect(m_slider, &CSliderCtrl::scrolled, this, [this] { OnSlider(); });

    const int row = okRect.top();
    const int rw = okRect.width();
    m_multiCheck = new QCheckBox(QStringLiteral("複数画像を選択する"), this);
    SetId(m_multiCheck, kMultiSelect);
    m_multiCheck->setGeometry(page.left(), row, 2 * rw, h);
    m_multiCheck->show();
    connect(m_multiCheck, &QCheckBox::clicked, this, [this] { SendCommand(kMultiSelect); });
    const int pageRight = page.left() + page.width();
    // The three buttons and their gaps take 3 * (rw + g) + h, as the last one is wider by h. With
    // rw 75, g 6, h 23 and a page edge at 400 they start at 134, 215 and 296; the last ends at
    // 394, one gap before the edge.
    QRect rowPlace(pageRight - 3 * (rw + g) - h, row, rw, h);
    const struct
    {
        int id;
        const char* text;
        int width;
    } rowButtons[] = {{kSelectAll, "全て選択", rw},
                      {kDeselectAll, "選択解除", rw},
                      {kAddFavorites, "お気に入りに追加", rw + h}};
    for (const auto& spec : rowButtons) {
        auto* button = new QPushButton(QString::fromUtf8(spec.text), this);
        SetId(button, spec.id);
        button->setGeometry(rowPlace.left(), row, spec.width, h);
        button->show();
        // Copied so that the handler keeps its own value; the table is gone when this method
        // returns.
        const int id = spec.id;
        connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
        rowPlace.moveLeft(rowPlace.left() + spec.width + g);
    }
    // Makes room for the wider column, then fixes this size as the minimum, so a restored or
    // dragged window can't get smaller than the hand-placed layout.
    resize(width() + 3 * g + w, height() + 2 * g);
    m_minClient = rect();
    setMinimumSize(size());
}

void CViewerSheet::RegisterAnchors()
{
    for (int id : {IDOK, IDCANCEL, kNoImage, kDetails, kClipboard, kTwain, kPreview, kSizeBox, kSmallLabel,
                   kLargeLabel, kSlider})
        m_arrange.AddControl(GetControl(id), 6);
    m_arrange.AddControl(Tabs(), 15);
    for (int id : {kMultiSelect, kSelectAll, kDeselectAll})
        m_arrange.AddControl(GetControl(id), 9);
    m_arrange.AddControl(GetControl(kAddFavorites), 10);
}

void CViewerSheet::UpdateButtons(int entries, int selected, bool preview, CViewerPropertyPage* page)
{
    // Pages can report before the controls exist, when the lookups below would give null.
    if (!m_bInitialised)
        return;
    const bool favorites = page && page == m_pFavoritesPage.get();
    // OK needs exactly one entry outside multi-selection. With three entries selected in
    // multi-selection, OK is off while deselecting, adding to favourites (except on that page) and
    // preview are on.
    const bool single = !m_bMultiSelect && selected == 1;
    GetControl(IDOK)->setEnabled(single);
    GetControl(kSelectAll)->setEnabled(m_bMultiSelect && (!favorites || entries != 0));
    GetControl(kDeselectAll)->setEnabled(m_bMultiSelect && selected > 0);
    GetControl(kAddFavorites)->setEnabled(!favorites && selected > 0);
    // Background mode allows details without a selection, because OnDetails can go on there
    // without an image.
    GetControl(kDetails)->setEnabled(m_nMode == kBackground || single);
    auto* previewButton = static_cast<QPushButton*>(GetControl(kPreview));
    previewButton->setEnabled(selected > 0);
    previewButton->setText(preview ? QStringLiteral("一覧") : QStringLiteral("プレビュー"));
}

bool CViewerSheet::OnCommand(int id)
{
    CViewerPropertyPage* page = ActiveViewerPage();
    // These commands work without an active page; the second switch below needs one.
    switch (id) {
    case IDOK:
        // The page decides whether to end the dialog; if it has nothing chosen, the sheet stays
        // open.
        if (page)
            page->OnOK();
        return true;
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return true;
    case kNoImage:
        // This ends as accepted too, so callers tell it from a chosen file by m_nResult.
        m_nResult = kNone;
        EndDialog(IDOK);
        return true;
    case kDetails:
        OnDetails();
        return true;
    case kClipboard:
        OnClipboard();
        return true;
    case kTwain:
        m_nResult = ImagePicker::kTwain;
        EndDialog(IDOK);
        return true;
    default:
        break;
    }
    if (!page)
        return CPropertySheet::OnCommand(id);
    switch (id) {
    case kPreview:
        page->ShowList();
        return true;
    case kMultiSelect:
        // Stored before the page is told, because the page's report comes back to UpdateButtons,
        // which reads this flag. Grid pages not active now take it over in TakeSheetSettings.
        m_bMultiSelect = m_multiCheck->isChecked();
        page->SetMultiSelect(m_bMultiSelect);
        return true;
    case kSelectAll:
        page->SelectAll();
        return true;
    case kDeselectAll:
        page->DeselectAll();
        return true;
    case kAddFavorites:
        page->AddToFavorites(m_pFavoritesPage.get());
        return true;
    default:
        return CPropertySheet::OnCommand(id);
    }
}

void CViewerSheet::OnDetails()
{
    CViewerPropertyPage* page = ActiveViewerPage();
    int out = 0;
    std::unique_ptr<CDIB> image = page ? page->GetChosenImage(&out) : nullptr;
    // Frees the image of an earlier attempt and takes over the new one, which may be null.
    delete std::exchange(m_pChosenImage, image.release());
    m_nChosenFlag = page ? page->GetChosenFlag() : 0;
    if (m_pChosenImage) {
        m_nResult = kImageDetails;
        EndDialog(IDOK);
        return;
    }
    // Without an image only background mode goes on, unless the page set out to -1. Otherwise the
    // sheet stays open.
    if (m_nMode == kBackground && out != -1) {
        m_nResult = kFileDetails;
        EndDialog(IDOK);
    }
}

void CViewerSheet::OnClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    // Only checks that an image is there; its data is not fetched here.
    if (!data || !data->hasImage()) {
        DialogOpeners::ShowMessage(this, QString::fromUtf8(kNoClipboardText));
        return;
    }
    m_nResult = ImagePicker::kClipboard;
    EndDialog(IDOK);
}

void CViewerSheet::OnSlider()
{
    m_nSliderPos = m_slider->GetPos();
    UpdateThumbSize();
    // Only the active page is resized now; grid pages compare their size with the sheet's in
    // TakeSheetSettings.
    if (CViewerPropertyPage* page = ActiveViewerPage())
        page->SetThumbSize(m_nCellWidth, m_nCellHeight);
}

void CViewerSheet::EndDialog(int id)
{
    // Any id other than IDOK counts as cancelled.
    done(id == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

void CViewerSheet::done(int result)
{
    // Saving sits here because QDialog's own ways of closing, such as Escape, also end in done, so
    // settings are kept on cancel as well. The second flag stops a repeated call from writing
    // again, and a sheet that was never initialised writes nothing.
    if (m_bInitialised && !m_bSaved) {
        m_bSaved = true;
        platform::Profile& profile = platform::AppProfile();
        profile.WriteProfileInt(kSection, ProfileName("ActivePage"), GetActiveIndex());
        profile.WriteProfileInt(kSection, ProfileName("ThumbSizePos"), m_nSliderPos);
        SaveWindowRect();
    }
    QDialog::done(result);
}

void CViewerSheet::SaveWindowRect()
{
    CThumbSizeBox::SaveWindowRect(kSection, ProfileName("Wnd"), *this);
}

bool CViewerSheet::LoadWindowRect(QRect* rect) const
{
    return CThumbSizeBox::LoadWindowRect(kSection, ProfileName("Wnd"), rect);
}

void CViewerSheet::resizeEvent(QResizeEvent* event)
{
    CPropertySheet::resizeEvent(event);
    // The resize in CreateExtraControls comes before the anchors are registered and must not move
    // anything.
    if (m_bInitialised)
        m_arrange.Relayout(this);
}

void CViewerSheet::moveEvent(QMoveEvent* event)
{
    CPropertySheet::moveEvent(event);
    // Moves can arrive while no page is active. For a window, x() and y() include the frame.
    if (CViewerPropertyPage* page = ActiveViewerPage())
        page->OnSheetMove(x(), y());
}
