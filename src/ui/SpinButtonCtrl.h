#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An up-down control: two arrows that step a position within a range. Each step is first offered to
// the owner as a signed delta (deltaPos), which may refuse it; a buddy edit then shows the position.
class CSpinButtonCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    // With autoBuddy the buddy's text follows the position.
    void SetBuddy(QLineEdit* buddy, bool autoBuddy);

    // A press of the up arrow (+1) or the down arrow (-1).
    void Step(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    // Before the position moves; setting *refuse keeps it.
    void deltaPos(int pos, int delta, bool* refuse);

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QLineEdit* m_buddy = nullptr;
    bool m_bAutoBuddy = false;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
};
