/*
 * Backs one test's data folder with a temporary directory and points TARVALO_DATA_DIR at it while
 * the object lives; the destructor puts back the earlier value, or unsets the variable if it had
 * none. Source and bin folders come from environment variables, with build-time defaults when
 * those are empty, and kept files go to a test-output folder beside the bin folder.
 */
#include "support/testdatadir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestDataDir::TestDataDir()
{
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // is what decides between restoring and unsetting.
    m_hadPrevious = qEnvironmentVariableIsSet("TARVALO_DATA_DIR");
    m_previous = qgetenv("TARVALO_DATA_DIR");
    // If the temporary folder could not be made, the variable keeps its earlier value.
    if (m_dir.isValid())
        qputenv("TARVALO_DATA_DIR", QFile::encodeName(m_dir.path()));
}

TestDataDir::~TestDataDir()
{
    if (m_hadPrevious)
        qputenv("TARVALO_DATA_DIR", m_previous);
    else
        qunsetenv("TARVALO_DATA_DIR");
}

QString TestDataDir::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TestDataDir::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

QString TestDataDir::writeFile(const QString &relativePath, const QByteArray &content) const
{
    const QString full = filePath(relativePath);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // If the open fails, nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return full;
}

QByteArray TestDataDir::readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

namespace TestPaths {
QString sourceDir()
{
    const QString env = qEnvironmentVariable("TARVALO_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(TARVALO_SOURCE_DIR_DEFAULT) : env;
}

QString binDir()
{
    const QString env = qEnvironmentVariable("TARVALO_BIN_DIR");
    return env.isEmpty() ? QStringLiteral(TARVALO_BIN_DIR_DEFAULT) : env;
}

QString keptFile(const QString &folder, const QString &name)
{
    // For example, bin folder "/b/bin" and folder "x" give "/b/test-output/x".
    const QString dir = QDir::cleanPath(QDir(binDir()).filePath(QStringLiteral("../test-output/") + folder));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}
} // namespace TestPaths
