/*
 * Runs a tabbed dialog in which one page at a time is active and may refuse to be left. The first
 * show event places the buttons, activates the start page and positions the window. From then on a
 * tab click, SetActivePage, Apply and OK ask the active page's OnKillActive before going on, while
 * Cancel skips it. The page list and the active index are kept in step, and the tab widget's
 * signals are blocked while the code itself changes the tabs.
 */
#include "ui/PropertySheet.h"

#include "ui/AppHelp.h"
#include "ui/DialogIds.h"
#include "ui/PropertyPage.h"
#include "ui/WindowPlace.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The framework's standard button size and spacing, before a sheet fits them.
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 6;
constexpr int kButtonAreaHeight = 44;

} // namespace

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_nStartPage(startPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    // The buttons are placed by hand so that a sheet can size them about their centres.
    m_buttonArea = new QWidget(this);
    m_buttonArea->setFixedHeight(kButtonAreaHeight);
    // 4 * 76 + 5 * 6 = 334 pixels: four buttons with a gap before, between and after them.
    m_buttonArea->setMinimumWidth(4 * kButtonWidth + 5 * kButtonGap);
    m_buttonArea->installEventFilter(this);
    layout->addWidget(m_buttonArea);
    m_ok = new QPushButton(QStringLiteral("OK"), m_buttonArea);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), m_buttonArea);
    m_apply = new QPushButton(QStringLiteral("適用(&A)"), m_buttonArea);
    m_help = new QPushButton(QStringLiteral("ヘルプ"), m_buttonArea);
    connect(m_ok, &QPushButton::clicked, this, [this] { SendCommand(IDOK); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { SendCommand(IDCANCEL); });
    connect(m_apply, &QPushButton::clicked, this, [this] { SendCommand(ID_APPLY_NOW); });
    connect(m_help, &QPushButton::clicked, this, [this] { SendCommand(IDHELP); });
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

CPropertySheet::~CPropertySheet()
{
    // Has to happen before Qt deletes the sheet's children, which would take the caller's pages
    // along.
    RemovePages();
}

void CPropertySheet::RemovePages()
{
    // The pages belong to the caller.
    const QSignalBlocker blocker(m_tabs);
    for (CPropertyPage* page : m_pages) {
        const int index = m_tabs->indexOf(page);
        if (index >= 0)
            m_tabs->removeTab(index);
        page->setParent(nullptr);
    }
    m_pages.clear();
    m_nActive = -1;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    m_pages.push_back(page);
    // The first tab added becomes current, and its signal would activate the page before the sheet
    // is shown.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->addTab(page, page->GetCaption());
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    const int index = static_cast<int>(it - m_pages.begin());
    // Keeps m_nActive on the same page: with page 2 active, removing page 0 makes it 1. Removing
    // the active page leaves none active, and its OnKillActive is not asked.
    if (m_nActive == index)
        m_nActive = -1;
    else if (m_nActive > index)
        --m_nActive;
    m_pages.erase(it);
    const QSignalBlocker blocker(m_tabs);
    const int tab = m_tabs->indexOf(page);
    if (tab >= 0)
        m_tabs->removeTab(tab);
    page->setParent(nullptr);
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return m_nActive >= 0 ? m_pages[static_cast<std::size_t>(m_nActive)] : nullptr;
}

QPushButton* CPropertySheet::GetDlgItem(int id) const
{
    switch (id) {
    case IDOK:
        return m_ok;
    case IDCANCEL:
        return m_cancel;
    case ID_APPLY_NOW:
        return m_bNoApply ? nullptr : m_apply;
    case IDHELP:
        return m_help;
    default:
        return nullptr;
    }
}

bool CPropertySheet::OnInitDialog()
{
    if (m_pages.empty())
        return true;
    // A start page outside the list falls back to the first one.
    const int start = m_nStartPage >= 0 && m_nStartPage < GetPageCount() ? m_nStartPage : 0;
    ActivatePage(start);
    return true;
}

void CPropertySheet::PlaceButtons()
{
    layout()->activate();
    std::vector<QPushButton*> shown{m_ok, m_cancel};
    if (!m_bNoApply)
        shown.push_back(m_apply);
    shown.push_back(m_help);
    m_apply->setVisible(!m_bNoApply);
    // Right-aligned in their order, as the framework places them.
    int right = m_buttonArea->width() - kButtonGap;
    const int top = (kButtonAreaHeight - kButtonHeight) / 2;
    // Works back from the right edge: in a strip 334 wide, Help lands at x 252, Apply at 170,
    // Cancel at 88 and OK at 6. Without Apply, OK and Cancel each sit 82 further right.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        (*it)->setGeometry(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
        right -= kButtonWidth + kButtonGap;
    }
}

