#pragma once

#include "ui/AppResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QStringList>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <memory>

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

// The program's interface font while a test runs, as its main window sets it; the previous font comes
// back afterwards.
class JapaneseInterfaceFont
{
public:
    JapaneseInterfaceFont() : m_previous(QApplication::font()) { UseJapaneseInterfaceFont(); }
    ~JapaneseInterfaceFont() { QApplication::setFont(m_previous); }
    JapaneseInterfaceFont(const JapaneseInterfaceFont&) = delete;
    JapaneseInterfaceFont& operator=(const JapaneseInterfaceFont&) = delete;

private:
    QFont m_previous;
};

// What a widget shows as its text: a label's, a button's, a group's title, a bar's or dock's title.
inline QString ShownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (qobject_cast<const QToolBar*>(widget) || qobject_cast<const QDockWidget*>(widget))
        return widget->windowTitle();
    return QString();
}

// CheckText over every text the children of root show (only the visible ones with visibleOnly); the
// number of texts looked at goes to *texts.
inline QStringList CheckWidgetTexts(const QWidget& root, bool visibleOnly, int* texts)
{
    QStringList problems;
    *texts = 0;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (visibleOnly && !widget->isVisible())
            continue;
        const QString shown = ShownText(widget);
        if (shown.trimmed().isEmpty())
            continue;
        ++*texts;
        const QString problem = CheckText(widget->metaObject()->className(), shown, widget->font());
        if (!problem.isEmpty())
            problems << problem;
    }
    return problems;
}

inline bool Framed(const QWidget& window)
{
    return window.windowHandle() && window.windowHandle()->frameMargins().top() > 0;
}

// The window's frame and state as the window manager left them, once they stayed put for a while.
inline bool Settle(QWidget& window)
{
    WaitForExposure(&window);
    if (!QTest::qWaitFor([&] { return Framed(window); }, 20000))
        return false;
    QRect frame;
    QSize size;
    QElapsedTimer unchanged;
    unchanged.start();
    return QTest::qWaitFor(
        [&] {
            const QRect now = window.windowHandle()->frameGeometry();
            if (now != frame || window.size() != size) {
                frame = now;
                size = window.size();
                unchanged.restart();
            }
            return unchanged.elapsed() >= 500;
        },
        20000);
}

// A window manager on the test's X server, as a user has one: it frames, places and maximises the
// windows. None where openbox is missing.
class WindowManager
{
public:
    // True once it runs and frames a window.
    bool Start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return false;
        m_process = std::make_unique<QProcess>();
        m_process->start(QStringLiteral("openbox"), {});
        if (!m_process->waitForStarted())
            return false;
        QWidget probe;
        probe.resize(100, 80);
        probe.show();
        return QTest::qWaitFor([&] { return Framed(probe); }, 20000);
    }
    void Stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        m_process->waitForFinished();
        m_process.reset();
    }

private:
    std::unique_ptr<QProcess> m_process;
};

} // namespace xvfbtest
