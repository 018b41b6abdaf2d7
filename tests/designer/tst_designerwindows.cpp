#include "designer/frmMainReportDesignerVQK.h"
#include "platform/language.h"
#include "report/reportdesigner.h"
#include "report/reporttexts.h"
#include "support/testdatadir.h"
#include "support/testmainonscreen.h"

#include <QAction>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

// The designer program's window and its layout editor on the smallest screen a station
// has (1366 x 768), in each of its languages: both come wholly on the screen, the
// editor as tall as the screen lets it be.

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestDesignerWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->geometry(), QRect(0, 0, 1366, 768));
    }
    void cleanup() { ReportTexts::resetToDefaults(); }

    void windowAndEditorInsideTheScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addRow("Polish") << QStringLiteral("-PL");
        QTest::addRow("English") << QStringLiteral("-EN");
        QTest::addRow("German") << QStringLiteral("-DE");
    }
    void windowAndEditorInsideTheScreen()
    {
        QFETCH(QString, language);
        // The program as the build lays it out, its catalogue and layouts copied so that
        // nothing of the build is written.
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
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect available = form.screen()->availableGeometry();
        QVERIFY2(available.contains(form.frameGeometry()), qPrintable(rectText(form.frameGeometry())));

        // Every layout of the list opens in an editor that is whole on the screen.
        QVERIFY(form.vstReports->topLevelItemCount() >= 2);
        for (int i = 0; i < form.vstReports->topLevelItemCount(); ++i) {
            form.vstReports->setCurrentItem(form.vstReports->topLevelItem(i));
            QRect editor;
            QTimer catcher;
            catcher.setInterval(20);
            connect(&catcher, &QTimer::timeout, &form, [&] {
                auto *dialog = qobject_cast<ReportDesignerDialog *>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                catcher.stop();
                if (QTest::qWaitForWindowExposed(dialog))
                    editor = dialog->frameGeometry();
                dialog->done(QDialog::Rejected);
            });
            catcher.start();
            form.actReportEdit->trigger();
            catcher.stop();
            const QString entry = form.vstReports->topLevelItem(i)->text(2);
            QVERIFY2(editor.isValid(), qPrintable(entry));
            QVERIFY2(available.contains(editor), qPrintable(entry + QLatin1Char(' ') + rectText(editor)));
            // A layout wants the height: the editor takes all the screen has.
            QCOMPARE(editor.height(), available.height());
        }
    }
};

TARVALO_TEST_MAIN_ON_SCREEN(TestDesignerWindows, 1366, 768)

#include "tst_designerwindows.moc"
