#pragma once

#include <QString>

#include <span>

class HelpWindow;
class QPushButton;
class QWidget;

// The program's help road: its pages in the help folder beside the program, opened at a topic, at
// the contents or at the search; F1 anywhere asks for the topic of the window it was pressed in.
namespace AppHelp {

// The framework's help commands.
inline constexpr int kHelpFinderCommand = 57667;  // the default topic
inline constexpr int kHelpUsingCommand = 57668;   // the search
inline constexpr int kContextHelpCommand = 57669; // help mode: the next click chooses the topic
inline constexpr int kHelpCommand = 57670;        // the topic of the active window
inline constexpr int kDefaultHelpCommand = 57671; // the contents

enum class Command
{
    Context,
    Contents,
    Search,
    DefaultTopic,
};

// A window class and the page (with an anchor where the page has several parts) that answers for it.
struct Topic
{
    const char* className;
    const char* page;
};
std::span<const Topic> Topics();

// Where the pages are: the program's help folder.
void SetFolder(const QString& folder);
QString Folder();

// Gives one window a topic of its own, for windows of a general class (the file dialogs).
void SetTopic(QWidget* window, const QString& topic);

// The topic of widget: the one set on it or its own class's, else that of the nearest parent that has one; a
// sheet answers for its active page first. A topic set on widget's window comes before all. Empty when there
// is none.
QString TopicFor(const QWidget* widget);

// Opens the help window by command; topic is read for Context only, where an empty or missing topic
// falls back to the contents. A missing help folder is reported and nothing opens: false.
bool Show(Command command, const QString& topic = {});
// Context help of widget (the focus widget when null).
bool ShowFor(const QWidget* widget);
// Runs one of the help commands above; false for any other id.
bool RunCommand(int id);
// A dialog's Help button (the help command's id as its name): it opens the topic of the window it is in.
QPushButton* MakeHelpButton(QWidget* parent, const QString& text = QStringLiteral("ヘルプ(&H)"));
// Help mode: the next click's widget gives the topic; Escape leaves the mode.
void EnterHelpMode();
bool InHelpMode();

// F1 and Shift+F1 in every window of the program.
void InstallKeys();

// The open help window, null when none was opened.
HelpWindow* Window();

} // namespace AppHelp
