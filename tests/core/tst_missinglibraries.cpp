#include "core/uPasswordHash.h"
#include "platform/language.h"
#include "platform/rawprinter.h"
#include "platform/videograbber.h"
#include "report/tableexport.h"
#include "support/exceptioncapture.h"
#include "support/programcopy.h"
#include "support/testmain.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Set for a copy of this program whose loader finds a stand-in for one library of the
// system.
const char kHidden[] = "TARVALO_TEST_HIDDEN_LIBRARY";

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

// A library of the system that cannot be loaded is named to the station in its own
// language, not by the loader's English account of its last attempt; the loader's words
// go to the log. A copy of this program runs with a loader path whose first folder holds
// a stand-in of the library's name that is no library: the loader takes it for the
// library and fails, as for a library that is missing or damaged, and neither root nor
// any other privilege is needed.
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

    if (ProgramCopy::isCopy(kHidden)) {
        // The copy, whose loader finds the stand-in.
        ExceptionCapture log;
        LanguageDispatcher::instance().setActiveLanguage(language);
        std::printf("message: %s\n", messageOf(soname).toUtf8().constData());
        for (const ExceptionSink::Entry &e : std::as_const(log.entries))
            std::printf("logged: %s: %s\n", qPrintable(e.className), e.message.toUtf8().constData());
        std::fflush(stdout);
        return;
    }

    ProgramCopy copy(kHidden);
    QFile standIn(copy.filePath(soname));
    QVERIFY(standIn.open(QIODevice::WriteOnly));
    QVERIFY(standIn.write("not a library\n") > 0);
    standIn.close();
    const QString loaderPath = qEnvironmentVariable("LD_LIBRARY_PATH");
    copy.setEnvironment(QStringLiteral("LD_LIBRARY_PATH"),
                        loaderPath.isEmpty() ? copy.dir() : copy.dir() + QLatin1Char(':') + loaderPath);
    // The copy starts at all: nothing it is linked with needs the library.
    QVERIFY2(copy.run({QStringLiteral("missingLibraryIsNamed:") + QString::fromLatin1(QTest::currentDataTag())}, 60000),
             copy.shown().constData());
    const QStringList messages = copy.linesAfter("message: ");
    const QStringList logged = copy.linesAfter("logged: ");
    QCOMPARE(messages.size(), 1);
    const QString said = messages.first();
    QCOMPARE(said, message);
    // No English loader text (a path it tried) in what the station sees.
    QVERIFY(!said.contains(QLatin1Char('/')));
    // The log: once, the station's words and the loader's own reason.
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().startsWith(QStringLiteral("ELibraryNotLoaded: ")), qPrintable(logged.first()));
    QVERIFY2(logged.first().contains(soname), qPrintable(logged.first()));
    // The loader's reason is the one for the stand-in it found, not for a last name it tried.
    QVERIFY2(logged.first().endsWith(
                 QStringLiteral("Cannot load library %1: %2: file too short").arg(soname, copy.filePath(soname))),
             qPrintable(logged.first()));
}

TARVALO_TEST_MAIN(TestMissingLibraries)
#include "tst_missinglibraries.moc"
