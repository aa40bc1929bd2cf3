#pragma once

#include <QCoreApplication>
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

} // namespace xvfbtest
