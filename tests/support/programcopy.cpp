/*
 * Runs the test program itself again as a child process, copied into a temporary folder, with a
 * marker variable set in its environment so that the copy can tell through isCopy that it is the
 * copy. The constructor copies the binary and stores any error. run() then starts the copy with
 * the given arguments, can drop some file capabilities, and stores its output and a note on how it
 * ended. runTestFunction runs one QTest function and also requires the log's PASS line for it.
 */
#include "support/programcopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <linux/capability.h>
#include <sys/prctl.h>

// The marker only has to be set: isCopy does not look at its value.
ProgramCopy::ProgramCopy(const char *marker) : m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    if (!m_dir.isValid()) {
        m_errorString = QStringLiteral("no temporary folder for the copy: ") + m_dir.errorString();
        return;
    }
    const QString original = QCoreApplication::applicationFilePath();
    m_program = filePath(QFileInfo(original).fileName());
    QFile file(original);
    if (!file.copy(m_program))
        m_errorString = QStringLiteral("cannot copy %1: %2").arg(original, file.errorString());
}

bool ProgramCopy::isCopy(const char *marker)
{
    return qEnvironmentVariableIsSet(marker);
}

QString ProgramCopy::filePath(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

bool ProgramCopy::run(const QStringList &arguments, int timeoutMs)
{
    // Output from an earlier run is cleared, and a failed copy in the constructor makes every run
    // fail with that message.
    m_output.clear();
    m_errors.clear();
    m_end.clear();
    if (!m_errorString.isEmpty()) {
        m_end = m_errorString.toUtf8();
        return false;
    }
    QProcess copy;
    copy.setProcessEnvironment(m_environment);
    if (m_withoutModeOverride) {
        // Dropped from the bounding set, they are not given back to root's program when it
        // starts; a user has none of them, and the calls fail harmlessly.
        copy.setChildProcessModifier([] {
            for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
        });
    }
    copy.start(m_program, arguments);
    if (!copy.waitForStarted()) {
        m_end = "\nThe copy did not start: " + copy.errorString().toUtf8();
        return false;
    }
    const bool finished = copy.waitForFinished(timeoutMs);
    if (!finished) {
        copy.kill();
        // A killed copy is given up to 5 s to end, so that its output can still be read.
        copy.waitForFinished(5000);
    }
    m_output = copy.readAllStandardOutput();
    m_errors = copy.readAllStandardError();
    // The time-out is checked before a crash and a crash before the exit code, so m_end names one
    // cause, and an empty m_end means the run succeeded.
    if (!finished)
        m_end = "\nThe copy did not end within " + QByteArray::number(timeoutMs) + " ms.";
    else if (copy.exitStatus() != QProcess::NormalExit)
        m_end = "\nThe copy crashed.";
    else if (copy.exitCode() != 0)
        m_end = "\nThe copy ended with exit code " + QByteArray::number(copy.exitCode()) + '.';
    return m_end.isEmpty();
}

QStringList ProgramCopy::linesAfter(const QByteArray &prefix) const
{
    QStringList lines;
    // Lines are split at '\n' only, so a '\r' before it stays at the end of the returned text.
    for (const QByteArray &line : m_output.split('\n'))
        if (line.startsWith(prefix))
            lines << QString::fromUtf8(line.mid(prefix.size()));
    return lines;
}

bool ProgramCopy::runTestFunction(const char *testFunction, int timeoutMs)
{
    if (!run({QString::fromLatin1(testFunction)}, timeoutMs))
        return false;
    // The copy's QTest log must contain a whole line such as "PASS   : SomeTest::foo()";
    // MultilineOption makes ^ and $ match at each line.
    const QRegularExpression passed(QStringLiteral("^PASS   : \\w+::%1\\(\\)$").arg(QLatin1String(testFunction)),
                                    QRegularExpression::MultilineOption);
    if (passed.match(QString::fromUtf8(m_output)).hasMatch())
        return true;
    m_end = "\nThe copy's log does not say that " + QByteArray(testFunction) + " passed.";
    return false;
}
