/*
 * Runs the paper dialog and copies the user's choice out. ChoosePaper asks for the places afresh
 * on each call, gives the dialog the starting paper, lets LoadPapers fill its list, tells of an
 * unreadable user file and then runs the dialog. The result is written only after OK; a failed
 * load or a cancel leaves it untouched. While definition files are read, a wait box can show the
 * progress.
 */
#include "app/SelectFormChooser.h"

#include "app/PondrelApp.h"
#include "app/SDIFrameWnd.h"
#include "app/WaitDlg.h"
#include "document/PondrelDoc.h"
#include "forms/PaperDefinitions.h"
#include "platform/files/UnreadFile.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"
#include "print/dialogs/SelectForm.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"

#include <QFileInfo>

#include <memory>

namespace {

constexpr int kStandardFileName = 33007;
constexpr int kLoadFailedMessage = 33009;
constexpr int kWebFileName = 33012;
constexpr int kDefaultUserFileName = 33027;

// The wait box while a definition file is read.
class WaitBoxProgress : public PaperLoadProgress
{
public:
    explicit WaitBoxProgress(QWidget* parent) : m_parent(parent) {}
    void Begin(const std::string& waitText) override
    {
        m_box = std::make_unique<CWaitDlg>(m_parent);
        m_box->SetMessage(platform::ToUnicode(waitText));
    }
    void SetWaitText(const std::string& text) override
    {
        // A text that comes before Begin or after End finds no box and is ignored.
        if (m_box)
            m_box->SetMessage(platform::ToUnicode(text));
    }
    void End() override { m_box.reset(); }

private:
    QWidget* m_parent;
    std::unique_ptr<CWaitDlg> m_box;
};

QString UnreadUserFileMessage(const std::string& path)
{
    return QStringLiteral("ユーザーシートのファイルが読み込めませんでした。\n%1\n\n"
                          "標準のユーザーシートを表示します。ユーザーシートを保存するときは、"
                          "このファイルを別の名前で残します。")
        .arg(QString::fromStdString(path));
}

std::string ProgramFile(const std::string& folder, int nameId)
{
    return platform::JoinPath(folder, LoadResString(nameId).toStdString());
}

} // namespace

SelectFormChooser::SelectFormChooser(std::function<Places()> places) : m_places(std::move(places))
{
    run = [](CSelectForm& dialog) { return dialog.exec(); };
}

bool SelectFormChooser::LoadPapers(CSelectForm& dialog, const Places& places)
{
    WaitBoxProgress progress(places.parent);
    if (!dialog.LoadPaperDefinitions(ProgramFile(places.programFolder, kStandardFileName), true, &progress)) {
        DialogOpeners::ShowMessage(places.parent, LoadResString(kLoadFailedMessage));
        return false;
    }
    // The result is not checked: the dialog can do without the web file's papers.
    dialog.LoadPaperDefinitions(ProgramFile(places.programFolder, kWebFileName), false, &progress);
    const bool userSheets =
        !places.userSheetPath.empty() && dialog.LoadPaperDefinitions(places.userSheetPath, false, &progress);
    if (!userSheets) {
        // A missing file, or one that holds no definitions, is not marked, as writing over it
        // loses nothing. A file with contents that gave no papers is marked, and the default
        // sheets stand in for it.
        dialog.m_bUserSheetFileUnread =
            platform::EntryExists(places.userSheetPath) && !IsEmptyPaperDefinitionFile(places.userSheetPath);
        dialog.LoadPaperDefinitions(ProgramFile(places.programFolder, kDefaultUserFileName), false,
                                    &progress);
    }
    dialog.m_strUserSheetPath = places.userSheetPath;
    return true;
}

bool SelectFormChooser::ChoosePaper(const NewDocumentPaper* start, NewDocumentPaper& chosen)
{
    // Fetched once, so the load, the message and the remembered path all refer to the same user
    // file.
    const Places places = m_places();
    CSelectForm dialog(places.parent);
    if (start) {
        dialog.m_chosenForm.Copy(start->form);
        dialog.m_nOrientation = start->orientation;
    }
    if (!LoadPapers(dialog, places))
        return false;
    // The path is remembered rather than a flag, so a different unreadable file is still told of,
    // while the same one is not repeated on the next choice.
    if (dialog.m_bUserSheetFileUnread && m_strToldUnread != places.userSheetPath) {
        m_strToldUnread = places.userSheetPath;
        DialogOpeners::ShowMessage(places.parent, UnreadUserFileMessage(places.userSheetPath));
    }
    if (run(dialog) != QDialog::Accepted)
        return false;
    chosen.form.Copy(dialog.m_chosenForm);
    chosen.orientation = dialog.m_nOrientation;
    // This value does not come from the dialog: it is carried over from the starting paper, or is
    // 1 without one.
    chosen.oneDesignPerBlock = start ? start->oneDesignPerBlock : 1;
    return true;
}

void InstallPaperChooser(CPondrelApp& app)
{
    // The lambda keeps a reference to the application, which owns the chooser and so outlives it.
    // Since it runs at each choice, it finds the main window and folders of that moment.
    app.InstallOwnPaperChooser(std::make_unique<SelectFormChooser>([&app] {
        SelectFormChooser::Places places;
        places.parent = app.GetMainWnd();
        places.programFolder = app.GetProgramFolder();
        // Before the user folder is known there is nowhere to keep the user's sheets.
        if (!app.GetUserFolder().empty())
            app.GetUserSettingsFilePath(places.userSheetPath);
        return places;
    }));
}
