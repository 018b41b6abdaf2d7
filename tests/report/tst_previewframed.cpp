#include "report/report.h"
#include "report/reportpreview.h"
#include "report/reporttexts.h"
#include "support/framedscreen.h"
#include "support/testdatadir.h"

#include <QMainWindow>
#include <QScreen>

// The print preview as a person sees it on a station's smallest screen (1366 x 768) under
// a real window manager, in each language: an A4 page wants more height than the screen
// has, and the preview must still lie wholly on it once framed (with no window behind it,
// as a report's, and over a framed main window, as a ticket's), its commands all in sight.

namespace {
// One A4 page with a line of text.
void onePage(Report &report)
{
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->setPaperSize(ReportPage::PaperA4);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    band->setHeight(20);
    band->setRowCount(1);
    auto *memo = band->addObject<ReportMemo>(QStringLiteral("memo"));
    memo->setGeometry(10, 5, 80, 10);
    memo->setText(QStringLiteral("Weighing"));
}
} // namespace

class TestPreviewFramed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TARVALO_REQUIRE_FRAMED_SCREEN();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    }
    void cleanup() { ReportTexts::resetToDefaults(); }

    void previewWholeOnTheScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("overMainWindow");
        for (const char *language : {"Polish", "English", "German", "Spanish"}) {
            QTest::addRow("%s, no window behind", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s, over the main window", language) << QString::fromLatin1(language) << true;
        }
    }
    void previewWholeOnTheScreen()
    {
        QFETCH(QString, language);
        QFETCH(bool, overMainWindow);
        const QString texts =
            TestPaths::sourceDir() + QStringLiteral("/resources/fr_localization/") + language + QStringLiteral(".frc");
        QVERIFY2(ReportTexts::loadFile(texts), qPrintable(texts));
        // A main window framed by the window manager, filling the screen.
        QMainWindow main;
        if (overMainWindow) {
            main.resize(800, 600);
            main.showMaximized();
            QVERIFY(FramedScreen::waitFramed(&main));
        }
        Report report;
        onePage(report);
        QVERIFY2(report.prepare(), qPrintable(report.errorString()));
        QStringList problems;
        const bool shown = FramedScreen::inspectModal(
            [&] { report.showPreview(overMainWindow ? &main : nullptr); },
            [&](QWidget *preview) { problems << FramedScreen::problemsOf(preview, QStringLiteral("preview")); });
        QVERIFY(shown);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

TARVALO_TEST_MAIN_FRAMED(TestPreviewFramed, 1366, 768)

#include "tst_previewframed.moc"
