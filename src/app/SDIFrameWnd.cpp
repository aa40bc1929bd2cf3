#include "app/SDIFrameWnd.h"

#include "app/SDIDocTemplate.h"
#include "app/SDIWinApp.h"
#include "ui/AppResources.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QStackedWidget>

namespace {

// A command on its way to the frame through the event queue.
class CommandEvent : public QEvent
{
public:
    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit CommandEvent(int id) : QEvent(EventType()), m_id(id) {}
    int id() const { return m_id; }

private:
    int m_id;
};

constexpr const char* kControlId = "controlId";

} // namespace

CSDIFrameWnd::CSDIFrameWnd(QWidget* parent) : QMainWindow(parent), m_pStack(new QStackedWidget(this))
{
    setCentralWidget(m_pStack);
    menuBar();
}

CSDIFrameWnd::~CSDIFrameWnd() = default;

bool CSDIFrameWnd::OnCreateClient(CSDIWinApp& app)
{
    m_pApp = &app;
    for (const auto& docTemplate : app.GetTemplates()) {
        QWidget* view = docTemplate->CreateView(m_pStack);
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
    if (keys.empty() && m_pApp && m_pApp->GetFirstTemplate())
        keys = LoadAcceleratorResource(m_pApp->GetFirstTemplate()->GetResourceId());
    SetAccelerators(keys);
    m_nHelpId = docTemplate->GetResourceId();
    m_strTitle = docTemplate->GetDocString(CSDIDocTemplate::windowTitle);
    if (m_pApp)
        UpdateFrameTitle(QString::fromStdString(m_pApp->GetDocumentTitle()));
}

void CSDIFrameWnd::UpdateFrameTitle(const QString& documentTitle)
{
    setWindowTitle(documentTitle.isEmpty() ? m_strTitle : documentTitle + QStringLiteral(" - ") + m_strTitle);
}

void CSDIFrameWnd::SetAccelerators(const std::vector<std::pair<QKeySequence, int>>& keys)
{
    for (QAction* action : m_accelerators)
        delete action;
    m_accelerators.clear();
    for (const auto& [key, id] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
        addAction(action);
        m_accelerators.push_back(action);
    }
}

QMenuBar* CSDIFrameWnd::LoadMenuResource(int resourceId)
{
    auto* bar = new QMenuBar(this);
    if (!BuildMenuBar(bar, resourceId)) {
        delete bar;
        return nullptr;
    }
    for (QAction* action : CommandActions(bar)) {
        const int id = CommandIdOf(action);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    return bar;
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
    QCoreApplication::postEvent(this, new CommandEvent(id));
}

void CSDIFrameWnd::OnCommand(int id)
{
    emit commandReceived(id);
}

bool CSDIFrameWnd::event(QEvent* event)
{
    if (event->type() == CommandEvent::EventType()) {
        OnCommand(static_cast<CommandEvent*>(event)->id());
        return true;
    }
    return QMainWindow::event(event);
}

bool CSDIFrameWnd::QueryCloseDocument()
{
    return !m_pApp || m_pApp->CanCloseFrame();
}

void CSDIFrameWnd::closeEvent(QCloseEvent* event)
{
    if (!QueryCloseDocument()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
