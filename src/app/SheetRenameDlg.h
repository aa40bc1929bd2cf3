#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;

// "シート名の変更" (460): a new name for the current sheet.
class CSheetRenameDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kNameId = 1447;

    // names are the sheets' names (CP932); the edit starts with the current sheet's.
    CSheetRenameDlg(const std::vector<std::string>& names, int currentIndex, QWidget* parent = nullptr);

    // Read after OK.
    QString m_strName;

    QLineEdit* NameEdit() const { return m_edit; }
    // An empty name keeps the dialog open; another sheet's name too, with a message. The current
    // sheet's own name passes.
    void accept() override;

private:
    std::vector<std::string> m_names;
    int m_nCurrent;
    QLineEdit* m_edit = nullptr;
};
