#include "ui/AppHelp.h"

#include "ui/DialogOpeners.h"
#include "ui/HelpWindow.h"
#include "ui/PropertyPage.h"
#include "ui/PropertySheet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>

namespace AppHelp {

namespace {

// Every window that asks for a topic of its own; the others take their parent's or the contents.
constexpr std::array kTopics{
    Topic{"CMainFrame", "window.html"},
    Topic{"CPondrelView", "window.html#layout"},
    Topic{"CTabCtrlView", "window.html#sheet"},
    Topic{"CPondrelSheetView", "window.html#sheet"},
    Topic{"CHotBar", "window.html#hotbar"},
    Topic{"CDecoBar", "window.html#textbar"},
    Topic{"CEditBar", "window.html#figurebar"},
    Topic{"CPartsDlgBar", "window.html#objectlist"},
    Topic{"RulerBar", "window.html#rulers"},
    Topic{"COpeningDlg", "start.html"},
    Topic{"CAboutDlg", "about.html"},
    Topic{"CViewerFileOpenSheet", "menu-file.html#open"},
    Topic{"CViewerFileOpenPage", "menu-file.html#open"},
    Topic{"CSaveImageDialog", "menu-file.html#export"},
    Topic{"CSelectForm", "paper.html"},
    Topic{"CUserSheetDlg", "paper.html#user"},
    Topic{"CPrintSheet", "job-print.html#sheet"},
    Topic{"COptionPrint", "job-print.html#option"},
    Topic{"COptionOffset", "job-print.html#offset"},
    Topic{"CPrintSetupDlg", "job-print.html#printer"},
    Topic{"CPrinterPropertiesDlg", "job-print.html#printer"},
    Topic{"CPrintingDialogPondrel", "printing.html"},
    Topic{"CFontSheet", "text.html"},
    Topic{"CFontInputPage", "text.html#input"},
    Topic{"CFontStylePage", "text.html#style"},
    Topic{"CFontColorPage", "text.html#color"},
    Topic{"CTextFillPage", "text.html#color"},
    Topic{"CFontOutlinePage", "text.html#outline"},
    Topic{"CLoadBorderDlg", "text.html#outline"},
    Topic{"CFontShadowPage", "text.html#shadow"},
    Topic{"CFontHenkeiPage", "text.html#deform"},
    Topic{"CPositionPage", "position.html"},
    Topic{"CFigureSheet", "figure.html"},
    Topic{"CFigLinePage", "figure.html#line"},
    Topic{"CFigPaintPage", "figure.html#paint"},
    Topic{"CFigShapePage", "figure.html#shape"},
    Topic{"CPolyDlg", "figure.html#polygon"},
    Topic{"CSelectPartsDialog", "figure.html#parts"},
    Topic{"CBackGroundSheet", "background.html"},
    Topic{"CBackGroundColorPage", "background.html#color"},
    Topic{"CBackGroundFramePage", "background.html#frame"},
    Topic{"CBackGroundCheckPage", "background.html#check"},
    Topic{"CDibSheet", "picture.html"},
    Topic{"CDibStyle", "picture.html#style"},
    Topic{"CDibTrans", "picture.html#trans"},
    Topic{"CDibFrame", "picture.html#frame"},
    Topic{"CDibBright", "picture.html#bright"},
    Topic{"CDibTrimming", "picture.html#trimming"},
    Topic{"CDibKirinuki1", "picture.html#trimming"},
    Topic{"CDibBokashi", "picture.html#bokashi"},
    Topic{"CDibFilter", "picture.html#filter"},
    Topic{"CDibEffect", "picture.html#filter"},
    Topic{"CDibCheck", "picture.html#check"},
    Topic{"CViewerSheet", "job-pictures.html#illust"},
    Topic{"CViewerGridPage", "job-pictures.html#illust"},
    Topic{"CBookmarkDialog", "job-pictures.html#illust"},
    Topic{"CScanDialog", "job-pictures.html#scan"},
    Topic{"CScanSourceDialog", "job-pictures.html#scan"},
    Topic{"CCalendarSheet", "calendar.html"},
    Topic{"CCalendarPage", "calendar.html"},
    Topic{"CPositionDlg", "calendar.html#position"},
    Topic{"CInputYearDlg", "calendar.html#year"},
    Topic{"CScheduleDlg", "calendar.html#schedule"},
    Topic{"CScheduleFileDlg", "calendar.html#schedule"},
    Topic{"CScheduleNameDlg", "calendar.html#schedule"},
    Topic{"CHyouInfoPage", "table.html"},
    Topic{"CHyouKeisenDialog", "table.html#lines"},
    Topic{"CHyouCellDialog", "table.html#cells"},
    Topic{"CBarcodeQRpage", "qrcode.html"},
    Topic{"CArrangeDlg", "menu-arrange.html#align"},
    Topic{"CGridDialog", "menu-view.html#grid"},
    Topic{"SheetListDlg", "menu-sheet.html"},
    Topic{"CSheetRenameDlg", "menu-sheet.html"},
    Topic{"CEnvEtcPage", "menu-tools.html#environment"},
    Topic{"CPaletteConfigDlg", "colors.html#palette"},
    Topic{"CPaletteDialog", "colors.html#palette"},
    Topic{"CGradSetDialog", "colors.html#gradient"},
};

constexpr char kTopicProperty[] = "pv2HelpTopic";

QString& FolderPath()
{
    static QString folder;
    return folder;
}

QPointer<HelpWindow>& OpenWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

bool& HelpMode()
{
    static bool on = false;
    return on;
}

QString OwnTopic(const QObject* object)
{
    if (const QVariant set = object->property(kTopicProperty); set.isValid())
        return set.toString();
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        for (const Topic& topic : kTopics)
            if (std::strcmp(topic.className, meta->className()) == 0)
                return QString::fromLatin1(topic.page);
    return {};
}

// A topic page without its anchor exists in the folder.
bool PageExists(const QString& topic)
{
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    return !page.isEmpty() && QFileInfo(QDir(Folder()).filePath(page)).isFile();
}

// A new owner makes a new native window, and some window managers place it at the old frame position
// as if it were the client's, which puts the title bar above the screen; once exposed, it is put back.
class KeepPlace : public QObject
{
public:
    static void After(QWidget* window, QPoint client)
    {
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(new KeepPlace(handle, client));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        auto* handle = static_cast<QWindow*>(watched);
        if (handle->isExposed()) {
            handle->setPosition(m_client);
            deleteLater();
            handle->removeEventFilter(this);
        }
        return false;
    }

private:
    KeepPlace(QWindow* handle, QPoint client) : QObject(handle), m_client(client) {}
    QPoint m_client;
};

void GiveOwner(HelpWindow* window, QWidget* owner);

// Where the help window goes when owner goes: the window behind it, else the modal window still in front.
QWidget* Behind(const QWidget* owner)
{
    if (QWidget* parent = owner->parentWidget())
        return parent->window();
    QWidget* modal = QApplication::activeModalWidget();
    return modal != owner ? modal : nullptr;
}

// Follows the help window's owner. The help window is its child, hidden and deleted with it: when the
// owner closes, hides or is deleted (the printing box at the end of printing), the help window passes to
// the window behind first. An owner disabled while it works (the main window while printing) would grey
// the help window out with it.
class OwnerWatch : public QObject
{
public:
    static OwnerWatch& Get()
    {
        static QPointer<OwnerWatch> watch;
        if (!watch)
            watch = new OwnerWatch(qApp);
        return *watch;
    }
    void Follow(HelpWindow* window, QWidget* owner)
    {
        if (m_owner)
            m_owner->removeEventFilter(this);
        m_window = window;
        m_owner = owner;
        if (owner)
            owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_owner || !m_window)
            return false;
        // A window the user minimised keeps its help window.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            GiveOwner(m_window, Behind(m_owner));
        else if (event->type() == QEvent::EnabledChange)
            m_window->setEnabled(true);
        return false;
    }

private:
    using QObject::QObject;
    QPointer<HelpWindow> m_window;
    QPointer<QWidget> m_owner;
};

// The help window belongs to the modal window in front, so that the modal window does not shut it
// out; when that window goes, it passes to the window behind.
void GiveOwner(HelpWindow* window, QWidget* owner)
{
    OwnerWatch::Get().Follow(window, owner);
    if (window->parentWidget() == owner)
        return;
    const bool shown = window->isVisible();
    const QPoint client = window->geometry().topLeft();
    window->setParent(owner, Qt::Window);
    window->setEnabled(true);
    if (shown) {
        window->show();
        KeepPlace::After(window, client);
    }
}

HelpWindow* WindowFor(QWidget* owner)
{
    QPointer<HelpWindow>& window = OpenWindow();
    // Made without an owner: a dialog that owns it from the start hands it back as well when it closes.
    if (!window)
        window = new HelpWindow(Folder());
    GiveOwner(window, owner);
    return window;
}

// At the right edge of the screen, where it hides the least of the window the user asked about.
void PlaceBeside(HelpWindow* window)
{
    const QWidget* owner = window->parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->resize(std::min(window->width(), area.width()), std::min(window->height(), area.height()));
    window->move(area.right() + 1 - window->frameGeometry().width(), area.top());
}

QWidget* CurrentOwner()
{
    // A pop-up closes as soon as another window comes up: it is closed first, and the help window
    // belongs to the window behind it.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QWidget* behind = Behind(popup);
        popup->close();
        return behind;
    }
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (active && active == OpenWindow())
        return active->parentWidget();
    return active;
}

