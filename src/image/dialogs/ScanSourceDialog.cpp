/*
 * Lists the devices one per row and reads the choice back as text from the selected row. The rows
 * keep no link to the DeviceInfo they came from, so the device name serves both to preselect the
 * current scanner and to report the chosen one.
 */
#include "image/dialogs/ScanSourceDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CScanSourceDialog::CScanSourceDialog(const std::vector<platform::scanner::DeviceInfo>& devices,
                                     const std::string& current, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("スキャナの選択"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget;
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("メーカー"), QStringLiteral("機種"), QStringLiteral("名前")});
    for (const platform::scanner::DeviceInfo& device : devices) {
        auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(device.vendor),
                                                  QString::fromStdString(device.model),
                                                  QString::fromStdString(device.name)});
        // The name must match exactly; if two devices share it, the later row ends up selected.
        if (device.name == current)
            m_list->setCurrentItem(item);
    }
    // An empty or unlisted current name falls back to the first row, so only an empty list starts
    // without a selection.
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::string CScanSourceDialog::Chosen() const
{
    // Column 2 is the name column filled by the constructor; reordering the columns there means
    // changing this index too.
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? item->text(2).toStdString() : std::string();
}
