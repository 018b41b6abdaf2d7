#include "report/report.h"
#include "support/documentfuzz.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

// Damaged layout files as the program meets them when it prints a ticket or a report:
// loading refuses them with a reason or reads something that prints, saves and reads
// back the same; nothing crashes (the sanitizer build reports it) and nothing hangs.
class TestReportLayoutFuzz : public QObject
{
    Q_OBJECT

private:
    // The layouts the build lays beside the program.
    static QList<QByteArray> shippedLayouts()
    {
        const QDir dir(TestPaths::binDir() + QStringLiteral("/reports"));
        QList<QByteArray> list;
        for (const QString &name : dir.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                list << f.readAll();
        }
        return list;
    }

    // What printing does with a layout: load, fill, prepare, draw; one line per fault.
    static QString printLayout(const QByteArray &input)
    {
        Report report;
        if (!report.loadFromData(input, QStringLiteral("fuzz.fr3")))
            return report.errorString().isEmpty() ? QStringLiteral("refused without a reason") : QString();
        // What the designer would save must read back as the same layout.
        const QByteArray saved = report.layout().saveToData();
        ReportLayout again;
        QString error;
        if (!again.loadFromData(saved, &error))
            return QStringLiteral("its own save does not load: ") + error;
        if (again.saveToData() != saved)
            return QStringLiteral("a second save differs from the first");

        // Every name answers, every data set has rows: preparing may still refuse a
        // broken expression, but with a message.
        report.setValueCallback([](const ReportValueRequest &request, QVariant &value) {
            if (!request.name.isEmpty())
                value = QStringLiteral("1");
        });
        ReportTableDataSet rows(QStringLiteral("dsReportWeightings1"));
        QStringList fields;
        for (int i = 1; i <= 15; ++i)
            fields << QStringLiteral("COL%1").arg(i);
        rows.setFields(fields);
        for (int r = 0; r < 3; ++r)
            rows.appendRow(QVariantList(15, QStringLiteral("12.5")));
        report.registerDataSet(&rows);
        for (const ReportLayout::DataSetInfo &info : report.layout().dataSets())
            if (!report.dataSet(info.name))
                report.registerDataSet(&rows);
        if (!report.prepare())
            return report.errorString().isEmpty() ? QStringLiteral("prepare failed without a reason") : QString();
        if (report.pageCount() < 1)
            return QStringLiteral("prepared without pages");
        // Drawn small: a sheet drawn at 10 dpi still runs every object's painting.
        report.pageImage(0, 10);
        if (report.preparedReport().pages.first().mode == ReportPage::Text) {
            QByteArray text;
            report.exportToText(text);
        }
        report.unregisterDataSet(rows.name());
        return QString();
    }

private slots:
    void shippedLayoutsPrint()
    {
        const QList<QByteArray> layouts = shippedLayouts();
        QVERIFY(layouts.size() >= 16);
        for (const QByteArray &layout : layouts)
            QCOMPARE(printLayout(layout), QString());
    }

    void damagedLayoutsNeverCrash()
    {
        const QList<QByteArray> seeds = shippedLayouts();
        QVERIFY(!seeds.isEmpty());
        DocumentFuzz::Options options;
        options.mutatedInputs = 300;
        const QStringList faults = DocumentFuzz::RunFiles(&printLayout, seeds, options);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The kinds of damage the run makes, each once, named.
    void knownDamageIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        const QByteArray deep = QByteArray("<Band name=\"B\">").repeated(100000);
        QTest::addRow("bands nested 100000 deep") << "<Page name=\"P\">" + deep + "</Page>" << "unknown element <Band> in <Band>";
        QTest::addRow("a page 1e308 mm wide")
            << QByteArray("<Page name=\"P\" paperSize=\"256\" paperWidth=\"1e308\"/>") << "\"1e308\" is not a valid value of paperWidth";
        QTest::addRow("a page 0 mm high")
            << QByteArray("<Page name=\"P\" paperSize=\"256\" paperHeight=\"0\"/>") << "\"0\" is not a valid value of paperHeight";
        QTest::addRow("a text page two billion lines long")
            << QByteArray("<Page name=\"P\" mode=\"Text\" lines=\"2000000000\"/>") << "\"2000000000\" is not a valid value of lines";
        QTest::addRow("a text page a million columns wide")
            << QByteArray("<Page name=\"P\" mode=\"Text\" columns=\"1000000\"/>") << "\"1000000\" is not a valid value of columns";
        QTest::addRow("a band of two billion rows")
            << QByteArray("<Page name=\"P\"><Band name=\"B\" rowCount=\"2147483647\"/></Page>") << "is not a valid value of rowCount";
        QTest::addRow("a memo with a billion decimals")
            << QByteArray("<Page name=\"P\"><Band name=\"B\"><Memo name=\"M\" decimals=\"1000000000\"/></Band></Page>")
            << "is not a valid value of decimals";
        QTest::addRow("a memo far off the page")
            << QByteArray("<Page name=\"P\"><Band name=\"B\"><Memo name=\"M\" left=\"-1e9\"/></Band></Page>")
            << "is not a valid value of left";
    }
    void knownDamageIsRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        ReportLayout layout;
        QString error;
        QVERIFY(!layout.loadFromData("<?xml version=\"1.0\"?>\n<ReportLayout version=\"1\">" + body + "</ReportLayout>", &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Expressions are read when the report is prepared; a nesting without end is
    // refused there with a message, not by running out of stack.
    void deepExpressionIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("parentheses") << QStringLiteral("[") + QString(100000, QLatin1Char('(')) + QStringLiteral("1")
                                            + QString(100000, QLatin1Char(')')) + QStringLiteral("]");
        QTest::addRow("signs") << QStringLiteral("[") + QString(100000, QLatin1Char('-')) + QStringLiteral("1]");
        QTest::addRow("a sum of 100000 terms") << QStringLiteral("[1") + QStringLiteral("+1").repeated(100000) + QStringLiteral("]");
        QTest::addRow("calls") << QStringLiteral("[") + QStringLiteral("StrToFloat(").repeated(50000) + QStringLiteral("'1'")
                                       + QString(50000, QLatin1Char(')')) + QStringLiteral("]");
    }
    void deepExpressionIsRefused()
    {
        QFETCH(QString, text);
        Report report;
        ReportPage *page = report.layout().addPage(QStringLiteral("P"));
        page->addBand(ReportBand::Title, QStringLiteral("T"))->addObject<ReportMemo>(QStringLiteral("M"))->setText(text);
        QVERIFY(!report.prepare());
        QVERIFY2(report.errorString().contains(QStringLiteral("nested too deeply or is too long")), qPrintable(report.errorString()));
    }

    // A sane expression of some depth still prints.
    void nestedExpressionWithinBoundsPrints()
    {
        Report report;
        ReportPage *page = report.layout().addPage(QStringLiteral("P"));
        page->addBand(ReportBand::Title, QStringLiteral("T"))
            ->addObject<ReportMemo>(QStringLiteral("M"))
            ->setText(QStringLiteral("[") + QString(20, QLatin1Char('(')) + QStringLiteral("2")
                      + QString(20, QLatin1Char(')')) + QStringLiteral("+1") .repeated(100) + QStringLiteral("]"));
        QVERIFY2(report.prepare(), qPrintable(report.errorString()));
        QCOMPARE(report.preparedReport().pages.first().items.first().text, QStringLiteral("102"));
    }
};

TARVALO_TEST_MAIN(TestReportLayoutFuzz)
#include "tst_reportlayoutfuzz.moc"
