/*
 * Prepares Firebird database files for tests and gives each test a copy of its own. Template files
 * are built once and cached under a name made of a stem and a hash of the recipe, the builder's
 * sources and the input scripts, so a change to any of them yields a new file; a lock file lets
 * one process of a parallel run build while the others wait. templatePath builds the schema,
 * optionally with extra SQL on top, and superuserTemplatePath adds the administrator's password on
 * that. The constructor copies the chosen template to the station's local database path, and
 * direct, exec and scalar reach that copy through a named QIBASE connection of their own.
 */
#include "support/testdatabase.h"

#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uPasswordHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {
// Makes each connection name unique within the process, for build connections and direct ones
// alike.
int g_serial = 0;

QString cacheDir()
{
    // Prefers a testdb folder beside the build's bin folder, which lasts from run to run; when
    // that cannot be made or written, a fixed folder in the system temp dir is used.
    QDir bin(TestPaths::binDir());
    const QString dir = QDir::cleanPath(bin.filePath(QStringLiteral("../testdb")));
    if (QDir().mkpath(dir) && QFileInfo(dir).isWritable())
        return dir;
    const QString tmp = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvalo-testdb"));
    QDir().mkpath(tmp);
    return tmp;
}
} // namespace

QStringList TestDatabase::builderSources()
{
    const QDir source(TestPaths::sourceDir());
    return {source.filePath(QStringLiteral("src/core/uDatabaseBuilder.cpp")),
            source.filePath(QStringLiteral("src/core/uDatabaseBuilder.h")),
            source.filePath(QStringLiteral("tests/support/testdatabase.cpp"))};
}

QString TestDatabase::cachedFile(const QString &stem, const QByteArray &recipe, const QStringList &inputs,
                                 const Build &build, QString *error)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The fixed leading text is part of every key, so changing it makes all cached files stale at
    // once.
    hash.addData("async writes\n");
    hash.addData(recipe);
    // The file is what the builder's code and this fixture make of the inputs: a change
    // to either must not be served the file the old code made.
    for (const QString &file : builderSources() + inputs) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read %1").arg(file);
            return QString();
        }
        // The file name is hashed together with the content, so renaming a script also changes the
        // key.
        hash.addData(QFileInfo(file).fileName().toUtf8());
        hash.addData(f.readAll());
    }
    // The first 16 hex digits of the SHA-1 name the file, e.g. stem "schema-UTF8" gives
    // "schema-UTF8-" followed by 16 hex digits and ".fdb"; the cleanup pattern below relies on
    // that length.
    const QString key = QString::fromLatin1(hash.result().toHex().left(16));
    const QString dir = cacheDir();
    const QString path = QDir(dir).filePath(QStringLiteral("%1-%2.fdb").arg(stem, key));
    // A file under this name is complete, because it only ever arrives by the rename below.
    if (QFileInfo::exists(path))
        return path;

    // One test builds it; the others of a parallel run wait for it.
    QLockFile lock(path + QStringLiteral(".lock"));
    // With a stale time of 0 the lock is never treated as stale, so a slow build is not taken
    // over; waiting is bounded by the five-minute tryLock instead.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000)) {
        if (error)
            *error = QStringLiteral("Timed out waiting for %1").arg(path);
        return QString();
    }
    // Checked again under the lock, since another process may have built the file while this one
    // waited.
    if (QFileInfo::exists(path))
        return path;
    QString buildError;
    // The file is built under a .build name and renamed only on success, so a failed build never
    // leaves a partial file under the final name.
    const QString partial = path + QStringLiteral(".build");
    QFile::remove(partial);
    if (!build(partial, &buildError)) {
        if (error)
            *error = buildError;
        QFile::remove(partial);
        return QString();
    }
    if (!QFile::rename(partial, path)) {
        if (error)
            *error = QStringLiteral("Cannot move %1 into place").arg(partial);
        QFile::remove(partial);
        return QString();
    }
    // Files of earlier versions of the inputs are of no further use.
    const QString pattern = stem + QStringLiteral("-????????????????.fdb");
    for (const QString &name : QDir(dir).entryList({pattern}, QDir::Files)) {
        const QString p = QDir(dir).filePath(name);
        // Only other files of this stem last modified more than an hour ago are removed; newer
        // ones are kept.
        if (p != path && QFileInfo(p).lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
            QFile::remove(p);
    }
    return path;
}

