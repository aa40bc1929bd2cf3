#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

// What the tests on a real X server share: waiting for a window to show and checking that a text can
// be drawn in its widget's font.
namespace xvfbtest {

inline const QStringList kJapaneseFaces{"Noto Sans CJK JP", "IPAPGothic", "IPAGothic", "IPAexGothic"};

inline void WaitForExposure(QWidget* window)
{
    QElapsedTimer timer;
    timer.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// Every character of text drawable by font, which is a Japanese face; what is wrong, else empty.
inline QString CheckText(const QString& where, const QString& text, const QFont& font)
{
    const QString family = QFontInfo(font).family();
    if (!kJapaneseFaces.contains(family))
        return where + QStringLiteral(": font ") + family + QStringLiteral(" is no Japanese face");
    const QFontMetrics metrics(font);
    for (const char32_t c : text.toUcs4()) {
        if (c == U'&' || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control)
            continue;
        if (!metrics.inFontUcs4(c))
            return where + QStringLiteral(": ") + text + QStringLiteral(" lacks U+") +
                   QString::number(static_cast<uint>(c), 16);
    }
    return QString();
}

// Checks the text of every label, button, group box, tool bar and dock window under root (only those
// shown when visibleOnly); adds what is wrong to problems and counts the texts checked.
inline void CheckWidgetTexts(const QWidget& root, bool visibleOnly, QStringList& problems, int& texts)
{
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (visibleOnly && !widget->isVisible())
            continue;
        QString shown;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            shown = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            shown = button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            shown = group->title();
        else if (qobject_cast<const QToolBar*>(widget) || qobject_cast<const QDockWidget*>(widget))
            shown = widget->windowTitle();
        if (shown.trimmed().isEmpty())
            continue;
        ++texts;
        const QString problem = CheckText(widget->metaObject()->className(), shown, widget->font());
        if (!problem.isEmpty())
            problems << problem;
    }
}

} // namespace xvfbtest
