#pragma once

#include <QObject>

class QLabel;
class QWidget;

// Labels written the dialog way, "シート名(&N)", show their underlined letter and move the focus to
// the control after them on Alt+letter. While an object of this class lives, every such label that
// has no buddy gets one when it is shown: the next control that takes the focus inside the label's
// parent, in the order the controls were made.
class LabelMnemonics : public QObject
{
    Q_OBJECT
public:
    LabelMnemonics();
    ~LabelMnemonics() override;

    // The control that label's mnemonic reaches; null when its text has none or no control follows.
    static QWidget* FindBuddy(const QLabel& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