bool TestDatabase::runIsql(const QString &database, const QByteArray &script, QString *error)
{
    // isql reads the script from a file given with -i; the flush puts the content on disk before
    // isql starts.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tarvalo-test-XXXXXX.sql"));
    if (!file.open() || file.write(script) != script.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write a temporary script: %1").arg(file.errorString());
        return false;
    }
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(env);
    // Output and errors are merged, so a failure message holds everything isql printed.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-q"),   QStringLiteral("-b"), QStringLiteral("-ch"),
                     QStringLiteral("UTF8"), QStringLiteral("-i"), file.fileName()};
    // With no database given, isql gets only the script.
    if (!database.isEmpty())
        args << database;
    isql.start(TDatabaseBuilder::IsqlPath(), args);
    // Success needs both an end within two minutes and exit code 0; a timeout counts as a failure.
    const bool ok = isql.waitForFinished(120000) && isql.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromUtf8(isql.readAll());
    return ok;
}

bool TestDatabase::createEmpty(const QString &path, const QString &charset, QString *error)
{
    return TDatabaseBuilder::CreateEmpty(path, charset, false, error);
}

namespace {
// A new database of the scripts, made by the builder as it makes a station's.
bool applyScripts(const QString &path, const QString &charset, const QString &sqlDir, QString *error)
{
    return TDatabaseBuilder::Create(path, sqlDir, error, charset, QString(), false);
}

QString sqlDir()
{
    return QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database"));
}
} // namespace

QString TestDatabase::templatePath(const QString &charset, const QString &extraSql, QString *error)
{
    const QStringList scripts = TDatabaseBuilder::ScriptFiles(sqlDir());
    // For the plain schema the recipe is the charset name alone.
    if (extraSql.isEmpty()) {
        return cachedFile(
            QStringLiteral("schema-") + charset, charset.toUtf8(), scripts,
            [&charset](const QString &path, QString *buildError) {
                return applyScripts(path, charset, sqlDir(), buildError);
            },
            error);
    }
    // Each extra SQL is a database of its own: the plain one with the extra SQL run on it.
    const QString plain = templatePath(charset, QString(), error);
    if (plain.isEmpty())
        return QString();
    const QString stem =
        QStringLiteral("schema-%1-x%2")
            .arg(charset, QString::fromLatin1(
                              QCryptographicHash::hash(extraSql.toUtf8(), QCryptographicHash::Sha1).toHex().left(8)));
    return cachedFile(
        stem, charset.toUtf8() + '\n' + extraSql.toUtf8(), scripts,
        [&](const QString &path, QString *buildError) {
            if (!QFile::copy(plain, path)) {
                *buildError = QStringLiteral("Cannot copy %1").arg(plain);
                return false;
            }
            // The dialect is set before the extra SQL and a commit follows it, so its changes stay
            // in the file.
            return runIsql(path, "set sql dialect 3;\n" + extraSql.toUtf8() + "\ncommit;\n", buildError);
        },
        error);
}

QString TestDatabase::olderSchemaPath(const QString &firstMissing, QString *error)
{
    QStringList older;
    for (const QString &file : TDatabaseBuilder::ScriptFiles(sqlDir())) {
        // Names are compared as strings: e.g. firstMissing "0120.sql" keeps "0100.sql" and
        // "0119.sql" but leaves out "0120.sql" and every later name.
        if (QFileInfo(file).fileName() < firstMissing)
            older << file;
    }
    return cachedFile(
        QStringLiteral("schema-before-") + firstMissing, firstMissing.toUtf8(), older,
        [&older](const QString &path, QString *buildError) {
            // The builder reads a folder, so the older scripts are copied into a temporary folder
            // that is removed when this lambda returns.
            QTemporaryDir folder;
            if (!folder.isValid()) {
                *buildError = QStringLiteral("Cannot make a folder for the scripts: %1").arg(folder.errorString());
                return false;
            }
            for (const QString &file : older) {
                if (!QFile::copy(file, QDir(folder.path()).filePath(QFileInfo(file).fileName()))) {
                    *buildError = QStringLiteral("Cannot copy %1").arg(file);
                    return false;
                }
            }
            return applyScripts(path, QStringLiteral("UTF8"), folder.path(), buildError);
        },
        error);
}

