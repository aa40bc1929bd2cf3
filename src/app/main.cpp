#include "app/CommandLineInfo.h"
#include "app/PondrelApp.h"
#include "app/SDIFrameWnd.h"
#include "platform/scanner/DeferredCancel.h"
#include "ui/DialogOpeners.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

bool IsPrintCommand(const CommandLineInfo& info)
{
    return info.shellCommand == CommandLineInfo::FilePrint ||
           info.shellCommand == CommandLineInfo::FilePrintTo;
}

// A print started from a shell or a script needs no screen: the display there is comes first and the
// offscreen platform draws when none can be opened. A platform the user names still wins.
void ChoosePrintPlatform(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("-platform"))
            return;
        arguments.append(argument);
    }
    if (!IsPrintCommand(CommandLineInfo::Parse(arguments)))
        return;
    QByteArray platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platforms += "wayland;";
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms += "xcb;";
    qputenv("QT_QPA_PLATFORM", platforms + "offscreen");
}

void PrintToStandardError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// A print from the command line writes on standard error only what went wrong: the offscreen
// platform's notice that a window cannot pass on its size hints (the printing dialog nobody sees) is
// dropped.
QtMessageHandler g_defaultHandler = nullptr;

void PrintOnlyMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    if (g_defaultHandler)
        g_defaultHandler(type, context, message);
    else
        PrintToStandardError(qFormatLogMessage(type, context, message));
}

} // namespace

int main(int argc, char** argv)
{
    ChoosePrintPlatform(argc, argv);
    QApplication qtApp(argc, argv);
    // Qt takes the process locale from the environment; stored numbers must never use a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("TORVEL CORPORATION"));
    QApplication::setApplicationName(QStringLiteral("ペルノバ２"));
    // Before any window: Qt's own dialogs and buttons speak the user's language like the rest.
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations();

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // Nobody can close a message box of a print without a screen, nor of a test: the texts go to stderr
    // and the exit status tells the rest.
    const bool printWithoutScreen = IsPrintCommand(CommandLineInfo::Parse(arguments)) &&
                                    QGuiApplication::platformName() == QLatin1String("offscreen");
    const bool messagesToStderr = printWithoutScreen || arguments.contains(QStringLiteral("--test-messages"));
    const bool printOnly = IsPrintCommand(CommandLineInfo::Parse(arguments));
    if (printOnly)
        g_defaultHandler = qInstallMessageHandler(PrintOnlyMessages);
    std::optional<DialogOpeners::ScopedMessageOpener> messageOpener;
    if (messagesToStderr)
        messageOpener.emplace([](QWidget*, const QString& text) { PrintToStandardError(text); });
    else if (printOnly)
        // A print started from a terminal on a desktop tells it there too, beside the box.
        messageOpener.emplace([](QWidget* parent, const QString& text) {
            PrintToStandardError(text);
            QMessageBox::warning(parent, DialogOpeners::Caption(), text);
        });
    CPondrelApp app;
    app.SetMessagesToStandardError(messagesToStderr);
    if (!app.InitInstance(arguments)) {
        app.ExitInstance();
        return 1;
    }
    if (app.IsPrintOnly()) {
        const int status = app.PrintFromCommandLine();
        app.ExitInstance();
        return status;
    }
    // Tests and benchmarks start the program and close its window once the event loop runs, painted
    // once as the user would first see it.
    if (arguments.contains(QStringLiteral("--test-quit"))) {
        QWidget* window = app.GetMainWnd();
        QTimer::singleShot(0, window, [window] {
            window->repaint();
            window->close();
        });
    }
    QObject::connect(&qtApp, &QApplication::lastWindowClosed, &qtApp, &QApplication::quit);
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
