// Builds the schema database that the tests copy (kept in the build folder's testdb/)
// before any of them starts, so that none waits for it inside its own time-out.
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    TestMain::useOwnEngineLockFolder();
    QCoreApplication app(argc, argv);
    QString error;
    const QString path = TestDatabase::templatePath(QStringLiteral("UTF8"), QString(), &error);
    if (path.isEmpty()) {
        std::fprintf(stderr, "The test database was not built: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
