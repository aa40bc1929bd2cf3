#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QWidget>

// The captions under root that their controls cut: a shown label, radio, check or push button
// narrower than its text needs at its own font. One line per control: its text and both widths.
namespace cuttexts {

inline QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The width the control needs to show its whole text; 0 for one that shows no single line of text.
inline int NeededWidth(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->wordWrap() || label->text().isEmpty() || label->text().contains(QLatin1Char('\n')))
            return 0;
        return label->sizeHint().width();
    }
    if (qobject_cast<const QRadioButton*>(&widget) || qobject_cast<const QCheckBox*>(&widget))
        return static_cast<const QAbstractButton&>(widget).text().isEmpty() ? 0 : widget.sizeHint().width();
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        if (button->text().isEmpty())
            return 0;
        // The style's smallest button width is no need of the text: its advance and the frame are.
        return button->fontMetrics().horizontalAdvance(Plain(button->text())) + 6;
    }
    return 0;
}

inline QStringList CutTexts(const QWidget& root)
{
    QStringList cut;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        const int needed = NeededWidth(*widget);
        if (needed > widget->width()) {
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            const auto* label = qobject_cast<const QLabel*>(widget);
            const QString text = button ? button->text() : label ? label->text() : QString();
            cut << QStringLiteral("%1: %2 < %3").arg(text).arg(widget->width()).arg(needed);
        }
    }
    return cut;
}

} // namespace cuttexts
