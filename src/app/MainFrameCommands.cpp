// The frame's settings commands: environment, TWAIN source, palette and figure defaults.
#include "app/MainFrame.h"

#include "app/PartSheetOpeners.h"
#include "app/PondrelApp.h"
#include "app/PondrelView.h"
#include "image/KxTwain.h"
#include "platform/profile/Profile.h"
#include "ui/DialogOpeners.h"
#include "ui/EnvEtcPage.h"
#include "ui/PaletteConfigDlg.h"

// The dialog works on its own copies: the profile is read before it opens and written back only
// after OK, so Cancel leaves both the profile and m_bPrintCheck as they were. A setting added here
// needs the same key in both halves.
void CMainFrame::OnEnvironment()
{
    platform::Profile& profile = platform::AppProfile();
    CEnvEtcPage dialog(this);
    dialog.m_nUndo = profile.GetProfileInt("Config", "Undo", 1);
    // Read with the default the figure insertion uses, so a fresh install shows what it does.
    dialog.m_nPolyStyle = profile.GetProfileInt("Config", "CheckPolyStyle", 0);
    dialog.m_nPaperCheck = profile.GetProfileInt("Config", "PrintCheck", 1);
    dialog.m_nLabelReverse = profile.GetProfileInt("Config", "LabelReverse", 0);
    dialog.m_strDefaultFolder =
        QString::fromStdString(profile.GetProfileString("Config", "DefaultFolder", ""));
    dialog.m_nGridSkip = profile.GetProfileInt("Config", "GridSkip", 0);
    dialog.m_nPrintInvert = profile.GetProfileInt("Config", "PrintInvert", 0);
    // The profile and the dialog hold this setting in opposite senses. A missing or zero
    // PrintDirect gives m_nPrintBitmap 1, and any other value gives 0; the write after OK turns it
    // round again, so 1 goes back as 0.
    dialog.m_nPrintBitmap = profile.GetProfileInt("Config", "PrintDirect", 0) == 0 ? 1 : 0;
    dialog.m_nPrintResolution = profile.GetProfileInt("Config", "PrintResolution", 0);
    dialog.m_nSaveAlbum = profile.GetProfileInt("Config", "SaveAlbum", 1);
    dialog.m_nTransparentIllust = profile.GetProfileInt("Config", "TransparentIllust", 0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_bPrintCheck = dialog.m_nPaperCheck != 0;
    profile.WriteProfileInt("Config", "Undo", dialog.m_nUndo);
    profile.WriteProfileInt("Config", "CheckPolyStyle", dialog.m_nPolyStyle);
    profile.WriteProfileInt("Config", "PrintCheck", dialog.m_nPaperCheck);
    profile.WriteProfileInt("Config", "LabelReverse", dialog.m_nLabelReverse);
    profile.WriteProfileString("Config", "DefaultFolder", dialog.m_strDefaultFolder.toStdString());
    profile.WriteProfileInt("Config", "GridSkip", dialog.m_nGridSkip);
    profile.WriteProfileInt("Config", "PrintInvert", dialog.m_nPrintInvert);
    profile.WriteProfileInt("Config", "PrintDirect", dialog.m_nPrintBitmap != 0 ? 0 : 1);
    profile.WriteProfileInt("Config", "PrintResolution", dialog.m_nPrintResolution);
    profile.WriteProfileInt("Config", "SaveAlbum", dialog.m_nSaveAlbum);
    profile.WriteProfileInt("Config", "TransparentIllust", dialog.m_nTransparentIllust);
    // The profile is already written here. The view reloads its options before the repaint is
    // requested, so the new drawing uses them.
    if (m_pLayoutView && m_pLayoutView->GetDocument()) {
        m_pLayoutView->ReloadOptions();
        m_pLayoutView->viewport()->update();
    }
}

// The message is reached in three cases: the services object is not a CPondrelApp, TWAIN is not
// available, or the manager does not open. The manager is tried only once the first two checks
// pass.
void CMainFrame::OnTwainSource()
{
    const auto* app = dynamic_cast<const CPondrelApp*>(&GetAppServices());
    CKxTwain twain;
    if (app && app->IsTwainAvailable() && twain.OpenManager()) {
        twain.SelectSource();
        // Closes the manager that OpenManager opened; no close is needed on the path to the
        // message, where it did not open.
        twain.CloseManager();
        return;
    }
    DialogOpeners::ShowMessage(this, QStringLiteral("ＴＷＡＩＮドライバが見つかりません。"));
}

void CMainFrame::OnPaletteConfig()
{
    CPaletteConfigDlg dialog(this);
    dialog.exec();
}

void CMainFrame::OnFigureDefaults()
{
    const PartSheetOpeners& openers = PartSheetOpeners::Installed();
    // Without an installed opener the command does nothing.
    if (!openers.figureAttributes)
        return;
    // The opener edits this copy and returns a function to call. An empty function leaves
    // m_figureDefaults as it was. The call has to come before the assignment, so that whatever it
    // puts into the copy reaches the frame's defaults.
    FIGURE_DEFAULTS attributes = m_figureDefaults;
    if (PartSheetOpeners::WriteBack write = openers.figureAttributes(nullptr, attributes, false)) {
        write();
        m_figureDefaults = attributes;
    }
}
