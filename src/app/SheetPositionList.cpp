/*
 * Builds the entry list for the add, copy and move sheet dialogs and keeps the chosen position in
 * step with it. A factory sets the kind; after that Up, Down and Click either shift a bare
 * position (add) or reorder the entries through MoveCarried (copy and move). In the latter two the
 * carried entry is the one at m_position, so the list shows the order that would result.
 */
#include "app/SheetPositionList.h"

#include "platform/cp932/Cp932.h"

#include <algorithm>

const QString& SheetPositionList::EndEntry()
{
    static const QString text = QStringLiteral("(末尾へ)");
    return text;
}

SheetPositionList::SheetPositionList(Kind kind, const std::vector<std::string>& names)
    : m_kind(kind), m_sheetCount(static_cast<int>(names.size()))
{
    for (const std::string& name : names)
        m_entries.push_back(platform::ToUnicode(name));
}

SheetPositionList SheetPositionList::ForAdd(const std::vector<std::string>& names)
{
    SheetPositionList list(Kind::Add, names);
    list.m_entries.push_back(EndEntry());
    list.m_position = list.m_sheetCount;
    return list;
}

SheetPositionList SheetPositionList::ForCopy(const std::vector<std::string>& names, const QString& newName)
{
    SheetPositionList list(Kind::Copy, names);
    list.m_entries.push_back(newName);
    list.m_position = list.m_sheetCount;
    return list;
}

SheetPositionList SheetPositionList::ForMove(const std::vector<std::string>& names, int currentIndex)
{
    SheetPositionList list(Kind::Move, names);
    // An index outside the sheets becomes the nearest valid one: with three sheets 7 gives 2 and
    // -1 gives 0. The inner max keeps the upper bound at 0 for an empty list, since std::clamp
    // needs bounds in order.
    list.m_position = std::clamp(currentIndex, 0, std::max(0, list.m_sheetCount - 1));
    return list;
}

bool SheetPositionList::Up()
{
    if (m_position == 0)
        return false;
    if (m_kind == Kind::Add)
        --m_position;
    else
        MoveCarried(m_position - 1);
    return true;
}

bool SheetPositionList::Down()
{
    // The moved sheet is one of the sheets; the added or copied one comes on top of them.
    const int last = m_kind == Kind::Move ? m_sheetCount - 1 : m_sheetCount;
    // With three sheets a move stops at position 2, while add and copy go on to 3, behind the last
    // sheet.
    if (m_position >= last)
        return false;
    if (m_kind == Kind::Add)
        ++m_position;
    else
        MoveCarried(m_position + 1);
    return true;
}

void SheetPositionList::Click(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    if (m_kind == Kind::Add)
        m_position = index;
    else
        MoveCarried(index);
}

void SheetPositionList::SetCarriedText(const QString& text)
{
    if (m_kind == Kind::Copy && m_position >= 0 && m_position < static_cast<int>(m_entries.size()))
        m_entries[static_cast<std::size_t>(m_position)] = text;
}

void SheetPositionList::MoveCarried(int to)
{
    if (to == m_position)
        return;
    const QString carried = m_entries[static_cast<std::size_t>(m_position)];
    // The erase comes first, so to is the entry's final index: in A B C D, moving position 0 to 2
    // gives B C A D. The text is copied beforehand because the erase destroys it.
    m_entries.erase(m_entries.begin() + m_position);
    m_entries.insert(m_entries.begin() + to, carried);
    m_position = to;
}

bool SheetPositionList::IsNameTaken(const std::vector<std::string>& names, const QString& name, int except)
{
    const std::string bytes = platform::FromUnicode(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (static_cast<int>(i) != except && names[i] == bytes)
            return true;
    }
    return false;
}
