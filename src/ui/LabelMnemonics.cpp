/*
 * Watches the whole application's events for labels being shown, and gives a label with a mnemonic
 * but no buddy the next control that Tab can reach.
 */
#include "ui/LabelMnemonics.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>

namespace {

bool HasMnemonic(const QString& text)
{
    // The dialogs write their mnemonics as "(&X)"; a lone "&" in other text stays what it is.
    static const QRegularExpression kMnemonic(QStringLiteral("\\(&[^&\\s]\\)"));
    return kMnemonic.match(text).hasMatch();
}

} // namespace

LabelMnemonics::LabelMnemonics()
{
    // The application object may not exist yet, or may already be gone in the destructor, so both
    // ends check for it.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

LabelMnemonics::~LabelMnemonics()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QWidget* LabelMnemonics::FindBuddy(const QLabel& label)
{
    QWidget* scope = label.parentWidget();
    if (!scope || !HasMnemonic(label.text()))
        return nullptr;
    const QWidget* window = label.window();
    // The focus chain is a ring through the window, so the walk ends on returning to the label or
    // meeting the window itself.
    for (QWidget* w = label.nextInFocusChain(); w && w != &label && w != window; w = w->nextInFocusChain()) {
        if (!scope->isAncestorOf(w) || qobject_cast<QLabel*>(w))
            continue;
        if (w->focusPolicy() & Qt::TabFocus)
            return w;
    }
    return nullptr;
}

bool LabelMnemonics::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || label->buddy())
        return false;
    if (QWidget* buddy = FindBuddy(*label))
        label->setBuddy(buddy);
    // False lets the show event go on to the label.
    return false;
}
