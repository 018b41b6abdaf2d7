#pragma once

#include <QApplication>
#include <QTest>

// A test that links the program's password code sees its header.
#if __has_include("core/uPasswordHash.h")
#include "core/uPasswordHash.h"
#endif

namespace TestMain {
// What every test program sets before its application: password records are made and
// checked at the tests' own work factor (a record carries its count, so what the tests
// store verifies as the program's would).
inline void setUpProcess()
{
#if __has_include("core/uPasswordHash.h")
    TPasswordHash::UseTestWorkFactor();
#endif
}
} // namespace TestMain

// Like QTEST_MAIN, but always offscreen, so a test never needs a display.
#define TARVALO_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                     \
    {                                                                                    \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                              \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                     \
        TestMain::setUpProcess();                                                        \
        QApplication app(argc, argv);                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                         \
        TestObject tc;                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                       \
        return QTest::qExec(&tc, argc, argv);                                            \
    }
