#pragma once

#include <QStringList>

#include <string>

// What the command line asks of the program at start-up: a new document, or a file to open (to print
// with "/p", or on a named printer with "/pt file printer driver port"). Flags start with '/' or '-' and are
// not case-sensitive; any other argument is the file (the first one counts).
struct CommandLineInfo
{
    enum ShellCommand
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
    };

    ShellCommand shellCommand = FileNew;
    std::string fileName; // UTF-8, absolute (a relative name is taken from the current folder)
    std::string printerName;
    std::string driverName;
    std::string portName;

    // arguments without the program's own name.
    static CommandLineInfo Parse(const QStringList& arguments);
};
