#pragma once

#include "app/SheetPositionList.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the add, copy and move dialogs share: the list of sheets (1441) with the place it offers, the
// arrows "▲" (1129) and "▼" (1130), and a name edit (1346) for the sheets that come new.
class SheetListDlg : public QDialog
{
    Q_OBJECT
public:
    // Names are CP932 bytes, at most this many.
    static constexpr int kMaxNameBytes = 40;
    static constexpr int kListId = 1441;
    static constexpr int kUpId = 1129;
    static constexpr int kDownId = 1130;
    static constexpr int kNameId = 1346;

    // Read after OK; the caller may set the name before the dialog runs.
    int m_nPosition = 0;
    QString m_strName;

    QListWidget* List() const { return m_list; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    // Null in the move dialog.
    QLineEdit* NameEdit() const { return m_nameEdit; }
    const SheetPositionList& Places() const { return m_places; }

    // The name field starts with the given name; the name goes into the copy dialog's entry.
    void SetName(const QString& name);
    // OK: a name that another sheet already has keeps the dialog open with a message.
    void accept() override;

protected:
    SheetListDlg(QWidget* parent, const QString& title, const std::vector<std::string>& names,
                 SheetPositionList places, bool withName, const QString& prompt);

    // A click in the list.
    virtual void OnListClick(int row);
    virtual void OnNameEdited(const QString& text);

    void Refill();

    std::vector<std::string> m_names;
    SheetPositionList m_places;

private:
    void OnArrow(bool up);

    QListWidget* m_list = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};
