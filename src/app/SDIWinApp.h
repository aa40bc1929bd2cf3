#pragma once

#include "platform/profile/RecentFileList.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class CSDIDocTemplate;
class CSDIFrameWnd;
class DocumentBase;
class LabelMnemonics;
class QWidget;
struct QMetaObject;

// The application of a single document shown in one frame through several views: the document
// templates with lookups by view, the one document and the one frame, the framework's roads to a
// new or opened document, and the recent-file list.
class CSDIWinApp : public QObject
{
    Q_OBJECT
public:
    // The framework's file commands: save, save as, the four recent-file entries, exit.
    static constexpr int kFileSaveCommand = 57603;
    static constexpr int kFileSaveAsCommand = 57604;
    static constexpr int kFirstRecentFileCommand = 57616;
    static constexpr int kLastRecentFileCommand = 57619;
    static constexpr int kAppExitCommand = 57665;

    CSDIWinApp();
    ~CSDIWinApp() override;

    void AddDocTemplate(std::unique_ptr<CSDIDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CSDIDocTemplate>>& GetTemplates() const { return m_templates; }
    CSDIDocTemplate* GetFirstTemplate() const;
    // The first template whose view is view; null when none is.
    CSDIDocTemplate* FindTemplateByView(const QWidget* view) const;
    // The first template whose view is of viewClass or a class derived from it.
    CSDIDocTemplate* FindTemplateByViewClass(const QMetaObject* viewClass) const;

    CSDIFrameWnd* GetMainWnd() const { return m_pMainWnd.get(); }
    DocumentBase* GetDocument() const { return m_pDocument.get(); }
    std::string GetDocumentTitle() const;
    // The name the windows show for the document: its file's name, else its title (untitled) without the
    // blanks at its end.
    std::string GetDocumentDisplayName() const;
    // The frame's caption follows the document's name and modified flag.
    void UpdateFrameTitle();

    // Commands that the frame and its views left to the application; true when handled.
    virtual bool OnCommand(int id);
    // Whether the application has an update rule for id; enabled is then set.
    virtual bool OnUpdateCommand(int id, bool* enabled) const;
    // Save writes to the document's path, or asks for a name when it has none; Save As always asks.
    // False when cancelled or failed (the document has reported why).
    bool OnFileSave();
    bool OnFileSaveAs();
    // Opens the recent-file entry index; a file that is gone is reported and leaves the list.
    DocumentBase* OpenRecentFile(int index);

    // The framework's open: the open document may be saved first, the frame is made when there is
    // none, the document reads the file and takes its path (the recent files hear of it). Null when
    // the file could not be opened; the document that was open stays.
    virtual DocumentBase* OpenDocumentFile(const std::string& path);
    // The framework's new document with its untitled name; null when it could not be made.
    DocumentBase* OpenNewDocument();
    virtual void AddToRecentFileList(const std::string& path);
    platform::RecentFileList& GetRecentFileList() { return m_recentFiles; }
    void LoadStdProfileSettings();
    void SaveStdProfileSettings();
    // The frame is about to close: false keeps it open (the user cancelled saving the changes).
    bool CanCloseFrame() { return SaveModified(); }
    // The frame is never shown (printing from the command line).
    bool IsFrameHidden() const { return m_bFrameHidden; }

protected:
    // The program's document and frame classes.
    virtual std::unique_ptr<DocumentBase> CreateDocument() = 0;
    virtual std::unique_ptr<CSDIFrameWnd> CreateFrame() = 0;
    // The frame was made and holds its views.
    virtual void OnFrameCreated() {}
    // Before the open document is replaced: false keeps it (the user cancelled).
    virtual bool SaveModified();
    // Asks whether to save changes of the named document: 1 yes, 0 no, -1 cancel.
    virtual int AskSaveChanges(const QString& documentName);

    // The document and the frame, made the first time they are needed.
    DocumentBase* EnsureDocument();
    bool EnsureFrame();
    // The frame and the document go (before the application ends).
    void DestroyFrameAndDocument();
    // A hidden frame is not shown when a document opens (printing from the command line).
    void SetFrameHidden(bool hidden) { m_bFrameHidden = hidden; }

private:
    // Outlives every window of the application.
    std::unique_ptr<LabelMnemonics> m_pLabelMnemonics;
    std::vector<std::unique_ptr<CSDIDocTemplate>> m_templates;
    std::unique_ptr<DocumentBase> m_pDocument;
    std::unique_ptr<CSDIFrameWnd> m_pMainWnd;
    platform::RecentFileList m_recentFiles;
    bool m_bFrameHidden = false;
};
