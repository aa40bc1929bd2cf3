/*
 * Runs the main window: it makes one view per template, shows one at a time, and exchanges menu,
 * shortcuts and title with it. OnCreateClient must run first, since it stores the application and
 * makes the views that SwitchView chooses from. Menu items and shortcuts pass through
 * OnUserCommand, which asks CanRunCommand, while posted commands come back through event and go
 * straight to OnCommand. Both ways end in the commandReceived signal and then the application.
 */
#include "app/SDIFrameWnd.h"

#include "app/SDIDocTemplate.h"
#include "app/SDIWinApp.h"
#include "document/DocumentBase.h"
#include "ui/AppResources.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>

#include <algorithm>

namespace {

// A command on its way to the frame through the event queue.
class CommandEvent : public QEvent
{
public:
    static QEvent::Type EventType()
    {
        // Registered once, at the first call; every later call must give the same number for event
        // to recognise it.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit CommandEvent(int id) : QEvent(EventType()), m_id(id) {}
    int id() const { return m_id; }

private:
    int m_id;
};

constexpr const char* kControlId = "controlId";

bool IsRecentFileCommand(int id)
{
    return id >= CSDIWinApp::kFirstRecentFileCommand && id <= CSDIWinApp::kLastRecentFileCommand;
}

} // namespace

CSDIFrameWnd::CSDIFrameWnd(QWidget* parent) : QMainWindow(parent), m_pStack(new QStackedWidget(this))
{
    setCentralWidget(m_pStack);
    // The call is made for its effect: QMainWindow creates an empty menu bar when it has none.
    menuBar();
}

CSDIFrameWnd::~CSDIFrameWnd() = default;

bool CSDIFrameWnd::OnCreateClient(CSDIWinApp& app)
{
    // Set before SwitchView below, which does nothing without an application.
    m_pApp = &app;
    for (const auto& docTemplate : app.GetTemplates()) {
        QWidget* view = docTemplate->CreateView(m_pStack);
        // A template whose factory makes no view is passed over, and SwitchView refuses a template
        // without one.
        if (!view)
            continue;
        view->setProperty(kControlId, 0);
        m_pStack->addWidget(view);
        docTemplate->m_pView = view;
    }
    m_pActiveView = nullptr;
    if (CSDIDocTemplate* first = app.GetFirstTemplate())
        SwitchView(first->GetViewClass());
    return true;
}

void CSDIFrameWnd::SwitchView(const QMetaObject* viewClass)
{
    if (!m_pApp)
        return;
    CSDIDocTemplate* target = m_pApp->FindTemplateByViewClass(viewClass);
    CSDIDocTemplate* current = m_pApp->FindTemplateByView(m_pActiveView);
    if (!target || !target->m_pView || target == current)
        return;
    // The old view gives up the pane id before the new one takes it, so only the view being shown
    // carries kFirstPaneId.
    if (current && current->m_pView) {
        current->m_pView->setProperty(kControlId, 0);
        current->m_pView->hide();
    }
    target->m_pView->setProperty(kControlId, kFirstPaneId);
    m_pStack->setCurrentWidget(target->m_pView);
    target->m_pView->show();
    SwitchMenu(target);
    m_pActiveView = target->m_pView;
    m_pActiveView->setFocus();
}

void CSDIFrameWnd::SwitchMenu(CSDIDocTemplate* docTemplate)
{
    if (!docTemplate)
        return;
    // setMenuBar deletes the bar shown before, the default one included: a new default is made.
    QMenuBar* bar = LoadMenuResource(docTemplate->GetResourceId());
    m_bDefaultMenu = bar == nullptr;
    setMenuBar(bar ? bar : new QMenuBar(this));
    std::vector<std::pair<QKeySequence, int>> keys = LoadAcceleratorResource(docTemplate->GetResourceId());
    // A template without shortcuts of its own borrows those of the first template.
    if (keys.empty() && m_pApp && m_pApp->GetFirstTemplate())
        keys = LoadAcceleratorResource(m_pApp->GetFirstTemplate()->GetResourceId());
    SetAccelerators(keys);
    m_nHelpId = docTemplate->GetResourceId();
    m_strTitle = docTemplate->GetDocString(CSDIDocTemplate::windowTitle);
    if (m_pApp)
        UpdateFrameTitle(QString::fromStdString(m_pApp->GetDocumentDisplayName()));
}

void CSDIFrameWnd::UpdateFrameTitle(const QString& documentTitle)
{
    // Without a document title the caption has no "[*]", and UpdateModifiedMark then leaves the
    // window alone.
    if (documentTitle.isEmpty()) {
        setWindowTitle(m_strTitle);
        return;
    }
    QString name = documentTitle;
    // A "[*]" in a file name is shown as it stands, not taken for the place of the mark.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] - ") + m_strTitle);
}

void CSDIFrameWnd::UpdateModifiedMark()
{
    // A frame that only prints gets no title: there is no place for the mark.
    if (!windowTitle().contains(QStringLiteral("[*]")))
        return;
    const DocumentBase* document = m_pApp ? m_pApp->GetDocument() : nullptr;
    const bool modified = document && document->IsModified();
    // Setting the mark writes the caption to the window system, also when it stays the same.
    if (modified != isWindowModified())
        setWindowModified(modified);
}

void CSDIFrameWnd::SetAccelerators(const std::vector<std::pair<QKeySequence, int>>& keys)
{
    // Deleting an action also takes it off the window, so shortcuts of the previous view cannot
    // fire or clash with the new ones.
    for (QAction* action : m_accelerators)
        delete action;
    m_accelerators.clear();
    for (const auto& [key, id] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, id = id] { OnUserCommand(id); });
        addAction(action);
        m_accelerators.push_back(action);
    }
}

