/*
 * Builds and upgrades Firebird database files by feeding the folder's *.sql scripts to isql-fb in
 * a child process and recording each script's name in SCHEMA_VERSION through embedded QIBASE
 * connections. Create makes an empty file under a hidden name beside the target, runs every script
 * on it and links it into place only if the target still does not exist. Upgrade locks the
 * original, works on a copy checked with ReadState, and renames the copy over the original. Every
 * connection to a file is closed before isql-fb opens that file.
 */
#include "core/uDatabaseBuilder.h"
#include "core/uHelpFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // link fails with EEXIST when dst exists, and errno stays as link left it because nothing runs
    // before the return; Create reads it right after. The result rests on link alone, and the
    // unlink only drops the temporary name.
    if (::link(s.constData(), d.constData()) != 0)
        return false;
    ::unlink(s.constData());
    return true;
}

// Numbers the connections DirectFile registers, so two instances, even on the same file, never
// share a name in Qt's connection registry.
int g_connectionSerial = 0;

// An embedded connection of its own to a file being built; removed when it goes.
class DirectFile
{
public:
    // Registers a QIBASE connection under a new name and opens it as SYSDBA. An open failure is
    // left for the caller to find through db().isOpen() and lastError().
    explicit DirectFile(const QString &path)
        : m_name(QStringLiteral("TarvaloSchema%1").arg(++g_connectionSerial))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.open();
    }
    // The inner block lets the local QSqlDatabase copy go before removeDatabase, which needs every
    // handle of the connection gone. A caller keeping a db() copy must declare it after the
    // DirectFile so that it is destroyed first, as applyMissing does.
    ~DirectFile()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    DirectFile(const DirectFile &) = delete;
    DirectFile &operator=(const DirectFile &) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

QString sqlErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Runs isql-fb on a script file, on the database given (empty: the script connects or
// creates one itself). False with the tool's output in error.
bool runIsql(const QByteArray &script, const QString &database, QString *error)
{
    const QString isql = TDatabaseBuilder::IsqlPath();
    if (isql.isEmpty()) {
        setError(error, QStringLiteral("isql-fb was not found (package firebird3.0-utils)."));
        return false;
    }
    QTemporaryFile scriptFile(QDir::tempPath() + QStringLiteral("/tarvalo-schema-XXXXXX.sql"));
    // The script is flushed while the file stays open, so isql-fb reads all of it. QTemporaryFile
    // deletes the file when it goes out of scope on return.
    if (!scriptFile.open() || scriptFile.write(script) != script.size() || !scriptFile.flush()) {
        setError(error, QStringLiteral("Cannot write a temporary script: %1").arg(scriptFile.errorString()));
        return false;
    }
    QProcess process;
    // The child runs as SYSDBA with any ISC_PASSWORD from the caller's environment removed, the
    // same user DirectFile connects as. Merged channels put the tool's errors and normal output
    // into one text.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                     QStringLiteral("-i"), scriptFile.fileName()};
    if (!database.isEmpty())
        args << database;
    THelpFunctions::KeepOpenFilesFromChildren();
    process.start(isql, args);
    // The tool gets up to 10 s to start and 300 s to finish; a run still going after that is
    // killed. A timeout, a crash or a non-zero exit code all fail, with the tool's output as the
    // error, or QProcess's own message when there is no output.
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(300000);
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (!finished)
            process.kill();
        setError(error, output.isEmpty() ? process.errorString() : output);
        return false;
    }
    return true;
}

// Single quotes are doubled for the SQL string literal, so /tmp/o'x.sql gives input
// '/tmp/o''x.sql'; followed by a newline.
QByteArray inputLine(const QString &file)
{
    QString name = QFileInfo(file).absoluteFilePath();
    name.replace(QLatin1Char('\''), QStringLiteral("''"));
    return "input '" + name.toUtf8() + "';\n";
}

