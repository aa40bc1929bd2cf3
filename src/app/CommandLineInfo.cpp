#include "app/CommandLineInfo.h"

#include <QDir>
#include <QFile>

namespace {

// "/p" and "-p" alike; a path such as "/home/user/card.pv2" is no flag.
bool IsFlag(const QString& argument, const char* name)
{
    if (argument.size() < 2 || (argument[0] != QLatin1Char('/') && argument[0] != QLatin1Char('-')))
        return false;
    return argument.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The program later works in its own folder: a name typed relative to the shell's folder is made whole now.
std::string LocalPath(const QString& argument)
{
    return QFile::encodeName(QDir::current().absoluteFilePath(argument)).toStdString();
}

} // namespace

CommandLineInfo CommandLineInfo::Parse(const QStringList& arguments)
{
    CommandLineInfo info;
    bool print = false;
    bool printTo = false;
    QStringList values;
    for (const QString& argument : arguments) {
        if (IsFlag(argument, "p"))
            print = true;
        else if (IsFlag(argument, "pt"))
            printTo = true;
        else if (!argument.startsWith(QLatin1String("--"))) // the program's own test switches
            values.append(argument);
    }
    if (values.isEmpty())
        return info;
    info.fileName = LocalPath(values[0]);
    info.shellCommand = printTo ? FilePrintTo : print ? FilePrint : FileOpen;
    if (printTo) {
        info.printerName = values.value(1).toStdString();
        info.driverName = values.value(2).toStdString();
        info.portName = values.value(3).toStdString();
    }
    return info;
}