QMenuBar* CSDIFrameWnd::LoadMenuResource(int resourceId)
{
    auto* bar = new QMenuBar(this);
    if (!BuildMenuBar(bar, resourceId)) {
        // The bar is already a child of the frame and would otherwise stay until the frame goes.
        delete bar;
        return nullptr;
    }
    for (QAction* action : CommandActions(bar)) {
        const int id = CommandIdOf(action);
        connect(action, &QAction::triggered, this, [this, id] { OnUserCommand(id); });
    }
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        const QList<QAction*> items = menu->actions();
        if (std::any_of(items.begin(), items.end(),
                        [](QAction* a) { return IsRecentFileCommand(CommandIdOf(a)); }))
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentFileMenu(menu); });
    }
    return bar;
}

// Replaces the recent file entries each time the menu opens. One entry always remains, the
// disabled placeholder if there are no paths, so the next call can find the place again.
void CSDIFrameWnd::FillRecentFileMenu(QMenu* menu)
{
    QAction* before = nullptr;
    QString placeholder;
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!IsRecentFileCommand(CommandIdOf(items[i])))
            continue;
        // The placeholder text is carried from entry to entry as a property, so it survives while
        // real paths are shown.
        if (placeholder.isEmpty())
            placeholder = items[i]->property("placeholder").toString();
        if (placeholder.isEmpty())
            placeholder = items[i]->text();
        // Ends as the item after the last recent entry, or null to append. If the next item is
        // itself a recent entry, its own pass moves this on before deleting it.
        before = i + 1 < items.size() ? items[i + 1] : nullptr;
        menu->removeAction(items[i]);
        delete items[i];
    }
    const std::vector<QString> paths = m_pApp ? m_pApp->GetRecentFileList().Paths() : std::vector<QString>();
    if (paths.empty()) {
        auto* action = new QAction(placeholder, menu);
        SetCommandId(action, CSDIWinApp::kFirstRecentFileCommand);
        action->setProperty("placeholder", placeholder);
        action->setEnabled(false);
        menu->insertAction(before, action);
        return;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QString shown = QDir::toNativeSeparators(paths[i]);
        // A single "&" would mark a shortcut letter, so "a&b" as the first path becomes "&1 a&&b"
        // and reads "1 a&b".
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), menu);
        const int id = CSDIWinApp::kFirstRecentFileCommand + static_cast<int>(i);
        SetCommandId(action, id);
        action->setProperty("placeholder", placeholder);
        connect(action, &QAction::triggered, this, [this, id] { OnUserCommand(id); });
        menu->insertAction(before, action);
    }
}

std::vector<std::pair<QKeySequence, int>> CSDIFrameWnd::LoadAcceleratorResource(int resourceId)
{
    std::vector<std::pair<QKeySequence, int>> keys;
    for (const Accelerator& accelerator : LoadAccelerators(resourceId))
        keys.emplace_back(accelerator.key, accelerator.commandId);
    return keys;
}

void CSDIFrameWnd::PostCommand(int id)
{
    // The event queue takes ownership of the event, so it must come from new.
    QCoreApplication::postEvent(this, new CommandEvent(id));
}

void CSDIFrameWnd::OnCommand(int id)
{
    emit commandReceived(id);
    if (m_pApp)
        m_pApp->OnCommand(id);
}

void CSDIFrameWnd::OnUserCommand(int id)
{
    if (CanRunCommand(id))
        OnCommand(id);
}

bool CSDIFrameWnd::event(QEvent* event)
{
    if (event->type() == CommandEvent::EventType()) {
        OnCommand(static_cast<CommandEvent*>(event)->id());
        return true;
    }
    return QMainWindow::event(event);
}

// Without an application nothing can object, and the frame may close.
bool CSDIFrameWnd::QueryCloseDocument()
{
    return !m_pApp || m_pApp->CanCloseFrame();
}

void CSDIFrameWnd::closeEvent(QCloseEvent* event)
{
    if (!QueryCloseDocument()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
