#pragma once

#include <QDialog>

#include <functional>
#include <string>

class CScheduleDataArray;
class QLineEdit;
class QListWidget;
class QPushButton;

// "ファイルの編集": lists the named schedules and lets the user choose one, add a name, copy the
// chosen schedule under a new name or delete it. Copies and deletions act on the files at once.
class CScheduleFileDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CScheduleFileDlg(QWidget* parent = nullptr);

    // Set before the dialog runs; the name is read after OK (CP932).
    CScheduleDataArray* m_pSchedule = nullptr;
    std::string m_strName;

    // How a new name is asked for (the name dialog unless replaced); empty when cancelled.
    std::function<QString(QWidget* parent)> askName;

    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QPushButton* DeleteButton() const { return m_delete; }
    void OnAdd();
    void OnCopy();
    void OnDelete();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void OnSelect();
    void UpdateDeleteButton();
    bool IsListed(const QString& name) const;
    QString AskName();
    void AppendAndSelect(const QString& name);

    QListWidget* m_list = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_bFilled = false;
};
