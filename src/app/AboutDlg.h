#pragma once

#include <QDialog>

// The about box: the program's name and version under the title "バージョン情報", with OK.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    CAboutDlg(const QString& version, QWidget* parent = nullptr);

    // The room a window manager's title bar takes besides the title: icon, buttons and margins.
    static constexpr int kTitleBarExtra = 160;
};
