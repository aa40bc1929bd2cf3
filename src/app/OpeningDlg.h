#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class CBitmapButton;
class QLabel;

// The dialog that greets the user at start-up: New, Open and Exit on a picture. New and Open close it
// when they made or opened a document; Exit, Esc and closing it ask for the end of the program.
class COpeningDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 396;
    static constexpr int kExitCommand = 57665;

    explicit COpeningDlg(QWidget* parent = nullptr);

    // True when the button's road made or opened a document.
    std::function<bool()> newDocument;
    std::function<bool()> openDocument;

    // The command to post after the dialog closed: 0 or the exit command.
    int GetCommand() const { return m_nCommand; }

    CBitmapButton* NewButton() const { return m_new; }
    CBitmapButton* OpenButton() const { return m_open; }
    CBitmapButton* ExitButton() const { return m_exit; }
    QLabel* Picture() const { return m_picture; }
    // The background picture drawn by the program.
    static QImage Background();

    // Exit, Esc and closing the window all come here.
    void reject() override;

private:
    void OnNew();
    void OnOpen();

    int m_nCommand = 0;
    QLabel* m_picture = nullptr;
    CBitmapButton* m_new = nullptr;
    CBitmapButton* m_open = nullptr;
    CBitmapButton* m_exit = nullptr;
};
