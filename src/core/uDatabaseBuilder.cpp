#include "core/uDatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Moves src to dst only when dst does not exist (link + unlink: atomic, never replaces).
bool renameNoReplace(const QString &src, const QString &dst)
{
    const QByteArray s = QFile::encodeName(src);
    const QByteArray d = QFile::encodeName(dst);
    if (::link(s.constData(), d.constData()) != 0)
        return false;
    ::unlink(s.constData());
    return true;
}
} // namespace

QStringList TDatabaseBuilder::ScriptFiles(const QString &sqlDir)
{
    QDir dir(sqlDir);
    QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // File-name order in bytes, whatever the locale.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QStringList files;
    for (const QString &n : names)
        files << dir.filePath(n);
    return files;
}

QString TDatabaseBuilder::ProgramSqlDir()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("database"));
}

QString TDatabaseBuilder::IsqlPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("isql-fb"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
}

bool TDatabaseBuilder::Create(const QString &path, const QString &sqlDir, QString *error, const QString &charset,
                              const QString &extraSql)
{
    setError(error, QString());
    const QFileInfo target(path);
    if (target.exists()) {
        setError(error, QStringLiteral("%1 exists; it is left as it is.").arg(path));
        return false;
    }
    static const QRegularExpression charsetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!charsetName.match(charset).hasMatch()) {
        setError(error, QStringLiteral("Bad character set name: %1").arg(charset));
        return false;
    }
    const QStringList scripts = ScriptFiles(sqlDir);
    if (scripts.isEmpty()) {
        setError(error, QStringLiteral("No database scripts in %1.").arg(sqlDir));
        return false;
    }
    const QString isql = IsqlPath();
    if (isql.isEmpty()) {
        setError(error, QStringLiteral("isql-fb was not found (package firebird3.0-utils)."));
        return false;
    }
    if (!QDir().mkpath(target.absolutePath())) {
        setError(error, QStringLiteral("Cannot create the folder %1.").arg(target.absolutePath()));
        return false;
    }

    // Built under a name of its own beside the target, then moved into place.
    const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName()
                            + QStringLiteral(".%1.partial").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);

    QByteArray script = "set sql dialect 3;\n";
    QString quoted = partial;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    script += "create database '" + quoted.toUtf8() + "' user 'SYSDBA' page_size 8192 default character set "
              + charset.toLatin1() + ";\n";
    // Each file is read by isql itself, so that an error names the file it stands in.
    for (const QString &file : scripts) {
        if (!QFileInfo(file).isReadable()) {
            setError(error, QStringLiteral("Cannot read %1").arg(file));
            return false;
        }
        QString name = QFileInfo(file).absoluteFilePath();
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        script += "input '" + name.toUtf8() + "';\n";
    }
    if (!extraSql.isEmpty())
        script += extraSql.toUtf8() + "\n";

    QTemporaryFile scriptFile(QDir::tempPath() + QStringLiteral("/tarvalo-schema-XXXXXX.sql"));
    if (!scriptFile.open() || scriptFile.write(script) != script.size() || !scriptFile.flush()) {
        setError(error, QStringLiteral("Cannot write a temporary script: %1").arg(scriptFile.errorString()));
        return false;
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                         QStringLiteral("-i"), scriptFile.fileName()});
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(300000);
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (!finished)
            process.kill();
        QFile::remove(partial);
        setError(error, QStringLiteral("Creating the database failed: %1")
                            .arg(output.isEmpty() ? process.errorString() : output));
        return false;
    }
    if (!QFile::exists(partial)) {
        setError(error, QStringLiteral("isql-fb ended without creating the database: %1").arg(output));
        return false;
    }
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!renameNoReplace(partial, path)) {
        const int err = errno;
        QFile::remove(partial);
        setError(error, err == EEXIST ? QStringLiteral("%1 appeared meanwhile; it is left as it is.").arg(path)
                                      : QStringLiteral("Cannot move the new database to %1: %2")
                                            .arg(path, QString::fromLocal8Bit(strerror(err))));
        return false;
    }
    return true;
}
