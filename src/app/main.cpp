#include "app/PondrelApp.h"
#include "app/SDIFrameWnd.h"
#include "platform/scanner/DeferredCancel.h"
#include "ui/DialogOpeners.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    // Qt takes the process locale from the environment; stored numbers must never use a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("TORVEL CORPORATION"));
    QApplication::setApplicationName(QStringLiteral("ペルノバ２"));
    // Before any window: Qt's own dialogs and buttons speak the user's language like the rest.
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations();

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // Tests run the program without anyone to close its message boxes: the texts go to stderr.
    std::optional<DialogOpeners::ScopedMessageOpener> messagesToStderr;
    if (arguments.contains(QStringLiteral("--test-messages")))
        messagesToStderr.emplace(
            [](QWidget*, const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); });
    CPondrelApp app;
    if (!app.InitInstance(arguments)) {
        app.ExitInstance();
        return 1;
    }
    if (app.IsPrintOnly()) {
        const int status = app.PrintFromCommandLine();
        app.ExitInstance();
        return status;
    }
    // Tests start the program and close its window once the event loop runs.
    if (arguments.contains(QStringLiteral("--test-quit")))
        QTimer::singleShot(0, app.GetMainWnd(), &QWidget::close);
    QObject::connect(&qtApp, &QApplication::lastWindowClosed, &qtApp, &QApplication::quit);
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
