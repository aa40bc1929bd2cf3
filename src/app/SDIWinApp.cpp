/*
 * Holds the application's one document and one frame and carries out the file commands on them.
 * Opening a file and making a new document take the same road: make sure of the document, ask
 * about unsaved changes, make sure of the frame, and only then replace the contents, so a cancel
 * leaves the document in place. A recent-file command joins that road once its file has proved
 * readable. Document and frame are made when first needed and may be null before that, so the
 * methods here check for them. The caption is refreshed after each save and successful open.
 */
#include "app/SDIWinApp.h"

#include "app/SDIDocTemplate.h"
#include "app/SDIFrameWnd.h"
#include "document/DocumentBase.h"
#include "platform/archive/ArchiveReadError.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "ui/LabelMnemonics.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

CSDIWinApp::CSDIWinApp() : m_pLabelMnemonics(std::make_unique<LabelMnemonics>()) {}

CSDIWinApp::~CSDIWinApp()
{
    // Out of reach while they go: what the document tells the frame meanwhile finds none.
    DestroyFrameAndDocument();
}

void CSDIWinApp::AddDocTemplate(std::unique_ptr<CSDIDocTemplate> docTemplate)
{
    // A null template is dropped here, so the lookups can dereference every entry unchecked.
    if (docTemplate)
        m_templates.push_back(std::move(docTemplate));
}