void LeaveHelpMode()
{
    if (!HelpMode())
        return;
    HelpMode() = false;
    QApplication::restoreOverrideCursor();
}

class HelpKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Escape is a shortcut in the main window: help mode takes it first, as a key press.
        if (event->type() == QEvent::ShortcutOverride && HelpMode() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress)
            return OnKey(qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonPress && HelpMode()) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget)
                return false;
            LeaveHelpMode();
            ShowFor(widget);
            return true;
        }
        return false;
    }

private:
    static bool OnKey(QWidget* widget, const QKeyEvent* key)
    {
        if (!widget)
            return false;
        if (HelpMode() && key->key() == Qt::Key_Escape) {
            LeaveHelpMode();
            return true;
        }
        if (key->key() != Qt::Key_F1 || qobject_cast<HelpWindow*>(widget->window()))
            return false;
        if (key->modifiers() & Qt::ShiftModifier)
            EnterHelpMode();
        else
            ShowFor(widget);
        return true;
    }
};

} // namespace

std::span<const Topic> Topics()
{
    return kTopics;
}

void SetTopic(QWidget* window, const QString& topic)
{
    window->setProperty(kTopicProperty, topic);
}

QPushButton* MakeHelpButton(QWidget* parent, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(kHelpCommand));
    QObject::connect(button, &QPushButton::clicked, button, [button] { ShowFor(button); });
    return button;
}

