#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace modaltest {

// Acts on the next modal window of type T once it is shown (the act usually closes it).
template <typename T> void WhenShown(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(*window);
    });
    timer->start();
}

} // namespace modaltest
