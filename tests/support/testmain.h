#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A test that links the program's password code sees its header.
#if __has_include("core/uPasswordHash.h")
#include "core/uPasswordHash.h"
#endif

namespace TestMain {
// The embedded database engine keeps its lock files in a folder of the machine's
// (/tmp/firebird, writable by the group firebird only) unless FIREBIRD_LOCK names
// another. A test process, and the programs it starts, get a folder of their own
// instead, so that the tests need no group and runs of other users and other clones never
// meet there. A folder that is named already (a copy of the test program run by the test
// itself) is kept. The engine reads the variable once, so this comes before any database.
inline void useOwnEngineLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tarvalo-fblock-XXXXXX"));
    if (folder.isValid())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder.path()));
}

// What every test program sets before its application: password records are made and
// checked at the tests' own work factor (a record carries its count, so what the tests
// store verifies as the program's would); the engine's lock folder is the process's own.
inline void setUpProcess()
{
#if __has_include("core/uPasswordHash.h")
    TPasswordHash::UseTestWorkFactor();
#endif
    useOwnEngineLockFolder();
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