void SetFolder(const QString& folder)
{
    FolderPath() = folder;
}

QString Folder()
{
    return FolderPath();
}

QString TopicFor(const QWidget* widget)
{
    // One set on the window names all of it, its pages too.
    if (widget)
        if (const QVariant set = widget->window()->property(kTopicProperty); set.isValid())
            return set.toString();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* sheet = qobject_cast<const CPropertySheet*>(w); sheet && sheet->GetActivePage())
            if (QString topic = OwnTopic(sheet->GetActivePage()); !topic.isEmpty())
                return topic;
        if (QString topic = OwnTopic(w); !topic.isEmpty())
            return topic;
    }
    return {};
}

bool Show(Command command, const QString& topic)
{
    const QString contents = QDir(Folder()).filePath(QString::fromLatin1(HelpWindow::kContentsPage));
    if (Folder().isEmpty() || !QFileInfo(contents).isFile()) {
        DialogOpeners::ShowMessage(QApplication::activeWindow(),
                                   QStringLiteral("Not Exist Html Help File\n\n   File Path [ %1 ]")
                                       .arg(QDir::toNativeSeparators(contents)));
        return false;
    }
    HelpWindow* window = WindowFor(CurrentOwner());
    switch (command) {
    case Command::Context:
        if (PageExists(topic))
            window->ShowTopic(topic);
        else
            window->ShowContents();
        break;
    case Command::Contents:
    case Command::DefaultTopic:
        window->ShowContents();
        break;
    case Command::Search:
        window->ShowSearch();
        break;
    }
    if (!window->isVisible())
        PlaceBeside(window);
    // Minimised by the user, it comes back as it was before, normal or maximised: raised alone, it
    // would stay out of reach on a desktop without a task bar.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

bool ShowFor(const QWidget* widget)
{
    return Show(Command::Context, TopicFor(widget ? widget : QApplication::focusWidget()));
}

bool RunCommand(int id)
{
    switch (id) {
    case kHelpFinderCommand:
        Show(Command::DefaultTopic);
        return true;
    case kHelpUsingCommand:
        Show(Command::Search);
        return true;
    case kContextHelpCommand:
        EnterHelpMode();
        return true;
    case kHelpCommand:
        ShowFor(nullptr);
        return true;
    case kDefaultHelpCommand:
        Show(Command::Contents);
        return true;
    default:
        return false;
    }
}

void EnterHelpMode()
{
    if (HelpMode())
        return;
    HelpMode() = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

bool InHelpMode()
{
    return HelpMode();
}

void InstallKeys()
{
    static QPointer<HelpKeys> keys;
    if (keys)
        return;
    keys = new HelpKeys(qApp);
    qApp->installEventFilter(keys);
}

HelpWindow* Window()
{
    return OpenWindow();
}

} // namespace AppHelp
