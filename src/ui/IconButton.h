#pragma once

#include <QIcon>
#include <QPushButton>

// A push button showing one icon centred on a button face. A checkable one belongs to a group of
// exclusive choices: it draws itself pressed while its owner says it is the chosen one.
class CIconButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CIconButton(QWidget* parent = nullptr);

    void SetIcon(const QIcon& icon, bool checkable);
    // Only a checkable button keeps these; any other clears both.
    void SetChecked(bool checked, bool disabledLook);
    bool IsChosen() const { return m_bChecked; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    bool m_bCheckable = false;
    bool m_bChecked = false;
    bool m_bDisabledLook = false;
};
