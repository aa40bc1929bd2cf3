/*
 * Lets the user reorder, delete or pick bookmarks in a list widget that serves as the draft: the
 * buttons change the widget, and TakeData() copies it into m_bookmarks and m_nSelected for a jump
 * or a close. The caller fills both members before showing the dialog, since showEvent() loads the
 * list from them. UpdateButtons() follows the current row and enables what can be done with it.
 */
#include "browser/dialogs/BookmarkDialog.h"

#include "browser/Bookmarks.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

CBookmarkDialog::CBookmarkDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    resize(370, 220);
    m_list = new QListWidget(this);
    m_list->setGeometry(10, 10, 260, 200);
    const auto button = [this](const char* text, int top) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        made->setGeometry(280, top, 80, 26);
        made->setAutoDefault(false);
        return made;
    };
    m_jump = button("ｼﾞｬﾝﾌﾟ(&J)", 10);
    m_delete = button("削除(&D)", 42);
    m_up = button("↑", 84);
    m_down = button("↓", 116);
    m_close = button("閉じる(&C)", 184);
    connect(m_list, &QListWidget::currentRowChanged, this, &CBookmarkDialog::UpdateButtons);
    connect(m_jump, &QPushButton::clicked, this, &CBookmarkDialog::OnJump);
    connect(m_delete, &QPushButton::clicked, this, &CBookmarkDialog::OnDelete);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(m_close, &QPushButton::clicked, this, &CBookmarkDialog::OnClose);
}

void CBookmarkDialog::showEvent(QShowEvent* event)
{
    // The list shows the bookmarks sorted, whatever order they came in.
    m_list->clear();
    m_list->addItems(Bookmarks::Sorted(m_bookmarks));
    m_list->setCurrentRow(m_nSelected);
    // currentRowChanged comes only when the row differs, so a list shown without a selection needs
    // this call to set the buttons.
    UpdateButtons();
    QDialog::showEvent(event);
}

void CBookmarkDialog::UpdateButtons()
{
    const int count = m_list->count();
    // An item can be current without being selected, and then counts as no choice. With three
    // rows, row 0 turns off the up button and row 2 the down button, since 2 + 1 is not below 3.
    const int selected =
        m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow() : -1;
    const bool valid = selected >= 0 && selected < count;
    m_jump->setEnabled(valid);
    m_delete->setEnabled(valid);
    m_up->setEnabled(valid && selected > 0);
    m_down->setEnabled(valid && selected + 1 < count);
}

void CBookmarkDialog::TakeData()
{
    m_bookmarks.clear();
    for (int i = 0; i < m_list->count(); ++i)
        m_bookmarks.push_back(m_list->item(i)->text());
    const QListWidgetItem* current = m_list->currentItem();
    m_nSelected = current && current->isSelected() ? m_list->currentRow() : -1;
}

void CBookmarkDialog::OnJump()
{
    TakeData();
    if (!m_bookmarks.isEmpty() && m_nSelected >= 0)
        done(kJump);
}

void CBookmarkDialog::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(row);
    // Nothing stays selected after a deletion.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    UpdateButtons();
}

void CBookmarkDialog::MoveSelected(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // target is the place after the item was taken out: in A, B, C, moving row 1 by 1 leaves A, C
    // and inserts B at 2.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
    UpdateButtons();
}

void CBookmarkDialog::OnClose()
{
    TakeData();
    // Set before done(), so that a close event coming after it does not take the data and end the
    // dialog a second time.
    m_bClosing = true;
    done(kClose);
}

void CBookmarkDialog::closeEvent(QCloseEvent* event)
{
    // The close box keeps the changes, as the close button does.
    if (!m_bClosing) {
        TakeData();
        m_bClosing = true;
        done(kClose);
    }
    event->accept();
}
