#include "core/cManagerDLL.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
QStringList calls(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

// The console loader against a recording library: which exports are called, when, and
// with what; and which paths are refused.
class TestManagerDll : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadShowUnload();
    void secondLoadDoesNothing();
    void releaseUninitializesFirst();
    void refusedPaths_data();
    void refusedPaths();
    void defaultPathIsProgramFolder();
    void realConsoleFindsNoConnection();

private:
    QTemporaryDir m_dir;
    QString m_log;
};

void TestManagerDll::init()
{
    m_log = m_dir.filePath(QStringLiteral("calls.log"));
    QFile::remove(m_log);
    qputenv("TARVALO_CONSOLE_LOG", m_log.toLocal8Bit());
}

void TestManagerDll::cleanup()
{
    TManagerDLL::ReleaseInstance();
    qunsetenv("TARVALO_CONSOLE_LOG");
}

void TestManagerDll::loadShowUnload()
{
    TManagerDLL *dll = TManagerDLL::GetInstance();
    dll->LoadConsole(QStringLiteral(TARVALO_RECORDER_LIBRARY));
    QVERIFY(dll->IsLoaded());
    QCOMPARE(calls(m_log), QStringList{"init"});
    // A handle wider than 32 bits arrives whole.
    dll->ShowConsole(quintptr(0x12345678abcdULL), 3);
    QCOMPARE(calls(m_log), (QStringList{"init", "show 12345678abcd 0 3"}));
    dll->UnloadConsole();
    QVERIFY(!dll->IsLoaded());
    QCOMPARE(calls(m_log), (QStringList{"init", "show 12345678abcd 0 3", "uninit"}));
    // Nothing is loaded any more: showing does nothing.
    dll->ShowConsole(1, 1);
    QCOMPARE(calls(m_log).size(), 3);
}

void TestManagerDll::secondLoadDoesNothing()
{
    TManagerDLL *dll = TManagerDLL::GetInstance();
    dll->LoadConsole(QStringLiteral(TARVALO_RECORDER_LIBRARY));
    dll->LoadConsole(QStringLiteral(TARVALO_RECORDER_LIBRARY));
    QCOMPARE(calls(m_log), QStringList{"init"});
}

void TestManagerDll::releaseUninitializesFirst()
{
    TManagerDLL::GetInstance()->LoadConsole(QStringLiteral(TARVALO_RECORDER_LIBRARY));
    TManagerDLL::ReleaseInstance();
    QVERIFY(!TManagerDLL::ExistingInstance());
    QCOMPARE(calls(m_log), (QStringList{"init", "uninit"}));
}

void TestManagerDll::refusedPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("bare name") << QFileInfo(QStringLiteral(TARVALO_RECORDER_LIBRARY)).fileName();
    QTest::addRow("relative path") << QStringLiteral("./") + QFileInfo(QStringLiteral(TARVALO_RECORDER_LIBRARY)).fileName();
    QTest::addRow("missing file") << QStringLiteral("/nonexistent/SQLMConsole.dll");
    QTest::addRow("not a library") << QStringLiteral(TARVALO_RECORDER_SOURCE);
}

void TestManagerDll::refusedPaths()
{
    QFETCH(QString, path);
    // Even from the library's own folder a name without a folder is not looked up.
    const QString here = QDir::currentPath();
    QDir::setCurrent(QFileInfo(QStringLiteral(TARVALO_RECORDER_LIBRARY)).absolutePath());
    TManagerDLL *dll = TManagerDLL::GetInstance();
    dll->LoadConsole(path);
    QDir::setCurrent(here);
    QVERIFY(!dll->IsLoaded());
    dll->ShowConsole(1, 2);
    dll->UnloadConsole();
    QVERIFY(calls(m_log).isEmpty());
}

void TestManagerDll::defaultPathIsProgramFolder()
{
    QCOMPARE(TManagerDLL::DefaultLibraryPath(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("SQLMConsole.dll")));
}

void TestManagerDll::realConsoleFindsNoConnection()
{
    // Our own console library loads by its absolute path and, for a handle that is no
    // open connection of this process, shows nothing and returns.
    TManagerDLL *dll = TManagerDLL::GetInstance();
    dll->LoadConsole(QStringLiteral(TARVALO_CONSOLE_LIBRARY));
    QVERIFY(dll->IsLoaded());
    dll->ShowConsole(quintptr(0x7fff0000ULL), 2);
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
    dll->UnloadConsole();
    QVERIFY(!dll->IsLoaded());
}

TARVALO_TEST_MAIN(TestManagerDll)
#include "tst_managerdll.moc"
