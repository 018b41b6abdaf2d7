#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh data folder for one test: TARVALO_DATA_DIR points at it while the object
// lives, so that nothing touches a real station's files.
class TestDataDir
{
public:
    TestDataDir();
    ~TestDataDir();
    TestDataDir(const TestDataDir &) = delete;
    TestDataDir &operator=(const TestDataDir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // The folder, with a trailing slash.
    QString path() const;
    QString filePath(const QString &name) const;
    // Writes a file below the folder (creating subfolders); returns its path.
    QString writeFile(const QString &relativePath, const QByteArray &content) const;
    static QByteArray readFile(const QString &path);

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Paths of the source tree and the build's bin folder, for tests that read fixtures.
namespace TestPaths {
QString sourceDir();
QString binDir();
// A file a test leaves for a person to look at after the run, in a folder of the build's
// own (made when missing): never a shared temporary folder, where another user's or
// another run's file may stand.
QString keptFile(const QString &folder, const QString &name);
} // namespace TestPaths