// Applies the scripts a database file lacks and records them, on a file nobody else
// has open. On failure the file is half-built and must be thrown away.
bool applyMissing(const QString &file, const QString &sqlDir, const TDatabaseBuilder::SchemaState &state,
                  const QString &extraSql, QString *error)
{
    {
        // This first connection is scoped so that it is closed before isql-fb opens the same file
        // below.
        DirectFile direct(file);
        QSqlDatabase db = direct.db();
        if (!db.isOpen()) {
            setError(error, QStringLiteral("Cannot open %1: %2").arg(file, sqlErrorText(db.lastError())));
            return false;
        }
        QSqlQuery q(db);
        if (state.Unversioned || state.State == TDatabaseBuilder::SchemaState::Empty) {
            if (!q.exec(QStringLiteral("create table SCHEMA_VERSION (SCRIPT varchar(63) not null primary key, "
                                       "APPLIED_AT timestamp default current_timestamp)"))) {
                setError(error, QStringLiteral("Cannot add the schema version: %1").arg(sqlErrorText(q.lastError())));
                return false;
            }
        }
        // An unversioned database gets the names it is taken to hold (state.Applied) recorded in
        // one transaction, so a failure records none of them.
        if (state.Unversioned) {
            if (!db.transaction()) {
                setError(error, sqlErrorText(db.lastError()));
                return false;
            }
            for (const QString &name : state.Applied) {
                q.prepare(QStringLiteral("insert into SCHEMA_VERSION (SCRIPT) values (:S)"));
                q.bindValue(QStringLiteral(":S"), name);
                if (!q.exec()) {
                    setError(error, QStringLiteral("Cannot record %1: %2").arg(name, sqlErrorText(q.lastError())));
                    db.rollback();
                    return false;
                }
            }
            if (!db.commit()) {
                setError(error, sqlErrorText(db.lastError()));
                return false;
            }
        }
    }

    // All missing scripts go into one isql-fb run in folder order, and extraSql follows them with
    // a commit of its own. With nothing missing and no extraSql, isql-fb is not started.
    QByteArray script = "set sql dialect 3;\n";
    // Each file is read by isql itself, so that an error names the file it stands in.
    for (const QString &name : state.Missing) {
        const QString path = QDir(sqlDir).filePath(name);
        // Every script is checked for readability before isql-fb starts, so an unreadable file
        // fails before any script has run.
        if (!QFileInfo(path).isReadable()) {
            setError(error, QStringLiteral("Cannot read %1").arg(path));
            return false;
        }
        script += inputLine(path);
    }
    if (!extraSql.isEmpty())
        script += extraSql.toUtf8() + "\ncommit;\n";
    if (!state.Missing.isEmpty() || !extraSql.isEmpty()) {
        QString output;
        if (!runIsql(script, file, &output)) {
            setError(error, output);
            return false;
        }
    }

    // The scripts are recorded only after isql-fb succeeded, through a new connection, and all the
    // names go in one transaction.
    DirectFile direct(file);
    QSqlDatabase db = direct.db();
    if (!db.isOpen() || !db.transaction()) {
        setError(error, QStringLiteral("Cannot reopen %1: %2").arg(file, sqlErrorText(db.lastError())));
        return false;
    }
    QSqlQuery q(db);
    for (const QString &name : state.Missing) {
        q.prepare(QStringLiteral("insert into SCHEMA_VERSION (SCRIPT) values (:S)"));
        q.bindValue(QStringLiteral(":S"), name);
        if (!q.exec()) {
            setError(error, QStringLiteral("Cannot record %1: %2").arg(name, sqlErrorText(q.lastError())));
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        setError(error, sqlErrorText(db.lastError()));
        return false;
    }
    return true;
}

// Target /data/main.fdb, what "partial" and process id 1234 give /data/.main.fdb.1234.partial.
// Staying in the target's folder keeps the later link or rename on one file system.
QString hiddenPartial(const QFileInfo &target, const QString &what)
{
    return target.absolutePath() + QStringLiteral("/.") + target.fileName()
           + QStringLiteral(".%1.%2").arg(QCoreApplication::applicationPid()).arg(what);
}
} // namespace

// Sorting by UTF-8 bytes makes the order the same on every system: 010_a.sql comes before
// 100_a.sql, and uppercase comes before lowercase. Full paths are returned.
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


