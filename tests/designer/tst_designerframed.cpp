#include "designer/frmMainReportDesignerVQK.h"
#include "report/reportdesigner.h"
#include "report/reporttexts.h"
#include "support/framedscreen.h"
#include "support/testdatadir.h"

#include <QAction>
#include <QDir>
#include <QScreen>
#include <QTreeWidget>

// The designer program's windows as a person sees them on a station's smallest screen
// (1366 x 768) under a real window manager, in each of its languages: its window, the
// layout editor of every layout of its list (at its opening size and maximised) and its
// file dialogs lie wholly on the screen once framed, with every command of every bar in
// sight and every button whole.

class TestDesignerFramed : public QObject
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

    void everyWindowWholeOnTheScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addRow("Polish") << QStringLiteral("-PL");
        QTest::addRow("English") << QStringLiteral("-EN");
        QTest::addRow("German") << QStringLiteral("-DE");
    }
    void everyWindowWholeOnTheScreen()
    {
        QFETCH(QString, language);
        const QString bin = TestPaths::binDir();
        TestDataDir program;
        program.writeFile(QStringLiteral("reports.vqk"),
                          TestDataDir::readFile(bin + QStringLiteral("/repDesigner/reports.vqk")));
        for (const QString &name :
             QDir(bin + QStringLiteral("/reports")).entryList({QStringLiteral("*.fr3")}, QDir::Files))
            program.writeFile(QStringLiteral("reports/") + name,
                              TestDataDir::readFile(bin + QStringLiteral("/reports/") + name));
        TFormMainReportDesignerVQK form(
            {language, bin + QStringLiteral("/fr_localization"), program.filePath(QStringLiteral("reports"))},
            program.path());
        QVERIFY(FramedScreen::waitFramed(&form));
        QStringList problems = FramedScreen::problemsOf(&form, QStringLiteral("designer"));

        // The file dialogs of its menu.
        QVERIFY(FramedScreen::inspectModal([&] { form.RunOpenDialogReport(); }, [&](QWidget *dialog) {
            problems << FramedScreen::problemsOf(dialog, QStringLiteral("open dialog"));
        }));
        QVERIFY(FramedScreen::inspectModal(
            [&] { form.RunSaveDialogReport(program.filePath(QStringLiteral("reports/copy.fr3"))); },
            [&](QWidget *dialog) { problems << FramedScreen::problemsOf(dialog, QStringLiteral("save dialog")); }));

        // Every layout of the list in its editor, as it opens and maximised.
        QVERIFY(form.vstReports->topLevelItemCount() >= 2);
        for (int i = 0; i < form.vstReports->topLevelItemCount(); ++i) {
            form.vstReports->setCurrentItem(form.vstReports->topLevelItem(i));
            const QString entry = form.vstReports->topLevelItem(i)->text(2);
            const bool opened = FramedScreen::inspectModal([&] { form.actReportEdit->trigger(); }, [&](QWidget *editor) {
                QVERIFY(qobject_cast<ReportDesignerDialog *>(editor));
                problems << FramedScreen::problemsOf(editor, QStringLiteral("editor of ") + entry);
                editor->showMaximized();
                (void)QTest::qWaitFor([editor] { return editor->isMaximized(); }, 3000);
                QTest::qWait(200);
                problems << FramedScreen::problemsOf(editor, QStringLiteral("maximised editor of ") + entry);
            });
            QVERIFY2(opened, qPrintable(entry));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

TARVALO_TEST_MAIN_FRAMED(TestDesignerFramed, 1366, 768)

#include "tst_designerframed.moc"
