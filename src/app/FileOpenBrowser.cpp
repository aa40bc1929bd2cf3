/*
 * Runs the document sheet modally, with the program folder asked for at each call, and returns the
 * path only when the sheet is accepted.
 */
#include "app/FileOpenBrowser.h"

#include "browser/dialogs/ViewerFileOpenSheet.h"
#include "ui/DialogIds.h"

std::string FileOpenBrowser::ChooseDocument(const std::string& folder)
{
    CViewerFileOpenSheet sheet(kCaptionId, nullptr, 0);
    sheet.Page().m_strFolder = folder;
    sheet.Page().m_strProgramFolder = m_programFolder();
    if (sheet.exec() != QDialog::Accepted)
        return std::string();
    return sheet.m_strChosenPath;
}
