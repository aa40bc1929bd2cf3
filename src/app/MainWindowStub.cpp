/*
 * Sets up an empty main window; calling menuBar() creates its menu bar.
 */
#include "app/MainWindowStub.h"

#include <QApplication>
#include <QMenuBar>

MainWindowStub::MainWindowStub(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QApplication::applicationName());
    menuBar();
    resize(1024, 768);
}
