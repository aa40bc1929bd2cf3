#pragma once

#include <QDialog>

class QLineEdit;

// "スケジュール名入力": asks for the name of a new schedule.
class CScheduleNameDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CScheduleNameDlg(QWidget* parent = nullptr);

    // Read after OK.
    QString m_strName;

    QLineEdit* NameEdit() const { return m_edit; }
    // An empty name is refused with a message and the dialog stays open.
    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
};
