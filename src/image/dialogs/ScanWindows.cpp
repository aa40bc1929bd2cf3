/*
 * Runs the scanner's dialogs modally and turns their results into CKxTwain return codes. While Run
 * is inside exec(), m_dialog points at its local dialog, which is how SourceDisabled can end that
 * loop from a nested call.
 */
#include "image/dialogs/ScanWindows.h"

#include "image/KxTwain.h"
#include "image/dialogs/ScanDialog.h"
#include "image/dialogs/ScanSourceDialog.h"
#include "ui/DialogOpeners.h"

#include <QWidget>

QWidget* ScanWindows::ParentWidget()
{
    return qobject_cast<QWidget*>(CKxTwain::Parent());
}

void ScanWindows::Run(CKxTwain& twain)
{
    if (!twain.Source())
        return;
    CScanDialog dialog(twain, ParentWidget());
    m_dialog = &dialog;
    dialog.exec();
    // Cleared before the dialog is destroyed, so a later SourceDisabled does nothing.
    m_dialog = nullptr;
}

void ScanWindows::SourceDisabled()
{
    if (m_dialog)
        m_dialog->done(QDialog::Accepted);
}

int ScanWindows::SelectDevice(const std::vector<platform::scanner::DeviceInfo>& devices,
                              const std::string& current, std::string& chosen)
{
    CScanSourceDialog dialog(devices, current, ParentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return CKxTwain::TWRC_CANCEL;
    chosen = dialog.Chosen();
    // OK with no row selected counts as a failure, not a cancel.
    return chosen.empty() ? CKxTwain::TWRC_FAILURE : CKxTwain::TWRC_SUCCESS;
}

void ScanWindows::ShowMessage(const std::string& text)
{
    DialogOpeners::ShowMessage(ParentWidget(), QString::fromStdString(text));
}

void ScanWindows::Install()
{
    static ScanWindows windows;
    CKxTwain::SetUserInterface(&windows);
}