QStringList TDatabaseBuilder::UnversionedScripts()
{
    return {QStringLiteral("000_domains.sql"),      QStringLiteral("010_counter.sql"),
            QStringLiteral("100_dictionaries.sql"), QStringLiteral("110_users.sql"),
            QStringLiteral("120_access.sql"),       QStringLiteral("200_scales.sql")};
}

// 120_access.sql matches, while 12_access.sql and 120_Access.sql do not.
bool TDatabaseBuilder::IsScriptName(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^[0-9]{3}_[a-z0-9_]+\\.sql$"));
    return name.match(fileName).hasMatch();
}

// Fills Applied from SCHEMA_VERSION, or from UnversionedScripts for an older database that has the
// program's tables, then compares it with the folder's file names. Any Unknown name makes the
// state Newer, even when scripts are also missing. For example, folder 000, 010, 300 against
// recorded 000, 010, 250 gives Missing 300, Unknown 250 and Newer.
TDatabaseBuilder::SchemaState TDatabaseBuilder::ReadState(QSqlDatabase db, const QString &sqlDir)
{
    SchemaState state;
    if (!db.isOpen()) {
        state.Error = QStringLiteral("The database is not open.");
        return state;
    }
    QStringList folder;
    for (const QString &file : ScriptFiles(sqlDir))
        folder << QFileInfo(file).fileName();

    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Reuses q, so each call replaces the previous result. ok is false only when the query itself
    // failed, which callers tell apart from a relation that is absent.
    auto relationExists = [&](const QString &name, bool *ok) {
        q.prepare(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :N"));
        q.bindValue(QStringLiteral(":N"), name);
        *ok = q.exec() && q.next();
        return *ok && q.value(0).toInt() > 0;
    };
    bool ok = false;
    const bool versioned = relationExists(QStringLiteral("SCHEMA_VERSION"), &ok);
    if (!ok) {
        state.Error = sqlErrorText(q.lastError());
        return state;
    }
    if (versioned) {
        if (!q.exec(QStringLiteral("select trim(SCRIPT) from SCHEMA_VERSION"))) {
            state.Error = sqlErrorText(q.lastError());
            return state;
        }
        while (q.next())
            state.Applied << q.value(0).toString();
    } else {
        // Counts tables that are not system tables. A database with none is Empty, with every
        // folder script missing and Applied left empty.
        if (!q.exec(QStringLiteral("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"))
            || !q.next()) {
            state.Error = sqlErrorText(q.lastError());
            return state;
        }
        const int tables = q.value(0).toInt();
        if (tables == 0) {
            state.State = SchemaState::Empty;
            state.Missing = folder;
            return state;
        }
        // Both DICTIONARY and USERS must exist, and when the first is absent the second is not
        // queried. A failed query makes the state Unreadable, with the driver's message instead of
        // the foreign-tables text.
        if (!relationExists(QStringLiteral("DICTIONARY"), &ok) || !relationExists(QStringLiteral("USERS"), &ok)) {
            state.State = SchemaState::Foreign;
            state.Error = ok ? QStringLiteral("The database holds tables, but not those of Tarvalo.")
                             : sqlErrorText(q.lastError());
            if (!ok)
                state.State = SchemaState::Unreadable;
            return state;
        }
        state.Unversioned = true;
        state.Applied = UnversionedScripts();
    }
    q.finish();
    // Sorted like ScriptFiles, so Applied and the folder list share one order.
    std::sort(state.Applied.begin(), state.Applied.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString &name : folder) {
        if (!state.Applied.contains(name))
            state.Missing << name;
    }
    for (const QString &name : state.Applied) {
        if (!folder.contains(name))
            state.Unknown << name;
    }
    if (!state.Unknown.isEmpty()) {
        state.State = SchemaState::Newer;
        state.Error = QStringLiteral("The database was made by a newer version of Tarvalo (it has %1); "
                                     "use that version or a later one.")
                          .arg(state.Unknown.join(QStringLiteral(", ")));
    } else {
        state.State = state.Missing.isEmpty() ? SchemaState::Current : SchemaState::Older;
    }
    return state;
}

bool TDatabaseBuilder::CreateEmpty(const QString &path, const QString &charset, bool forcedWrites, QString *error)
{
    setError(error, QString());
    // The character set name is pasted into the SQL unquoted, so only letters, digits and
    // underscores pass.
    static const QRegularExpression charsetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!charsetName.match(charset).hasMatch()) {
        setError(error, QStringLiteral("Bad character set name: %1").arg(charset));
        return false;
    }
    if (QFileInfo::exists(path)) {
        setError(error, QStringLiteral("%1 exists; it is left as it is.").arg(path));
        return false;
    }
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QByteArray create = "set sql dialect 3;\ncreate database '" + quoted.toUtf8()
                              + "' user 'SYSDBA' page_size 8192 default character set " + charset.toLatin1() + ";\n";
    QString output;
    // isql-fb gets no database argument because the script's create database makes the file
    // itself. After a failed run, whatever file it may have started is removed. A run that
    // succeeds but leaves no file is also a failure.
    if (!runIsql(create, QString(), &output)) {
        QFile::remove(path);
        setError(error, output);
        return false;
    }
    if (!QFile::exists(path)) {
        setError(error, QStringLiteral("isql-fb ended without creating the database: %1").arg(output));
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A new database has forced writes on; only a file that needs no safety against a
    // lost power (a test copy) goes without them.
    if (!forcedWrites) {
        // gfix is looked for beside isql-fb first, then on the PATH. A missing gfix or any failure
        // of it removes the new file, so the caller never gets a file with forced writes still on.
        const QString beside = QFileInfo(IsqlPath()).dir().filePath(QStringLiteral("gfix"));
        const QString gfixPath =
            QFileInfo(beside).isExecutable() ? beside : QStandardPaths::findExecutable(QStringLiteral("gfix"));
        QProcess gfix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.remove(QStringLiteral("ISC_PASSWORD"));
        gfix.setProcessEnvironment(env);
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        if (!gfixPath.isEmpty())
            gfix.start(gfixPath, {QStringLiteral("-write"), QStringLiteral("async"), path});
        if (gfixPath.isEmpty() || !gfix.waitForStarted(10000) || !gfix.waitForFinished(60000)
            || gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0) {
            const QString gfixOutput = QString::fromUtf8(gfix.readAll()).trimmed();
            QFile::remove(path);
            setError(error, QStringLiteral("Turning forced writes off failed: %1")
                                .arg(gfixPath.isEmpty() ? QStringLiteral("gfix was not found.")
                                                        : gfixOutput.isEmpty() ? gfix.errorString() : gfixOutput));
            return false;
        }
    }
    return true;
}

// Checks whatever fails cheaply (existing target, character set, scripts, isql-fb) before making a
// folder or a file. The state handed to applyMissing is built here as Empty with every script
// missing, so the fresh file needs no ReadState.
bool TDatabaseBuilder::Create(const QString &path, const QString &sqlDir, QString *error, const QString &charset,
                              const QString &extraSql, bool forcedWrites)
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
    if (IsqlPath().isEmpty()) {
        setError(error, QStringLiteral("isql-fb was not found (package firebird3.0-utils)."));
        return false;
    }
    if (!QDir().mkpath(target.absolutePath())) {
        setError(error, QStringLiteral("Cannot create the folder %1.").arg(target.absolutePath()));
        return false;
    }

    // Built under a name of its own beside the target, then moved into place.
    const QString partial = hiddenPartial(target, QStringLiteral("partial"));
    // A partial file left by an earlier run with the same process id is removed first, since
    // CreateEmpty refuses an existing path.
    QFile::remove(partial);
    QString output;
    if (!CreateEmpty(partial, charset, forcedWrites, &output)) {
        setError(error, QStringLiteral("Creating the database failed: %1").arg(output));
        return false;
    }
    SchemaState state;
    state.State = SchemaState::Empty;
    for (const QString &file : scripts)
        state.Missing << QFileInfo(file).fileName();
    if (!applyMissing(partial, sqlDir, state, extraSql, &output)) {
        QFile::remove(partial);
        setError(error, QStringLiteral("Creating the database failed: %1").arg(output));
        return false;
    }
    // Linking instead of renaming means that a file which appeared at path during the build is
    // never replaced. EEXIST gets its own message, and the partial file is removed in either case.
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

// The steps run in order: lock the original, copy it, read the copy's state, apply what is missing
// to the copy, then rename the copy over the original while the lock is still held. A file that is
// already current and versioned is never replaced, and applied stays empty.
bool TDatabaseBuilder::Upgrade(const QString &path, const QString &sqlDir, QString *error, QStringList *applied)
{
    setError(error, QString());
    if (applied)
        applied->clear();
    const QFileInfo target(path);
    if (!target.isFile()) {
        setError(error, QStringLiteral("%1 does not exist.").arg(path));
        return false;
    }
    if (ScriptFiles(sqlDir).isEmpty()) {
        setError(error, QStringLiteral("No database scripts in %1.").arg(sqlDir));
        return false;
    }
    const QByteArray encoded = QFile::encodeName(target.absoluteFilePath());
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of the isql-fb child started
    // below.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    // The engine takes the same lock on a database it opens: held here, no program can
    // open the file halfway, and one that has it open now is noticed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        setError(error, QStringLiteral("%1 is in use by another program; close Tarvalo and every other program "
                                       "using the database, then try again.")
                            .arg(path));
        return false;
    }
    struct stat original {};
    ::fstat(fd, &original);

    const QString work = hiddenPartial(target, QStringLiteral("upgrade"));
    QFile::remove(work);
    bool ok = false;
    QString why;
    SchemaState state;
    if (!QFile::copy(target.absoluteFilePath(), work)) {
        why = QStringLiteral("Cannot copy %1 for the upgrade (is the disk full?).").arg(path);
    } else {
        // Only the owner can read and write the copy while it is worked on; the original's mode is
        // put back before the rename.
        QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            DirectFile direct(work);
            if (!direct.db().isOpen())
                state.Error = QStringLiteral("Cannot open %1 as a database: %2")
                                  .arg(path, sqlErrorText(direct.db().lastError()));
            else
                state = ReadState(direct.db(), sqlDir);
        }
        switch (state.State) {
        // A current database made before versions were recorded still gets SCHEMA_VERSION and its
        // rows. Missing is empty then, so isql-fb is not run.
        case SchemaState::Current:
            ok = !state.Unversioned || applyMissing(work, sqlDir, state, QString(), &why);
            break;
        case SchemaState::Empty:
        case SchemaState::Older:
            ok = applyMissing(work, sqlDir, state, QString(), &why);
            if (!ok)
                why = QStringLiteral("Upgrading %1 failed; the database is left as it was: %2").arg(path, why);
            break;
        // Unreadable, Newer and Foreign refuse the upgrade with the state's own error text.
        default:
            why = state.Error;
            break;
        }
    }
    // The copy replaces the original only when it was changed. The mode bits under 07777
    // (permissions plus setuid, setgid and sticky) are copied back. The owner is copied only when
    // running as root, since other users cannot give a file away.
    if (ok && (state.Unversioned || !state.Missing.isEmpty())) {
        ::chmod(QFile::encodeName(work).constData(), original.st_mode & 07777);
        if (::geteuid() == 0)
            (void)::chown(QFile::encodeName(work).constData(), original.st_uid, original.st_gid);
        // rename puts the copy over the original path atomically, so other programs see either the
        // old or the upgraded database.
        if (::rename(QFile::encodeName(work).constData(), encoded.constData()) != 0) {
            why = QStringLiteral("Cannot put the upgraded database in place of %1: %2")
                      .arg(path, QString::fromLocal8Bit(strerror(errno)));
            ok = false;
        } else if (applied) {
            *applied = state.Missing;
        }
    }
    // After a successful rename the work name no longer exists, so this removal does nothing.
    // Closing the descriptor releases the lock.
    QFile::remove(work);
    ::close(fd);
    if (!ok)
        setError(error, why);
    return ok;
}
