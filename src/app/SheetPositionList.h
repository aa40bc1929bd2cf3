#pragma once

#include <QString>

#include <string>
#include <vector>

// The list of the sheet dialogs and the place it offers: the entries shown, the position chosen and
// how the arrows and a click change them. Adding picks a place before a sheet or at the end entry;
// copying and moving carry one entry (the new sheet's, or the current sheet's own) through the list.
class SheetPositionList
{
public:
    // The last entry of the add dialog's list.
    static const QString& EndEntry();

    // names are the sheets' names (CP932) in order.
    static SheetPositionList ForAdd(const std::vector<std::string>& names);
    static SheetPositionList ForCopy(const std::vector<std::string>& names, const QString& newName);
    static SheetPositionList ForMove(const std::vector<std::string>& names, int currentIndex);

    const std::vector<QString>& Entries() const { return m_entries; }
    int Position() const { return m_position; }

    // The arrows; false when the position stays.
    bool Up();
    bool Down();
    // A click on an entry of the list.
    void Click(int index);
    // The copy dialog's entry follows the edited name.
    void SetCarriedText(const QString& text);

    // Whether a sheet other than except (-1: none) is called exactly name, compared as CP932 bytes.
    static bool IsNameTaken(const std::vector<std::string>& names, const QString& name, int except);

private:
    enum class Kind
    {
        Add,
        Copy,
        Move,
    };
    SheetPositionList(Kind kind, const std::vector<std::string>& names);
    void MoveCarried(int to);

    Kind m_kind;
    int m_sheetCount;
    std::vector<QString> m_entries;
    int m_position = 0;
};
