#pragma once

#include <QDialog>

class QLabel;

// The modeless box "しばらくおまちください" shown while a long load runs; deleting it closes it.
class CWaitDlg : public QDialog
{
    Q_OBJECT
public:
    // Shows the box centred on parent (or the screen) with an empty message.
    explicit CWaitDlg(QWidget* parent);
    void SetMessage(const QString& message);
    QString GetMessage() const;

private:
    QLabel* m_pMessage;
};