// The standard buttons as a sheet fitted them, and those it added beside them, all stay whole: the strip
// is made wide enough for them, and they move with its right edge.
void CPropertySheet::FitButtonArea()
{
    if (m_buttonArea->isHidden())
        return;
    int left = m_buttonArea->width();
    for (QPushButton* button : m_buttonArea->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (!button->isHidden())
            left = std::min(left, button->x());
    }
    // With the leftmost button at x -10 the minimum width grows by 16; when the strip widens by
    // that much, eventFilter shifts the buttons along and the leftmost ends at 6, one gap from the
    // edge.
    if (left < kButtonGap)
        m_buttonArea->setMinimumWidth(m_buttonArea->width() + kButtonGap - left);
}

bool CPropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buttonArea && event->type() == QEvent::Resize && m_bInitialised) {
        // The sheet's own arrangement of its buttons moves as one, with the right edge.
        const auto* resize = static_cast<QResizeEvent*>(event);
        const int shift = resize->size().width() - resize->oldSize().width();
        if (shift != 0 && resize->oldSize().width() > 0)
            for (QPushButton* button : m_buttonArea->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                button->move(button->x() + shift, button->y());
    }
    return QDialog::eventFilter(watched, event);
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        // The order matters: OnInitDialog of a derived sheet finds the buttons at their standard
        // places and may move them or add others, and FitButtonArea then measures the result.
        // OnInitDialog may also call RestoreWindowRect, which sets m_bPlaced and so turns off the
        // centring below.
        PlaceButtons();
        OnInitDialog();
        FitButtonArea();
        // The pages have their sizes only now, after the dialog placed itself for its first size.
        if (!m_bPlaced) {
            SettleLayouts();
            WindowPlace::PlaceUntilFramed(*this, WindowPlace::CentreOnOwner);
        }
        // Set last, so that the resizes during this first set-up do not reach KeepOnScreen.
        m_bFirstShown = true;
    }
    QDialog::showEvent(event);
}

