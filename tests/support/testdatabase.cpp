#include "support/testdatabase.h"

#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace {
int g_serial = 0;

QString cacheDir()
{
    QDir bin(TestPaths::binDir());
    const QString dir = QDir::cleanPath(bin.filePath(QStringLiteral("../testdb")));
    if (QDir().mkpath(dir) && QFileInfo(dir).isWritable())
        return dir;
    const QString tmp = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvalo-testdb"));
    QDir().mkpath(tmp);
    return tmp;
}
} // namespace

QString TestDatabase::templatePath(const QString &charset, const QString &extraSql, QString *error)
{
    const QString sqlDir = QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database"));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData("async writes\n");
    hash.addData(charset.toUtf8());
    hash.addData(extraSql.toUtf8());
    for (const QString &file : TDatabaseBuilder::ScriptFiles(sqlDir)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read %1").arg(file);
            return QString();
        }
        hash.addData(QFileInfo(file).fileName().toUtf8());
        hash.addData(f.readAll());
    }
    const QString key = QString::fromLatin1(hash.result().toHex().left(16));
    const QString dir = cacheDir();
    const QString path = QDir(dir).filePath(QStringLiteral("schema-%1-%2.fdb").arg(charset, key));
    if (QFileInfo::exists(path))
        return path;

    // One test builds it; the others of a parallel run wait for it.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000)) {
        if (error)
            *error = QStringLiteral("Timed out waiting for %1").arg(path);
        return QString();
    }
    if (QFileInfo::exists(path))
        return path;
    QString buildError;
    const QString partial = path + QStringLiteral(".build");
    QFile::remove(partial);
    if (!TDatabaseBuilder::Create(partial, sqlDir, &buildError, charset, extraSql)) {
        if (error)
            *error = buildError;
        return QString();
    }
    // Test copies need no forced writes: each commit would wait for the disk.
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    gfix.setProcessEnvironment(env);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), partial});
    gfix.waitForFinished(60000);
    if (!QFile::rename(partial, path)) {
        if (error)
            *error = QStringLiteral("Cannot move %1 into place").arg(partial);
        QFile::remove(partial);
        return QString();
    }
    // Files of earlier script versions are of no further use.
    const QStringList old = QDir(dir).entryList({QStringLiteral("schema-%1-*.fdb").arg(charset)}, QDir::Files);
    if (extraSql.isEmpty()) {
        for (const QString &name : old) {
            const QString p = QDir(dir).filePath(name);
            if (p != path && QFileInfo(p).lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
                QFile::remove(p);
        }
    }
    return path;
}

TestDatabase::TestDatabase(const QString &charset, const QString &extraSql)
    : m_dataDir(std::make_unique<TestDataDir>())
{
    if (!m_dataDir->isValid()) {
        m_error = QStringLiteral("No temporary data folder");
        return;
    }
    const QString source = templatePath(charset, extraSql, &m_error);
    if (source.isEmpty())
        return;
    m_path = TConnectionFb::LocalDatabasePath();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!QFile::copy(source, m_path)) {
        m_error = QStringLiteral("Cannot copy %1 to %2").arg(source, m_path);
        return;
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TestDatabase::~TestDatabase()
{
    TConnectionFb::ReleaseInstance();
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
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}
