#pragma once

#include <QDialog>

class QLabel;

// The modeless progress window of one print job: the document, the printer, where the output goes and
// the page. Cancel sets the cancel target when there is one (the job runs to its end, no further job
// follows), else the job's user-abort flag (the job stops at the next page); then it closes.
class CPrintingDialogPondrel : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDocumentItem = 201;
    static constexpr int kPrinterItem = 202;
    static constexpr int kPortItem = 203;
    static constexpr int kPageItem = 204;

    // Clears *userAbort; neither pointer is owned, cancelTarget may be null.
    CPrintingDialogPondrel(int* cancelTarget, bool* userAbort, QWidget* parent);

    void SetItemText(int item, const QString& text);
    QString GetItemText(int item) const;

    void reject() override;

private:
    QLabel* Item(int item) const;

    int* m_pCancelTarget;
    bool* m_pUserAbort;
    QLabel* m_items[4] = {};
};
