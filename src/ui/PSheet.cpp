/*
 * Enlarges a sheet's standard buttons and then lines them up again from the right edge, once the
 * base class has done its own initialisation.
 */
#include "ui/PSheet.h"

#include "ui/DialogIds.h"

#include <QPushButton>

namespace {

constexpr int kFittedWidth = 88;
constexpr int kFittedHeight = 32;
constexpr int kFittedGap = 6;

} // namespace

bool FitButtonSize(QWidget* control)
{
    if (!control)
        return false;
    const QRect old = control->geometry();
    const int dw = kFittedWidth - old.width();
    const int dh = (kFittedHeight - old.height()) / 2;
    // A 75 x 23 button gives dw = 13 and dh = 4: it moves 6 left and 4 up and becomes 87 x 31.
    control->setGeometry(old.left() - dw / 2, old.top() - dh, kFittedWidth - dw % 2, old.height() + 2 * dh);
    return true;
}

CPSheet::CPSheet(const QString& caption, QWidget* parent, int startPage)
    : CPropertySheet(caption, parent, startPage)
{
}

bool CPSheet::OnInitDialog()
{
    const bool result = CPropertySheet::OnInitDialog();
    for (int id : {IDOK, IDCANCEL, IDHELP, ID_APPLY_NOW})
        FitButtonSize(GetDlgItem(id));
    // Widened about their centres, neighbours would overlap: they are lined up again from the right.
    int right = OkButton()->parentWidget()->width() - kFittedGap;
    // Placed from right to left, so OK ends up leftmost. A missing or hidden button takes no room,
    // and the others close up.
    for (int id : {IDHELP, ID_APPLY_NOW, IDCANCEL, IDOK}) {
        QPushButton* button = GetDlgItem(id);
        if (!button || button->isHidden())
            continue;
        button->move(right - button->width(), button->y());
        right -= button->width() + kFittedGap;
    }
    return result;
}
