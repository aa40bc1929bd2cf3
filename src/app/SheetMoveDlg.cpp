/*
 * Sheet dialog for moving the current sheet, with a prompt and no name field; OK needs a valid
 * position.
 */
#include "app/SheetMoveDlg.h"

#include "platform/cp932/Cp932.h"

CSheetMoveDlg::CSheetMoveDlg(const std::vector<std::string>& names, int currentIndex, QWidget* parent)
    : SheetListDlg(parent, QStringLiteral("シートの移動"), names,
                   SheetPositionList::ForMove(names, currentIndex), false,
                   QStringLiteral("現在のシートを移動する位置を選んでください。"))
{
    // An index out of range leaves the name empty.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(names.size()))
        m_strName = platform::ToUnicode(names[static_cast<std::size_t>(currentIndex)]);
}

void CSheetMoveDlg::accept()
{
    m_nPosition = m_places.Position();
    if (m_nPosition < 0)
        return;
    // Skips the base class's accept, whose name check concerns typed names only.
    QDialog::accept();
}
