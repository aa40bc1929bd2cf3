#pragma once

#include <QMainWindow>

// The main window until the frame with its bars and views exists.
class MainWindowStub : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindowStub(QWidget* parent = nullptr);
};
