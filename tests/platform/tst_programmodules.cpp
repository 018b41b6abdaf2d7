#include "platform/chartpanel.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "support/programcopy.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {
// Set for a copy of this program that runs without the chart module beside it.
const char kWithoutModule[] = "TARVALO_TEST_WITHOUT_CHART_MODULE";
} // namespace

// The chart module missing beside the program: the window that wanted a chart is told so
// in the station's language, naming the module (not Qt's English account of a path it
// tried), and the loader's own words go to the log, once.
class TestProgramModules : public QObject
{
    Q_OBJECT
private slots:
    void missingChartModuleIsNamed_data();
    void missingChartModuleIsNamed();
};

void TestProgramModules::missingChartModuleIsNamed_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::addRow("PL") << int(LanguageDispatcher::Polish)
                        << QString::fromUtf8("Brak biblioteki libtarvalo_charts.so (Tarvalo) albo nie można jej załadować.");
    QTest::addRow("EN") << int(LanguageDispatcher::English)
                        << QStringLiteral("The library libtarvalo_charts.so (Tarvalo) is missing or cannot be loaded.");
    QTest::addRow("DE") << int(LanguageDispatcher::German)
                        << QStringLiteral("Die Bibliothek libtarvalo_charts.so (Tarvalo) fehlt oder kann nicht geladen werden.");
    QTest::addRow("ES") << int(LanguageDispatcher::Spanish)
                        << QStringLiteral("Falta la biblioteca libtarvalo_charts.so (Tarvalo) o no se puede cargar.");
}

void TestProgramModules::missingChartModuleIsNamed()
{
    QFETCH(int, language);
    QFETCH(QString, message);
    if (ProgramCopy::isCopy(kWithoutModule)) {
        QStringList logged;
        ExceptionSink::setHandler([&](const ExceptionSink::Entry &e) { logged << e.className + QStringLiteral(": ") + e.message; });
        LanguageDispatcher::instance().setActiveLanguage(language);
        QWidget parent;
        for (int i = 0; i < 2; ++i) {
            QString error;
            QVERIFY(!ChartPanel::create(&parent, ChartPanel::Options(), &error));
            std::printf("message: %s\n", error.toUtf8().constData());
        }
        for (const QString &line : std::as_const(logged))
            std::printf("logged: %s\n", line.toUtf8().constData());
        std::fflush(stdout);
        ExceptionSink::setHandler(nullptr);
        return;
    }

    ProgramCopy copy(kWithoutModule);
    QVERIFY2(
        copy.run({QStringLiteral("missingChartModuleIsNamed:") + QString::fromLatin1(QTest::currentDataTag())}, 60000),
        copy.shown().constData());
    const QStringList said = copy.linesAfter("message: ");
    const QStringList logged = copy.linesAfter("logged: ");
    QCOMPARE(said, QStringList({message, message}));
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().startsWith(QStringLiteral("ELibraryNotLoaded: ") + message + QLatin1Char(' ')),
             qPrintable(logged.first()));
    // The loader's reason names the file that is missing beside the program, and no
    // other file (Qt's loader tries names that never were).
    const QString module = copy.filePath(QStringLiteral("libtarvalo_charts.so"));
    QVERIFY2(logged.first().contains(module), qPrintable(logged.first()));
    QVERIFY2(logged.first().endsWith(QStringLiteral("No such file or directory")), qPrintable(logged.first()));
    const QRegularExpression path(QStringLiteral("/[^\\s:()]+"));
    for (const QRegularExpressionMatch &m : path.globalMatch(logged.first()))
        QVERIFY2(m.captured() == module, qPrintable(logged.first()));
}

TARVALO_TEST_MAIN(TestProgramModules)
#include "tst_programmodules.moc"
