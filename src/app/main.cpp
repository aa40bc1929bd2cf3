#include "app/MainWindowStub.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstring>

int main(int argc, char** argv)
{
    bool testQuit = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--test-quit") == 0)
            testQuit = true;
    }

    QApplication app(argc, argv);
    // Qt takes the process locale from the environment; stored numbers must never use a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("TORVEL CORPORATION"));
    QApplication::setApplicationName(QStringLiteral("ペルノバ２"));

    MainWindowStub window;
    window.show();
    if (testQuit)
        QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}