void CPropertySheet::SettleLayouts()
{
    // Controls a page put in its layout as it was activated show only by a queued call, and tell their
    // sizes through posted layout requests, one level of parents at a time: the sheet is centred at
    // the size it is shown at, not before.
    for (int level = 0; level < 8; ++level) {
        // Listed anew in each round, since the calls delivered in the round before may have added
        // controls.
        const QList<QWidget*> widgets = findChildren<QWidget*>();
        for (QWidget* widget : widgets)
            QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (layout())
        layout()->activate();
}

void CPropertySheet::RestoreWindowRect(const QRect& frame)
{
    WindowPlace::PlaceUntilFramed(*this, [frame](QWidget& window) { WindowPlace::Restore(window, frame); });
    m_bPlaced = true;
}

void CPropertySheet::ActivatePage(int index)
{
    CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
    // Set before the page's own code runs, so GetActivePage already answers the new page during
    // InitOnce and OnSetActive. The index must be valid; the callers check it.
    m_nActive = index;
    {
        // Without the blocker a switch made by code would come back through OnTabChanged.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    page->InitOnce();
    page->OnSetActive();
}

// A page larger than those shown before grows the sheet, which stays on the screen with its buttons.
void CPropertySheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize was = event->oldSize();
    if (m_bFirstShown && was.isValid() &&
        (event->size().height() > was.height() || event->size().width() > was.width()))
        KeepOnScreen();
}

void CPropertySheet::KeepOnScreen()
{
    if (!isVisible() || isMaximized())
        return;
    const QRect frame = WindowPlace::FrameRect(*this);
    const QRect fitted = WindowPlace::FitInto(frame, WindowPlace::AvailableArea(frame, parentWidget()));
    if (fitted == frame)
        return;
    // resize() takes the size without the frame, so the margins come off first; move() places the
    // frame's corner and needs no such correction.
    if (fitted.size() != frame.size())
        resize(fitted.size().shrunkBy(WindowPlace::FrameMargins(*this)));
    move(fitted.topLeft());
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    // Choosing the page that is already active succeeds without running its check.
    if (index == m_nActive)
        return true;
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return false;
    ActivatePage(index);
    return true;
}

void CPropertySheet::OnTabChanged(int index)
{
    // Tab changes that arrive while a switch is under way, for instance out of a page's
    // OnKillActive, are ignored.
    if (m_bSwitching)
        return;
    m_bSwitching = true;
    const int previous = m_nActive;
    // The tab widget has already moved to the new tab when its signal comes, so a refusal has to
    // put the old tab back. With no page active before, there is none to return to.
    if (!SetActivePage(index) && previous >= 0) {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(previous);
    }
    m_bSwitching = false;
}

void CPropertySheet::SendCommand(int id)
{
    OnCommand(id);
}

bool CPropertySheet::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        accept();
        return true;
    case IDCANCEL:
        reject();
        return true;
    case ID_APPLY_NOW:
        if (!m_bNoApply)
            OnApply();
        return true;
    case IDHELP:
        AppHelp::ShowFor(this);
        return true;
    default:
        return false;
    }
}

bool CPropertySheet::OnApply()
{
    CPropertyPage* active = GetActivePage();
    // The page stays active after its check, and OnOK is not called; that waits for accept().
    return !active || active->OnKillActive();
}

void CPropertySheet::accept()
{
    // Only the active page needs asking: a page left through SetActivePage had to pass its check
    // then. A refusal returns before any OnOK runs, so the sheet stays open.
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return;
    // A page never shown has nothing to write back.
    for (CPropertyPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnOK();
    }
    QDialog::accept();
}

void CPropertySheet::reject()
{
    // No OnKillActive here, so a value a page would refuse cannot block Cancel.
    for (CPropertyPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnCancel();
    }
    QDialog::reject();
}

QRect CPropertySheet::PlaceButtonColumn(QRect* okRect, QRect* cancelRect)
{
    // Brings pending layout changes up to date, so the rectangles reported are the final ones.
    // They are taken in the sheet's coordinates while the buttons are still in the strip.
    layout()->activate();
    *okRect = QRect(m_ok->mapTo(this, QPoint(0, 0)), m_ok->size());
    *cancelRect = QRect(m_cancel->mapTo(this, QPoint(0, 0)), m_cancel->size());
    const QRect tabs = m_tabs->geometry();
    // layout() is null from here on, so this can run only once, and only after PlaceButtons, which
    // uses the layout too.
    delete layout();
    m_tabs->setGeometry(tabs);
    m_buttonArea->hide();
    m_help->hide();
    const int m = tabs.left();
    // With the tabs at left 9, top 9 and 400 wide, and buttons 24 high, OK goes to x 418, y 9 and
    // Cancel to y 42.
    QRect place(tabs.left() + tabs.width() + m, tabs.top(), okRect->width(), okRect->height());
    for (QPushButton* button : {m_ok, m_cancel}) {
        // Changing the parent hides a widget, hence the show() after its geometry is set.
        button->setParent(this);
        button->setGeometry(place);
        button->show();
        place.translate(0, place.height() + m);
    }
    return m_cancel->geometry();
}
