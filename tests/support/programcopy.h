#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// This test program run once more, as a copy in a folder of its own: the copy finds
// beside itself only what a test puts there (the program's own modules are looked for
// beside the executable), runs in a changed environment, and tells what it saw on its
// standard output, read back here line by line. A marker variable set for the copy tells
// the test function which side it is on:
//
//   if (ProgramCopy::isCopy(kMarker)) { ...std::printf("message: %s\n", ...); return; }
//   ProgramCopy copy(kMarker);
//   QVERIFY2(copy.run({"someFunction:" + tag}), copy.shown().constData());
//   QCOMPARE(copy.linesAfter("message: "), ...);
//
// or, where the copy checks for itself:
//
//   if (!ProgramCopy::isCopy(kMarker)) {
//       ProgramCopy copy(kMarker);
//       QVERIFY2(copy.runTestFunction(QTest::currentTestFunction()), copy.shown().constData());
//       return;
//   }
class ProgramCopy
{
public:
    explicit ProgramCopy(const char *marker);
    ProgramCopy(const ProgramCopy &) = delete;
    ProgramCopy &operator=(const ProgramCopy &) = delete;

    // Whether this process is a copy made with that marker.
    static bool isCopy(const char *marker);

    // The copy's folder, and a file in it.
    QString dir() const { return m_dir.path(); }
    QString filePath(const QString &name) const;

    // Sets a variable of the copy's environment (the rest is this process's).
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }
    // The copy runs without the privileges that let root pass over a file's mode, so that a
    // test run by root sees a folder refused as any other user does; for another user
    // nothing changes.
    void withoutModeOverride() { m_withoutModeOverride = true; }

    // Runs the copy with these arguments (a test function, with its row). True when it
    // ended by itself with exit code 0 within timeoutMs; otherwise shown() says what it
    // printed and how it ended, or why there is no copy.
    bool run(const QStringList &arguments, int timeoutMs = 120000);

    // Its standard output, and everything it printed (for failure messages).
    QByteArray standardOutput() const { return m_output; }
    QByteArray shown() const { return m_output + m_errors + m_end; }
    // The rest of each line of its standard output that starts with prefix, in order.
    QStringList linesAfter(const QByteArray &prefix) const;
    // Runs one test function of this program in the copy: true when the copy ended well
    // and its test log reports that function passed.
    bool runTestFunction(const char *testFunction, int timeoutMs = 120000);

private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_errorString;
    QProcessEnvironment m_environment;
    bool m_withoutModeOverride = false;
    QByteArray m_output;
    QByteArray m_errors;
    QByteArray m_end;
};