namespace {
// The built-in administrator's password stored on a database file through the procedure
// the station's setup calls, as a record at the work factor in force.
bool storeSuperuserPassword(const QString &path, const QString &password, QString *error)
{
    // The QSqlDatabase handle lives only inside the inner braces, so no copy of it is left when
    // removeDatabase runs below.
    const QString name = QStringLiteral("TestDatabaseBuild%1").arg(++g_serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (db.open() && db.transaction()) {
            QSqlQuery q(db);
            ok = q.prepare(QStringLiteral("execute procedure USER_PASSWORD_UPDATE(:ID, :PASSW, :ID_USER)"));
            q.bindValue(QStringLiteral(":ID"), 1);
            q.bindValue(QStringLiteral(":PASSW"), TPasswordHash::CreateRecord(password));
            q.bindValue(QStringLiteral(":ID_USER"), 1);
            // The call counts as stored only when the procedure returns a row whose first value is
            // 2.
            ok = ok && q.exec() && q.next() && q.value(0).toInt() == 2;
            *error = ok ? QString()
                        : QStringLiteral("The administrator's password was not stored: %1").arg(q.lastError().text());
            // The query's result is released before the commit.
            q.finish();
            ok = ok && db.commit();
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

QString TestDatabase::superuserTemplatePath(const QString &charset, const QString &extraSql, const QString &password,
                                            QString *error)
{
    const QString plain = templatePath(charset, extraSql, error);
    if (plain.isEmpty())
        return QString();
    // The password and the work factor are part of the recipe, so a change to either builds a new
    // record; the recipe's hash also names the stem.
    const QByteArray recipe = charset.toUtf8() + '\n' + extraSql.toUtf8() + '\n' + password.toUtf8() + '\n'
                              + QByteArray::number(TPasswordHash::WorkFactor());
    const QString stem =
        QStringLiteral("admin-%1-%2")
            .arg(charset,
                 QString::fromLatin1(QCryptographicHash::hash(recipe, QCryptographicHash::Sha1).toHex().left(8)));
    // The record is what the password code makes: a change to it must not be served the old one.
    const QStringList inputs = TDatabaseBuilder::ScriptFiles(sqlDir())
                               << QDir(TestPaths::sourceDir()).filePath(QStringLiteral("src/core/uPasswordHash.cpp"));
    return cachedFile(
        stem, recipe, inputs,
        [&](const QString &path, QString *buildError) {
            if (!QFile::copy(plain, path)) {
                *buildError = QStringLiteral("Cannot copy %1").arg(plain);
                return false;
            }
            return storeSuperuserPassword(path, password, buildError);
        },
        error);
}

bool TestDatabase::copyFile(const QString &source, const QString &target, QString *error)
{
    // The target's folder is made first; the copy then gets owner read and write, so the test's
    // database is writable whatever mode the cached template has.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target)) {
        if (error)
            *error = QStringLiteral("Cannot copy %1 to %2").arg(source, target);
        return false;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

TestDatabase::TestDatabase(const QString &charset, const QString &extraSql, const QString &superuserPassword)
    : m_dataDir(std::make_unique<TestDataDir>())
{
    // On any failure m_error holds the reason and the constructor stops there.
    if (!m_dataDir->isValid()) {
        m_error = QStringLiteral("No temporary data folder");
        return;
    }
    const QString source = superuserPassword.isEmpty()
                               ? templatePath(charset, extraSql, &m_error)
                               : superuserTemplatePath(charset, extraSql, superuserPassword, &m_error);
    if (source.isEmpty())
        return;
    // The copy goes to the path where TConnectionFb looks for its local database.
    m_path = TConnectionFb::LocalDatabasePath();
    copyFile(source, m_path, &m_error);
}

TestDatabase::~TestDatabase()
{
    TConnectionFb::ReleaseInstance();
    // The inner scope drops the handle before removeDatabase, just as in storeSuperuserPassword.
    if (!m_directName.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_directName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_directName);
    }
}

bool TestDatabase::connectShared()
{
    if (!isValid())
        return false;
    return TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true);
}

QSqlDatabase TestDatabase::direct()
{
    // The connection is registered once per object and reopened on a later call when it is closed;
    // an open error is not reported here but shows in the query that follows.
    if (m_directName.isEmpty()) {
        m_directName = QStringLiteral("TestDatabaseDirect%1").arg(++g_serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_directName);
        db.setDatabaseName(m_path);
        db.setUserName(QStringLiteral("SYSDBA"));
    }
    QSqlDatabase db = QSqlDatabase::database(m_directName, false);
    if (!db.isOpen())
        db.open();
    return db;
}

bool TestDatabase::exec(const QString &sql, const TDbParams &params, QString *error)
{
    QSqlDatabase db = direct();
    QSqlQuery query(db);
    bool ok;
    // Without params the SQL runs as it stands; with params each name gets a leading colon, e.g.
    // the item ("ID", 5) binds ":ID" to the normalized value.
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const auto &item : params.items())
            query.bindValue(QLatin1Char(':') + item.first, TDbParams::normalized(item.second));
        ok = ok && query.exec();
    }
    if (!ok && error)
        *error = query.lastError().text();
    return ok;
}

QVariant TestDatabase::scalar(const QString &sql, const TDbParams &params)
{
    QSqlQuery query(direct());
    if (!query.prepare(sql))
        return QVariant();
    for (const auto &item : params.items())
        query.bindValue(QLatin1Char(':') + item.first, TDbParams::normalized(item.second));
    // A query that fails to prepare or run, or that returns no row, gives an invalid QVariant;
    // otherwise the first column of the first row is returned.
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}
