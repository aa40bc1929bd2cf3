#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QRadioButton;

// "年月を指定してください": the year (2001 to 2037) and month a design is re-dated to.
class CInputYearDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 470;
    static constexpr int kFirstYear = 2001;
    static constexpr int kLastYear = 2037;

    explicit CInputYearDlg(QWidget* parent = nullptr);
    // Runs the dialog from year and month; after OK they hold the choice. False when cancelled.
    static bool Ask(QWidget* parent, int& year, int& month);

    // Set before the dialog runs, read after OK.
    int m_nYear = kFirstYear;
    int m_nMonth = 1;

    // Where the range message goes; a message box over the dialog unless replaced (tests record it).
    std::function<void(const QString&)> showMessage;

    // Puts the year and month into the controls.
    void UpdateControls();
    // A year outside 2001 .. 2037 (text that is no number reads as 0) shows the message and stays open.
    void accept() override;

    QLineEdit* YearEdit() const { return m_yearEdit; }
    QRadioButton* MonthRadio(int month) const { return m_months[month - 1]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StepYear(int delta);

    QLineEdit* m_yearEdit = nullptr;
    QRadioButton* m_months[12]{};
};
