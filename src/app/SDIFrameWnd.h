#pragma once

#include <QMainWindow>

#include <vector>

class CSDIDocTemplate;
class CSDIWinApp;
class QAction;
class QStackedWidget;

// The frame of a single document shown through several views: one view per document template, all in
// one stack, the visible one with the first pane's id. Switching views brings the template's menu and
// accelerators. Commands reach the frame as posted events.
class CSDIFrameWnd : public QMainWindow
{
    Q_OBJECT
public:
    // The control id of the visible view; hidden views have 0.
    static constexpr int kFirstPaneId = 59648;

    explicit CSDIFrameWnd(QWidget* parent = nullptr);
    ~CSDIFrameWnd() override;

    // Makes one view per template of app, then shows the first template's view.
    virtual bool OnCreateClient(CSDIWinApp& app);
    // Shows the view of the first template whose view is of viewClass (or derived from it); nothing
    // when there is none or it is the visible one already.
    void SwitchView(const QMetaObject* viewClass);
    // The template's menu (the default menu when it has none), its accelerators (else the first
    // template's), help id and window title.
    void SwitchMenu(CSDIDocTemplate* docTemplate);

    QWidget* GetActiveView() const { return m_pActiveView; }
    int GetHelpId() const { return m_nHelpId; }
    // The window title shown after the document's: "document - title".
    const QString& GetAppTitle() const { return m_strTitle; }
    // The caption from the document's name and the frame's title, with the place of the modified mark.
    void UpdateFrameTitle(const QString& documentTitle);
    // The modified mark of the caption follows the document's modified flag.
    void UpdateModifiedMark();
    // A document was made new or opened: the views show it afresh.
    virtual void InitialUpdateFrame() {}

    // Posts command id to this frame; it arrives at OnCommand from the event loop.
    void PostCommand(int id);

signals:
    // A command reached the frame (posted, or from a menu or accelerator).
    void commandReceived(int id);

protected:
    // Handles a command: the base announces it and passes it to the application.
    virtual void OnCommand(int id);
    // A command chosen by the user: a menu item, a shortcut key or a bar's button. One whose update rule
    // says disabled is dropped, as its grey item shows; the program's own commands go to OnCommand.
    void OnUserCommand(int id);
    // Whether the update rules let the command run now; one without a rule runs.
    virtual bool CanRunCommand(int /*id*/) { return true; }
    // The menu bar of a menu resource, or null when there is none (then the default menu shows).
    virtual QMenuBar* LoadMenuResource(int resourceId);
    // The key bindings of an accelerator table: (key, command) pairs; empty when there is none.
    virtual std::vector<std::pair<QKeySequence, int>> LoadAcceleratorResource(int resourceId);

    bool event(QEvent* event) override;
    // Closing asks about unsaved changes first; a cancel keeps the frame open.
    void closeEvent(QCloseEvent* event) override;
    bool QueryCloseDocument();
    CSDIWinApp* GetApp() const { return m_pApp; }

private:
    void SetAccelerators(const std::vector<std::pair<QKeySequence, int>>& keys);
    // The entries of the recent-file list in place of the menu's recent-file items; the first item
    // stays as a disabled placeholder while the list is empty.
    void FillRecentFileMenu(QMenu* menu);

    CSDIWinApp* m_pApp = nullptr;
    QStackedWidget* m_pStack;
    QWidget* m_pActiveView = nullptr;
    bool m_bDefaultMenu = true;
    std::vector<QAction*> m_accelerators;
    int m_nHelpId = 0;
    QString m_strTitle;
};
