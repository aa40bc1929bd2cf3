#pragma once

#include <QDialog>
#include <QRect>

#include <functional>

class QPushButton;

// The pop-up of nine push buttons (3 x 3) choosing where a text sits in a calendar cell. It opens
// under the calling control like a drop-down, or above it when it would pass the bottom of the screen.
class CPositionDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFirstButton = 1760;

    CPositionDlg(QWidget* control, QWidget* parent = nullptr);

    // Set before the dialog runs, read after OK.
    int m_nPosition = 0;

    QPushButton* Button(int position) const;
    int ButtonCount() const { return m_nButtons; }
    // Where the dialog's top-left goes for a control rectangle and the screen's height.
    static QPoint PlaceBelow(const QRect& control, QSize dialog, int screenHeight);

    // Runs the picker (the ten-button one with diagonal) at control with *position; true and the
    // choice in *position on OK. Tests replace the opener.
    using Opener = std::function<bool(QWidget* control, bool diagonal, int* position)>;
    static bool Pick(QWidget* control, bool diagonal, int* position);
    static Opener& InstalledOpener();

protected:
    CPositionDlg(QWidget* control, QWidget* parent, bool diagonal);
    void showEvent(QShowEvent* event) override;

private:
    void OnButton(int position);

    QRect m_control;
    int m_nButtons = 9;
    QPushButton* m_buttons[10]{};
};
