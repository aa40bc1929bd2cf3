/*
 * Shows the stored bookmarks in an editable combo box and hands changes back to the profile. The
 * combo box holds the working list: Items() reads it, OnAdd() and OnEdit() pass it on to
 * Bookmarks, and Show() fills it again. A choice made in the box or in the dialog goes through
 * Jump(), which emits JumpTo unless the page already remembers that folder.
 */
#include "browser/dialogs/BookmarkGroup.h"

#include "browser/Bookmarks.h"
#include "browser/dialogs/BookmarkDialog.h"
#include "platform/profile/Profile.h"
#include "ui/PropertyPage.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

CBookmarkGroup::CBookmarkGroup(QWidget* parent) : QGroupBox(QStringLiteral("ブックマーク"), parent)
{
    CPropertyPage::SetControlId(this, kGroupId);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    CPropertyPage::SetControlId(m_combo, kComboId);
    m_add = new QPushButton(QStringLiteral("追加(&A)"), this);
    CPropertyPage::SetControlId(m_add, kAddId);
    m_edit = new QPushButton(QStringLiteral("編集(&E)"), this);
    CPropertyPage::SetControlId(m_edit, kEditId);
    m_combo->setGeometry(8, 20, 134, 24);
    m_add->setGeometry(8, 48, 64, 24);
    m_edit->setGeometry(78, 48, 64, 24);
    connect(m_combo, &QComboBox::activated, this, &CBookmarkGroup::OnChosen);
    connect(m_add, &QPushButton::clicked, this, &CBookmarkGroup::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &CBookmarkGroup::OnEdit);
}

QStringList CBookmarkGroup::Items() const
{
    QStringList items;
    for (int i = 0; i < m_combo->count(); ++i)
        items.push_back(m_combo->itemText(i));
    return items;
}

void CBookmarkGroup::Show(const QStringList& items, const QString& selected)
{
    // clear() and addItems() move the current index on their way; listeners do not get to see
    // those steps.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItems(items);
    // A folder that is not in the list selects nothing: with "/a" and "/b" listed, "/b" gives 1
    // and "/c" gives -1.
    m_combo->setCurrentIndex(selected.isEmpty() ? -1 : static_cast<int>(items.indexOf(selected)));
}

void CBookmarkGroup::Fill()
{
    Bookmarks bookmarks(platform::AppProfile());
    bookmarks.Load();
    Show(bookmarks.Items(), m_currentFolder ? m_currentFolder() : QString());
}

void CBookmarkGroup::OnAdd()
{
    const QString folder = m_currentFolder ? m_currentFolder() : QString();
    // The list as shown is what is stored, the new folder first.
    Bookmarks bookmarks(platform::AppProfile());
    bookmarks.Replace(Items());
    QStringList items = Items();
    // When Add() refuses the folder, the combo box stays as it is.
    if (!bookmarks.Add(folder))
        return;
    items.push_front(folder);
    Show(items, folder);
}

void CBookmarkGroup::OnEdit()
{
    CBookmarkDialog dialog(window());
    dialog.m_bookmarks = Items();
    const int result = dialog.exec();
    Bookmarks bookmarks(platform::AppProfile());
    // Handed over whatever the result was, and before the jump, so that the list is in place when
    // the page reacts.
    bookmarks.Replace(dialog.m_bookmarks);
    if (result == CBookmarkDialog::kJump && dialog.m_nSelected >= 0 &&
        dialog.m_nSelected < dialog.m_bookmarks.size())
        Jump(dialog.m_bookmarks[dialog.m_nSelected]);
    // Asked for after Jump(), so a page that moved while handling JumpTo gets its new folder
    // selected.
    Show(bookmarks.Items(), m_rememberedFolder ? m_rememberedFolder() : QString());
}

void CBookmarkGroup::OnChosen(int index)
{
    if (index < 0 || index >= m_combo->count())
        return;
    Jump(m_combo->itemText(index));
}

void CBookmarkGroup::Jump(const QString& folder)
{
    // Paths compare exactly: "Photos" and "photos" are two folders.
    if (m_rememberedFolder && folder == m_rememberedFolder())
        return;
    emit JumpTo(folder);
}
