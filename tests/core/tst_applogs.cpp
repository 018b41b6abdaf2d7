/*
 * Tests the application's logs: the text of an exception entry, that entries go only into an
 * exception log file that already exists, that an exception thrown from an event handler is caught
 * and logged through the ExceptionSink handler, and where the crane log file lies and which kinds
 * it records. Each test that touches files first makes a TestDataDir, and relies on the log paths
 * from THelpFunctions and TAppLogs lying inside it. The crane writing test also pins the time with
 * a FakeClock.
 */
#include "core/uAppLogs.h"
#include "core/uHelpFunctions.h"
#include "platform/guardedapplication.h"
#include "support/fakeclock.h"
#include "support/testdatadir.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

class TestAppLogs : public QObject
{
    Q_OBJECT
private slots:
    void exceptionEntryFormat_data();
    void exceptionEntryFormat();
    void exceptionLogOnlyWhenFileExists();
    void exceptionFromEventHandlerIsCaughtAndLogged();
    void craneLogPlaces_data();
    void craneLogPlaces();
    void craneLogWritesOnlyKindOne();
};

void TestAppLogs::exceptionEntryFormat_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("lines");
    // The date uses the current locale's short format, so the expected lines match whatever locale
    // the test runs under; FormatExceptionEntry gets the same date and time.
    const QString date = QLocale().toString(QDateTime(QDate(2024, 3, 7), QTime(10, 30)), QLocale::ShortFormat);
    QTest::addRow("without sender") << QString()
        << QStringList{"", QString(30, '-'), "Date: " + date, "E.Message: Disk full",
                       "E.ClassName: EInOutError", QString(30, '-'), ""};
    QTest::addRow("with sender") << QStringLiteral("TFormScale")
        << QStringList{"", QString(30, '-'), "Date: " + date, "E.Message: Disk full",
                       "E.ClassName: EInOutError", QString(6, '-'), "Sender.ClassName: TFormScale",
                       QString(30, '-'), ""};
}

void TestAppLogs::exceptionEntryFormat()
{
    QFETCH(QString, sender);
    QFETCH(QStringList, lines);
    const QString text = TAppLogs::FormatExceptionEntry(
        {QStringLiteral("Disk full"), QStringLiteral("EInOutError"), sender},
        QDateTime(QDate(2024, 3, 7), QTime(10, 30)));
    // Splitting on '\n' yields the leading and trailing empty strings, so the entry must both
    // begin and end with a newline.
    QCOMPARE(text.split(QLatin1Char('\n')), lines);
}

void TestAppLogs::exceptionLogOnlyWhenFileExists()
{
    TestDataDir dir;
    const QString path = THelpFunctions::GetExceptionLogPath();
    // With no log file yet, this entry is dropped rather than creating the file; making the empty
    // file below turns logging on, and the two later entries are appended in order.
    TAppLogs::WriteExceptionLog({QStringLiteral("first"), QStringLiteral("E"), QString()});
    QVERIFY(!QFile::exists(path));
    dir.writeFile(QStringLiteral("logs/tarvalo_exceptions.slog"), QByteArray());
    TAppLogs::WriteExceptionLog({QStringLiteral("second"), QStringLiteral("E"), QString()});
    TAppLogs::WriteExceptionLog({QStringLiteral("third"), QStringLiteral("E"), QString()});
    const QByteArray content = TestDataDir::readFile(path);
    QVERIFY(!content.contains("first"));
    QVERIFY(content.contains("E.Message: second"));
    QVERIFY(content.indexOf("E.Message: third") > content.indexOf("E.Message: second"));
}

// An object whose timer event throws, as a faulty slot would.
class TThrowingObject : public QObject
{
    Q_OBJECT
protected:
    void timerEvent(QTimerEvent *event) override
    {
        // The timer is killed before throwing, so a zero-interval timer fires only once instead of
        // throwing again on every pass of the event loop.
        killTimer(event->timerId());
        throw TException(QStringLiteral("boom"), QStringLiteral("EBoom"));
    }
};

void TestAppLogs::exceptionFromEventHandlerIsCaughtAndLogged()
{
    TestDataDir dir;
    dir.writeFile(QStringLiteral("logs/tarvalo_exceptions.slog"), QByteArray());
    // WriteExceptionLog receives what the application catches; the empty handler set afterwards
    // keeps later tests from logging.
    ExceptionSink::setHandler(&TAppLogs::WriteExceptionLog);
    TThrowingObject object;
    object.startTimer(0);
    QTRY_VERIFY(TestDataDir::readFile(THelpFunctions::GetExceptionLogPath()).contains("E.ClassName: EBoom"));
    ExceptionSink::setHandler({});
    QVERIFY(TestDataDir::readFile(THelpFunctions::GetExceptionLogPath()).contains("Sender.ClassName: TThrowingObject"));
}

void TestAppLogs::craneLogPlaces_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("relativeFile");
    // The path is year, day of the year, then date and hour: 1 February is day 32 (31 + 1), 1
    // January is day 1 with no padding, and 31 December 2024 is day 366 because 2024 is a leap
    // year.
    QTest::addRow("1 February 09:15") << QDateTime(QDate(2024, 2, 1), QTime(9, 15))
                                       << QStringLiteral("2024/32/2024-02-01 09.log");
    QTest::addRow("1 January 00:00") << QDateTime(QDate(2025, 1, 1), QTime(0, 0))
                                      << QStringLiteral("2025/1/2025-01-01 00.log");
    QTest::addRow("leap 31 December 23:59") << QDateTime(QDate(2024, 12, 31), QTime(23, 59))
                                             << QStringLiteral("2024/366/2024-12-31 23.log");
}

void TestAppLogs::craneLogPlaces()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, relativeFile);
    TestDataDir dir;
    QCOMPARE(TAppLogs::CraneLogFile(now), TAppLogs::CraneLogRoot() + relativeFile);
    QVERIFY(TAppLogs::CraneLogRoot().endsWith(QStringLiteral("Quenvik/Morvex/LogsCrane/")));
}

void TestAppLogs::craneLogWritesOnlyKindOne()
{
    TestDataDir dir;
    FakeClock clock(QDateTime(QDate(2024, 2, 1), QTime(9, 15)));
    // Kind 2 writes nothing and does not even create the file.
    TAppLogs::WriteCraneLog(2, QStringLiteral("ignored"));
    QVERIFY(!QFile::exists(TAppLogs::CraneLogFile(clock.now())));
    TAppLogs::WriteCraneLog(1, QStringLiteral("hook load 1200 kg"));
    TAppLogs::WriteCraneLog(1, QStringLiteral("hook load 0 kg"));
    const QByteArray content = TestDataDir::readFile(TAppLogs::CraneLogFile(clock.now()));
    // One line per kind-1 write; the message follows a space after whatever comes first on the
    // line.
    QCOMPARE(content.count('\n'), 2);
    QVERIFY(content.contains(" hook load 1200 kg\n"));
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    TestAppLogs tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_applogs.moc"
