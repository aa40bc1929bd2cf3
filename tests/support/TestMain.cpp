#include "platform/scanner/DeferredCancel.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// One application object for the whole run: images, fonts and widgets need it.
// Widget tests are built with the GUI library, which provides a QApplication instead.
#ifdef PV2_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication;
#endif

// The scanner library's test device leaks the buffers its reader thread held when it is stopped.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsane-test.so\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
