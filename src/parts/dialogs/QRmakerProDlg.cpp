/*
 * Sets up the hidden window that holds the QR control, or leaves it unbuilt when the test switch
 * is on.
 */
#include "parts/dialogs/QRmakerProDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool g_failCreation = false;

} // namespace

CQRmakerProDlg::CQRmakerProDlg(QWidget* parent) : QDialog(parent)
{
    if (g_failCreation)
        return;
    setWindowTitle(QStringLiteral("QRMAKER"));
    setModal(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buttons);
    hide();
    // Set last, so a constructor that returned early leaves HasWindow() false and GetControl()
    // null.
    m_bCreated = true;
}

CQRmakerProDlg::~CQRmakerProDlg() = default;

void CQRmakerProDlg::SetFailCreation(bool fail)
{
    g_failCreation = fail;
}
