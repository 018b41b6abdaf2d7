#include "app/uComposition.h"
#include "core/cManagerSettings.h"
#include "core/frmMainTarvalo.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "support/accessfixture.h"
#include "support/programcopy.h"
#include "support/stationstart.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Set for the copy of this program whose embedded engine is given the lock folder.
const char kCopy[] = "TARVALO_TEST_LOCK_FOLDER_COPY";

QString systemUser()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}
} // namespace

// The embedded engine keeps its lock files in a folder of the machine; where the user
// cannot write there, no local database opens, and the station says which folder it is
// and what to do, in its own language. A copy of this program runs with the engine's lock
// folder (FIREBIRD_LOCK) set to one it cannot use, as the station would start with it, and
// tells the message it showed. A copy started by root runs without root's power to pass
// over a folder's mode, so the folder is refused to it as to any other user.
class TestEngineLockFolder : public QObject
{
    Q_OBJECT
private slots:
    void refusedLockFolderIsNamed_data();
    void refusedLockFolderIsNamed();
};

void TestEngineLockFolder::refusedLockFolderIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("said"); // %1 folder and the system's reason, %2 database, %3 user
    const struct
    {
        const char *tag;
        int id;
        const char *text;
    } languages[] = {
        {"PL", LanguageDispatcher::Polish,
         "Silnik bazy danych nie może używać swojego folderu blokad %1, więc nie można otworzyć bazy danych %2. "
         "Użytkownik %3 tego komputera musi mieć prawo zapisu w tym folderze: dla własnego folderu Firebirda, "
         "/tmp/firebird, dodaj tego użytkownika do grupy firebird (sudo adduser %3 firebird) i zaloguj się ponownie."},
        {"EN", LanguageDispatcher::English,
         "The database engine cannot use its lock folder %1, so the database %2 cannot be opened. This "
         "computer's user %3 must be allowed to write to that folder: for Firebird's own folder, /tmp/firebird, add "
         "the user to the group firebird (sudo adduser %3 firebird) and log in again."},
        {"DE", LanguageDispatcher::German,
         "Das Datenbanksystem kann seinen Sperrordner %1 nicht verwenden, daher kann die Datenbank %2 nicht "
         "geöffnet werden. Der Benutzer %3 dieses Computers muss in diesen Ordner schreiben dürfen: Für Firebirds "
         "eigenen Ordner /tmp/firebird nehmen Sie den Benutzer in die Gruppe firebird auf (sudo adduser %3 firebird) "
         "und melden sich erneut an."},
        {"ES", LanguageDispatcher::Spanish,
         "El motor de la base de datos no puede usar su carpeta de bloqueos %1, por lo que no se puede abrir la "
         "base de datos %2. El usuario %3 de este equipo debe poder escribir en esa carpeta: para la carpeta propia de "
         "Firebird, /tmp/firebird, añada el usuario al grupo firebird (sudo adduser %3 firebird) y vuelva a iniciar "
         "sesión."},
    };
    for (const char *kind : {"read-only folder", "file in its place", "below a missing folder"}) {
        for (const auto &lang : languages)
            QTest::addRow("%s %s", kind, lang.tag)
                << QString::fromLatin1(kind) << lang.id << QString::fromUtf8(lang.text);
    }
}

void TestEngineLockFolder::refusedLockFolderIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(int, language);
    QFETCH(QString, said);

    if (ProgramCopy::isCopy(kCopy)) {
        // The station starts on its local database, in the row's language.
        MessageBoxSink boxes;
        TestDatabase db;
        QVERIFY2(db.isValid(), qPrintable(db.errorString()));
        TFormResources texts(nullptr);
        {
            TIniXml ini(db.dataDir().path() + QStringLiteral("settings.vqk"));
            ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
            ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QString::number(language));
        }
        {
            TFormMainTarvalo main(TarvaloComposition());
            QVERIFY(main.FormCreate());
            putAwaySplash();
            std::printf("connected: %d\n", int(TConnectionFb::GetInstance()->IsConnected()));
            std::printf("database: %s\n", TConnectionFb::LocalDatabasePath().toUtf8().constData());
            std::printf("engine: %s\n", TConnectionFb::GetInstance()->LastError().toUtf8().constData());
            main.show();
            main.DeferredStart();
            std::printf("boxes: %d\n", int(boxes.count(MessageBoxKind::Error)));
            if (boxes.count(MessageBoxKind::Error) > 0) {
                for (const QString &line : boxes.last().text.split(QLatin1Char('\n')))
                    std::printf("message: %s\n", line.toUtf8().constData());
            }
            std::fflush(stdout);
            main.close();
        }
        AccessFixture::releaseManagers();
        TManagerSettings::ReleaseInstance();
        return;
    }

    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    QString folder = parent.filePath(QStringLiteral("lock"));
    int reason = 0;
    if (kind == QLatin1String("read-only folder")) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        reason = EACCES;
    } else if (kind == QLatin1String("file in its place")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        reason = ENOTDIR;
    } else {
        // The engine cannot make it, and gives no reason of the system's for that.
        folder = parent.filePath(QStringLiteral("gone/lock"));
        reason = ENOENT;
    }
    ProgramCopy copy(kCopy);
    copy.setEnvironment(QStringLiteral("FIREBIRD_LOCK"), folder);
    copy.withoutModeOverride();
    QVERIFY2(copy.run({QStringLiteral("refusedLockFolderIsNamed:") + QString::fromLatin1(QTest::currentDataTag())}),
             copy.shown().constData());
    QCOMPARE(copy.linesAfter("connected: "), QStringList{QStringLiteral("0")});
    // The engine's own account names the folder; the station says it in its words.
    QVERIFY2(copy.linesAfter("engine: ").value(0).contains(folder), copy.shown().constData());
    QCOMPARE(copy.linesAfter("boxes: "), QStringList{QStringLiteral("1")});
    const QStringList message = copy.linesAfter("message: ");
    QCOMPARE(message.size(), 2);
    const QString database = copy.linesAfter("database: ").value(0);
    QVERIFY(!database.isEmpty());
    const QString refused = QStringLiteral("%1 (%2)").arg(folder, QString::fromLocal8Bit(std::strerror(reason)));
    QCOMPARE(message.first(), said.arg(refused, database, systemUser()));
    for (const char *engineWords : {"operating system directive", "Can not access lock files directory"})
        QVERIFY2(!message.join(QLatin1Char('\n')).contains(QLatin1String(engineWords)),
                 qPrintable(message.join(QLatin1Char('\n'))));
    // The folder is left as it was.
    QCOMPARE(QFileInfo(folder).isDir(), kind == QLatin1String("read-only folder"));
    QCOMPARE(QFileInfo(folder).isFile(), kind == QLatin1String("file in its place"));
    if (QFileInfo(folder).isDir())
        QVERIFY(QDir(folder).isEmpty());
}

TARVALO_TEST_MAIN(TestEngineLockFolder)
#include "tst_enginelockfolder.moc"
