#include "core/uPasswordHash.h"
#include "platform/language.h"
#include "platform/rawprinter.h"
#include "platform/videograbber.h"
#include "report/tableexport.h"
#include "support/exceptioncapture.h"
#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Set for a copy of this program that runs where one library of the system is hidden.
const char kHidden[] = "TARVALO_TEST_HIDDEN_LIBRARY";

// Where the system's loader finds a library by its name, from its cache.
QString systemPathOf(const QString &soname)
{
    QProcess ldconfig;
    ldconfig.start(QStringLiteral("/sbin/ldconfig"), {QStringLiteral("-p")});
    if (!ldconfig.waitForFinished(10000))
        return QString();
    for (const QByteArray &line : ldconfig.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (text.startsWith(soname + QLatin1Char(' ')) && text.contains(QLatin1String("x86-64"))) {
            const QString path = text.section(QStringLiteral("=> "), 1).trimmed();
            return QFileInfo(path).canonicalFilePath();
        }
    }
    return QString();
}

// What the station is told when it uses what the library gives.
QString messageOf(const QString &soname)
{
    QString error;
    if (soname == QLatin1String("libcups.so.2")) {
        RawPrinter::send(QStringLiteral("ticket"), "bytes", QStringLiteral("Ticket"), &error);
    } else if (soname == QLatin1String("libxlsxwriter.so.4")) {
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("x")));
        QTemporaryDir dir;
        TableExporter::exportModel(model, dir.filePath(QStringLiteral("list.xlsx")), TableExporter::Xlsx,
                                   TableExporter::Options(), &error);
    } else if (soname == QLatin1String("libgstreamer-1.0.so.0")) {
        VideoDevices::Available(&error);
    } else if (soname == QLatin1String("libcrypto.so.3")) {
        error = TPasswordHash::Unavailable();
    }
    return error;
}

} // namespace

// A library of the system that is missing (hidden here by mounting an empty file over it
// in a mount namespace of a copy of this program) is named to the station in its own
// language, not by the loader's English account of its last attempt; the loader's words
// go to the log.
class TestMissingLibraries : public QObject
{
    Q_OBJECT
private slots:
    void missingLibraryIsNamed_data();
    void missingLibraryIsNamed();
};

void TestMissingLibraries::missingLibraryIsNamed_data()
{
    QTest::addColumn<QString>("soname");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    const struct
    {
        const char *soname;
        const char *product;
    } libraries[] = {{"libcups.so.2", "CUPS"},
                     {"libxlsxwriter.so.4", "libxlsxwriter"},
                     {"libgstreamer-1.0.so.0", "GStreamer"},
                     {"libcrypto.so.3", "OpenSSL"}};
    const struct
    {
        const char *tag;
        int id;
        const char *text;
        const char *noPassword;
    } languages[] = {
        {"PL", LanguageDispatcher::Polish, "Brak biblioteki %1 (%2) albo nie można jej załadować.",
         "Nie można sprawdzić ani ustawić żadnego hasła. "},
        {"EN", LanguageDispatcher::English, "The library %1 (%2) is missing or cannot be loaded.",
         "No password can be checked or set. "},
        {"DE", LanguageDispatcher::German, "Die Bibliothek %1 (%2) fehlt oder kann nicht geladen werden.",
         "Es kann kein Kennwort geprüft oder gesetzt werden. "},
        {"ES", LanguageDispatcher::Spanish, "Falta la biblioteca %1 (%2) o no se puede cargar.",
         "No se puede comprobar ni establecer ninguna contraseña. "},
    };
    for (const auto &lib : libraries) {
        for (const auto &lang : languages) {
            QString text = QString::fromUtf8(lang.text).arg(QLatin1String(lib.soname), QLatin1String(lib.product));
            if (QLatin1String(lib.soname) == QLatin1String("libcrypto.so.3"))
                text.prepend(QString::fromUtf8(lang.noPassword));
            QTest::addRow("%s %s", lib.soname, lang.tag) << QString::fromLatin1(lib.soname) << lang.id << text;
        }
    }
}

void TestMissingLibraries::missingLibraryIsNamed()
{
    QFETCH(QString, soname);
    QFETCH(int, language);
    QFETCH(QString, message);

    if (qEnvironmentVariableIsSet(kHidden)) {
        // The copy, where the library is hidden.
        ExceptionCapture log;
        LanguageDispatcher::instance().setActiveLanguage(language);
        std::printf("message: %s\n", messageOf(soname).toUtf8().constData());
        for (const ExceptionSink::Entry &e : std::as_const(log.entries))
            std::printf("logged: %s: %s\n", qPrintable(e.className), e.message.toUtf8().constData());
        std::fflush(stdout);
        return;
    }

    const QString hidden = systemPathOf(soname);
    if (hidden.isEmpty())
        TARVALO_MISSING(QStringLiteral("%1 is not installed").arg(soname));
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        TARVALO_MISSING(QStringLiteral("no mount namespace can be made here (unshare -m, as root)"));

    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHidden), soname);
    copy.setProcessEnvironment(env);
    copy.start(QStringLiteral("unshare"),
               {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount --bind /dev/null \"$1\" && shift && exec \"$@\""), QStringLiteral("sh"), hidden,
                QCoreApplication::applicationFilePath(),
                QStringLiteral("missingLibraryIsNamed:") + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(copy.waitForStarted());
    QVERIFY(copy.waitForFinished(60000));
    const QByteArray output = copy.readAllStandardOutput();
    const QByteArray shown = output + copy.readAllStandardError();
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
    QVERIFY2(copy.exitCode() == 0, shown.constData());
    QString said;
    QStringList logged;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("message: "))
            said = QString::fromUtf8(line.mid(9));
        else if (line.startsWith("logged: "))
            logged << QString::fromUtf8(line.mid(8));
    }
    QCOMPARE(said, message);
    // No English loader text (a path it tried) in what the station sees.
    QVERIFY(!said.contains(QLatin1Char('/')));
    // The log: once, the station's words and the loader's own reason.
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().startsWith(QStringLiteral("ELibraryNotLoaded: ")), qPrintable(logged.first()));
    QVERIFY2(logged.first().contains(soname), qPrintable(logged.first()));
}

TARVALO_TEST_MAIN(TestMissingLibraries)
#include "tst_missinglibraries.moc"
