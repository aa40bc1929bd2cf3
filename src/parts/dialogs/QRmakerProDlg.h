#pragma once

#include "platform/qr/QRmakerPro.h"

#include <QDialog>

// The hidden, modeless window that hosts the QR-code control for the whole run of the program. The
// main frame makes one while it is created and hands its control to the application.
class CQRmakerProDlg : public QDialog
{
    Q_OBJECT

public:
    // Creates the window (caption "QRMAKER", OK and cancel buttons) and hides it at once.
    explicit CQRmakerProDlg(QWidget* parent = nullptr);
    ~CQRmakerProDlg() override;

    // Whether the window and its control exist.
    bool HasWindow() const { return m_bCreated; }
    CQRmakerPro* GetControl() { return m_bCreated ? &m_control : nullptr; }

    // Test switch: hosts made while it is set fail to make their window.
    static void SetFailCreation(bool fail);

private:
    CQRmakerPro m_control;
    bool m_bCreated = false;
};