CSDIDocTemplate* CSDIWinApp::GetFirstTemplate() const
{
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

CSDIDocTemplate* CSDIWinApp::FindTemplateByView(const QWidget* view) const
{
    for (const auto& docTemplate : m_templates) {
        if (docTemplate->m_pView == view)
            return docTemplate.get();
    }
    return nullptr;
}

CSDIDocTemplate* CSDIWinApp::FindTemplateByViewClass(const QMetaObject* viewClass) const
{
    if (!viewClass)
        return nullptr;
    for (const auto& docTemplate : m_templates) {
        // Templates whose view is not made yet are passed over. A base class matches the views
        // derived from it, so the order in which the templates were added decides which one is
        // found.
        if (docTemplate->m_pView && docTemplate->m_pView->metaObject()->inherits(viewClass))
            return docTemplate.get();
    }
    return nullptr;
}

std::string CSDIWinApp::GetDocumentTitle() const
{
    return m_pDocument ? m_pDocument->GetTitle() : std::string();
}

std::string CSDIWinApp::GetDocumentDisplayName() const
{
    if (!m_pDocument)
        return std::string();
    const std::string& path = m_pDocument->GetPathName();
    if (path.empty()) {
        // The untitled name keeps a blank at its end; the caption and the questions put their own after it.
        std::string title = m_pDocument->GetTitle();
        // "Untitled  " with two blanks becomes "Untitled"; a title of blanks alone becomes empty,
        // where the empty check ends the loop.
        while (!title.empty() && title.back() == ' ')
            title.pop_back();
        return title;
    }
    // Only the last part of the path is shown: "/work/card.dat" gives "card.dat".
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

void CSDIWinApp::UpdateFrameTitle()
{
    // There is no frame before the first open, nor while the frame is being destroyed.
    if (!m_pMainWnd)
        return;
    m_pMainWnd->UpdateFrameTitle(QString::fromStdString(GetDocumentDisplayName()));
    m_pMainWnd->UpdateModifiedMark();
}

bool CSDIWinApp::OnCommand(int id)
{
    if (id >= kFirstRecentFileCommand && id <= kLastRecentFileCommand) {
        // The offset in the command range is the list index: 57618 opens entry 2, the third one.
        OpenRecentFile(id - kFirstRecentFileCommand);
        return true;
    }
    switch (id) {
    case kFileSaveCommand:
        OnFileSave();
        return true;
    case kFileSaveAsCommand:
        OnFileSaveAs();
        return true;
    case kAppExitCommand:
        // The close sequence asks about unsaved changes.
        if (m_pMainWnd)
            m_pMainWnd->close();
        return true;
    default:
        return false;
    }
}

bool CSDIWinApp::OnUpdateCommand(int id, bool* enabled) const
{
    // With two files in the list, 57617 is enabled (1 < 2) and 57618 is disabled (2 < 2 fails).
    if (id >= kFirstRecentFileCommand && id <= kLastRecentFileCommand) {
        *enabled = id - kFirstRecentFileCommand < m_recentFiles.GetSize();
        return true;
    }
    switch (id) {
    case kFileSaveCommand:
    case kFileSaveAsCommand:
        *enabled = m_pDocument != nullptr;
        return true;
    case kAppExitCommand:
        *enabled = true;
        return true;
    default:
        // Without a rule, enabled is left as the caller set it.
        return false;
    }
}

bool CSDIWinApp::OnFileSave()
{
    if (!m_pDocument)
        return false;
    const bool saved = m_pDocument->DoSave(m_pDocument->GetPathName());
    // Runs after a failed save too; the caption is built from the document's state as it then is.
    UpdateFrameTitle();
    return saved;
}

bool CSDIWinApp::OnFileSaveAs()
{
    if (!m_pDocument)
        return false;
    // The empty path makes the document ask for a name even when it has one already.
    const bool saved = m_pDocument->DoSave(std::string());
    UpdateFrameTitle();
    return saved;
}

DocumentBase* CSDIWinApp::OpenRecentFile(int index)
{
    // The four commands exist even when the list is shorter: with three entries, 57619 gives index
    // 3 and ends here.
    if (index < 0 || index >= m_recentFiles.GetSize())
        return nullptr;
    const std::string path = m_recentFiles.Paths()[static_cast<std::size_t>(index)].toStdString();
    // Told before the save question, in the words an open of the same path would use.
    if (const int error = platform::WholeFileReadError(path); error != 0) {
        // The report goes through the document, so one is made if need be, even though nothing
        // will be opened.
        if (DocumentBase* document = EnsureDocument()) {
            const platform::ArchiveReadError unread("cannot open " + path, error);
            document->ReportSaveLoadException(path, &unread, false);
        }
        // Only a missing file leaves the list. One that exists but cannot be read now keeps its
        // entry for a later try.
        if (!platform::FileExists(path))
            m_recentFiles.Remove(index);
        return nullptr;
    }
    return OpenDocumentFile(path);
}

DocumentBase* CSDIWinApp::EnsureDocument()
{
    if (!m_pDocument)
        m_pDocument = CreateDocument();
    return m_pDocument.get();
}

bool CSDIWinApp::EnsureFrame()
{
    if (m_pMainWnd)
        return true;
    m_pMainWnd = CreateFrame();
    // The frame is already in m_pMainWnd while its views are made, so GetMainWnd finds it during
    // OnCreateClient. If that fails it is dropped again, otherwise the next call would take the
    // half-made frame for a finished one.
    if (!m_pMainWnd || !m_pMainWnd->OnCreateClient(*this)) {
        m_pMainWnd.reset();
        return false;
    }
    OnFrameCreated();
    return true;
}

void CSDIWinApp::DestroyFrameAndDocument()
{
    // reset clears the pointer before it deletes the object, so GetMainWnd gives null while the
    // frame's destructor runs. The frame goes first, while the document its views show still
    // exists.
    m_pMainWnd.reset();
    m_pDocument.reset();
}

bool CSDIWinApp::SaveModified()
{
    DocumentBase* document = m_pDocument.get();
    if (!document || !document->IsModified())
        return true;
    switch (AskSaveChanges(QString::fromStdString(GetDocumentDisplayName()))) {
    case 1:
        // Yes counts only if the save succeeds: a failed or cancelled save returns false and keeps
        // the document from being replaced.
        return document->DoSave(document->GetPathName());
    case 0:
        return true;
    default:
        return false;
    }
}

int CSDIWinApp::AskSaveChanges(const QString& documentName)
{
    const auto answer =
        QMessageBox::question(m_pMainWnd.get(), m_pMainWnd ? m_pMainWnd->GetAppTitle() : QString(),
                              QStringLiteral("%1 への変更を保存しますか?").arg(documentName),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Closing the box with Escape counts as Cancel and gives -1, so nothing is discarded by it.
    return answer == QMessageBox::Yes ? 1 : answer == QMessageBox::No ? 0 : -1;
}

DocumentBase* CSDIWinApp::OpenDocumentFile(const std::string& path)
{
    DocumentBase* document = EnsureDocument();
    // The order matters: the tests stop at the first failure, so a cancel at the save question
    // comes before a frame is made or the file is read.
    if (!document || !SaveModified() || !EnsureFrame())
        return nullptr;
    if (!document->OnOpenDocument(path)) {
        // The document stays, under the name the save question may just have given it.
        UpdateFrameTitle();
        return nullptr;
    }
    // The path is taken only after the file was read, so a failed open keeps the earlier name.
    document->SetPathName(path, true);
    UpdateFrameTitle();
    if (!m_bFrameHidden)
        m_pMainWnd->show();
    m_pMainWnd->InitialUpdateFrame();
    return document;
}

DocumentBase* CSDIWinApp::OpenNewDocument()
{
    DocumentBase* document = EnsureDocument();
    if (!document || !SaveModified() || !EnsureFrame())
        return nullptr;
    if (!document->OnNewDocument())
        return nullptr;
    // The title must be set before the caption is refreshed, which reads it from the document.
    if (CSDIDocTemplate* first = GetFirstTemplate())
        first->SetDefaultTitle(*document);
    UpdateFrameTitle();
    if (!m_bFrameHidden)
        m_pMainWnd->show();
    m_pMainWnd->InitialUpdateFrame();
    return document;
}

void CSDIWinApp::AddToRecentFileList(const std::string& path)
{
    m_recentFiles.Add(QString::fromStdString(path));
}

void CSDIWinApp::LoadStdProfileSettings()
{
    m_recentFiles.Load(platform::AppProfile());
}

void CSDIWinApp::SaveStdProfileSettings()
{
    m_recentFiles.Save(platform::AppProfile());
    // Flush follows Save so that it covers the list just written to the profile.
    platform::AppProfile().Flush();
}
