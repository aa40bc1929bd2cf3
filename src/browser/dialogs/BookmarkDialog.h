#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The bookmark list of the browser pages for reordering, deleting, or choosing one to jump to. It ends
// with kJump, kClose or Rejected (Esc, which keeps the list as it was handed in).
class CBookmarkDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kJump = 1746;
    static constexpr int kClose = 1750;

    explicit CBookmarkDialog(QWidget* parent = nullptr);

    // Set before running; read back after it.
    QStringList m_bookmarks;
    int m_nSelected = -1;

    QListWidget* List() const { return m_list; }
    QPushButton* JumpButton() const { return m_jump; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateButtons();
    void TakeData();
    void OnJump();
    void OnDelete();
    void MoveSelected(int step);
    void OnClose();

    QListWidget* m_list = nullptr;
    QPushButton* m_jump = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_close = nullptr;
    bool m_bClosing = false;
};
