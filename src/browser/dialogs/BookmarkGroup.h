#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>

class QComboBox;
class QPushButton;

// The bookmark group of the browser pages: the stored folders in a drop-down list with "追加(&A)" (the
// page's current folder) and "編集(&E)" (the bookmark dialog). Choosing a bookmark other than the
// page's remembered folder asks the page to jump there.
class CBookmarkGroup : public QGroupBox
{
    Q_OBJECT
public:
    static constexpr int kGroupId = 1006;
    static constexpr int kComboId = 1709;
    static constexpr int kAddId = 1055;
    static constexpr int kEditId = 1711;

    explicit CBookmarkGroup(QWidget* parent = nullptr);

    // What the page answers: the folder it lists, and the folder its tree remembers.
    std::function<QString()> m_currentFolder;
    std::function<QString()> m_rememberedFolder;

    // Reads the stored list and selects the current folder's item.
    void Fill();
    void OnAdd();
    void OnEdit();

    QComboBox* Combo() const { return m_combo; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* EditButton() const { return m_edit; }
    QStringList Items() const;

signals:
    void JumpTo(const QString& folder);

private:
    void Show(const QStringList& items, const QString& selected);
    void OnChosen(int index);
    void Jump(const QString& folder);

    QComboBox* m_combo = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
};
