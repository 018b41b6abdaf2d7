#include "core/cManagerSettings.h"
#include "core/frmMainTarvalo.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "masterdata/cManagerCamera.h"
#include "masterdata/cManagerLicence.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "masterdata/frmOneScaleSettings.h"
#include "masterdata/frmSettings.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/ribbon.h"
#include "report/reporttesthelpers.h"
#include "scales/cManagerMeasurers.h"
#include "scales/cManagerScales.h"
#include "support/cupsserver.h"
#include "support/databasecase.h"
#include "support/exceptioncapture.h"
#include "support/machinerequirement.h"
#include "support/stationstart.h"
#include "support/testdatadir.h"
#include "support/testmain.h"
#include "weighing/cManagerReceipt.h"
#include "weighing/frmScale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// A new station's first scale, as its user sets it up: added on the settings dialog with
// only what must be chosen, on the pseudo-terminal of the indicator simulator, saved with
// OK, opened from its ribbon button and weighed; the weighing is stored with its unit and
// its ticket prints at the size the page showed.
class TestNewScaleWeighing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newScaleFromTheSettingsDialogWeighsAndPrints();

private:
    bool startSimulator(QString *port, QString *why);

    std::unique_ptr<DatabaseCase> m_case;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<QProcess> m_simulator;
    QString m_file;
};

void TestNewScaleWeighing::init()
{
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_file = m_case->db().dataDir().writeFile("settings.vqk", TIniXml::InitialContent());
    {
        TIniXml ini(m_file);
        ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("2"));
        QVERIFY(ini.Save());
    }
    m_boxes = std::make_unique<MessageBoxSink>();
}

void TestNewScaleWeighing::cleanup()
{
    if (m_simulator) {
        m_simulator->terminate();
        if (!m_simulator->waitForFinished(5000))
            m_simulator->kill();
        m_simulator->waitForFinished(2000);
        m_simulator.reset();
    }
    if (TFormSettings::HasInstance())
        delete TFormSettings::GetInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_boxes.reset();
    TManagerReceipt::ReleaseInstance();
    TManagerLicence::ReleaseInstance();
    TManagerCamera::ReleaseInstance();
    TManagerScales::ReleaseInstance();
    TManagerMeasurers::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_case.reset();
}

// The simulator program as its user starts it: it makes a pseudo-terminal pair and
// prints the station's end, to be set as the scale's port.
bool TestNewScaleWeighing::startSimulator(QString *port, QString *why)
{
    m_simulator = std::make_unique<QProcess>();
    m_simulator->setProcessChannelMode(QProcess::SeparateChannels);
    m_simulator->start(QDir(TestPaths::binDir()).filePath(QStringLiteral("tarvalo-indicator-sim")),
                       {QStringLiteral("--pty")});
    if (!m_simulator->waitForStarted(10000)) {
        *why = m_simulator->errorString();
        return false;
    }
    static const QRegularExpression line(QStringLiteral("set it as the scale's COM port\\): (\\S+)"));
    QByteArray out;
    for (int i = 0; i < 100; ++i) {
        m_simulator->waitForReadyRead(100);
        out += m_simulator->readAllStandardOutput();
        const auto match = line.match(QString::fromLocal8Bit(out));
        if (match.hasMatch()) {
            *port = match.captured(1);
            return true;
        }
        if (m_simulator->state() == QProcess::NotRunning)
            break;
    }
    *why = QString::fromLocal8Bit(out + m_simulator->readAllStandardError());
    return false;
}

void TestNewScaleWeighing::newScaleFromTheSettingsDialogWeighsAndPrints()
{
    // The print server and the indicator run beside the station, as the tools it starts
    // do: they must not hold the database file the test has open (the station opens it
    // again below).
    THelpFunctions::KeepOpenFilesFromChildren();
    CupsServer cups;
    QString why;
    if (!cups.start(&why))
        TARVALO_MISSING(QStringLiteral("CUPS cannot run here: ") + why);
    QString error;
    QVERIFY2(cups.addQueue(QStringLiteral("ticket_printer"), true, &error), qPrintable(error));
    QString port;
    QVERIFY2(startSimulator(&port, &why), qPrintable(why));

    // The station's main window, its administrator logged in through the login window.
    const std::unique_ptr<TFormMainTarvalo> station = startStation(QStringLiteral("Gate-2024"), &why);
    QVERIFY2(station, qPrintable(why));
    TFormMainTarvalo &main = *station;
    QTRY_VERIFY(main.Action(QStringLiteral("actSettings"))->isEnabled());

    // Settings, Add scale: name, active, the port typed in; the indicator and the unit
    // shown count as chosen; everything else as shown.
    QString shownMeter;
    QString shownUnit;
    QString shownSize;
    bool driven = false;
    QTimer::singleShot(0, this, [&] {
        TFormSettings *dialog = TFormSettings::GetInstance();
        dialog->actScaleAdd()->trigger();
        auto *page = qobject_cast<TFormOneScaleSettings *>(dialog->tcScales()->currentWidget());
        if (!page)
            return dialog->reject();
        auto *name = page->findChild<QLineEdit *>(QStringLiteral("edtName"));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Gate scale"));
        page->findChild<QCheckBox *>(QStringLiteral("chkActive"))->click();
        shownMeter = page->findChild<QComboBox *>(QStringLiteral("cmbMeasurer"))->currentText();
        shownUnit = page->findChild<QComboBox *>(QStringLiteral("cmbUnit"))->currentText();
        shownSize = page->findChild<QComboBox *>(QStringLiteral("cmbReceiptSize"))->currentText();
        QLineEdit *portField = page->cmbPortCom()->lineEdit();
        portField->setFocus();
        portField->selectAll();
        QTest::keyClicks(portField, port);
        driven = true;
        dialog->btnOk()->click();
    });
    main.Action(QStringLiteral("actSettings"))->trigger();
    QVERIFY(driven);
    QVERIFY2(!TFormSettings::HasInstance() || !TFormSettings::GetInstance()->isVisible(),
             qPrintable(m_boxes->count() ? m_boxes->last().text : QString()));
    // The simulator plays the Dovrel line, the first indicator of the list.
    QCOMPARE(shownMeter, QStringLiteral("Dovrel Q-310  continuous"));
    QCOMPARE(shownUnit, QStringLiteral("kg"));

    const int scaleId = m_case->db().scalar(QStringLiteral("select ID from SCALE where NAME = 'Gate scale'")).toInt();
    QVERIFY(scaleId > 0);
    const QString prefix = QStringLiteral("SCALES/ID_%1/").arg(scaleId);
    {
        TIniXml ini(m_file);
        QCOMPARE(ini.ReadString(prefix + "ID_MEASURER"), QStringLiteral("4"));
        QCOMPARE(ini.ReadString(prefix + "ID_MEASURE_CONN"), QStringLiteral("1"));
        QCOMPARE(ini.ReadString(prefix + "PORT_COM"), port);
        QVERIFY(ini.ReadString(prefix + "ID_UNIT").toInt() > 0);
        QVERIFY(ini.ReadString(prefix + "ID_RECEIPT_WEIGHT").toInt() > 0);
        QCOMPARE(ini.ReadString(prefix + "MEASURER_BAUDRATE"), QStringLiteral("8"));
        QCOMPARE(ini.ReadString(prefix + "MEASURER_FLOWCONTROL"), QStringLiteral("3"));
        QCOMPARE(ini.ReadString(prefix + "MEASURER_PARITY"), QStringLiteral("1"));
        QCOMPARE(ini.ReadString(prefix + "MEASURER_DATABITS"), QStringLiteral("4"));
        QCOMPARE(ini.ReadString(prefix + "MEASURER_STOPBITS"), QStringLiteral("1"));
    }

    // Master data the station sets up in its own windows: a weighing type for the scale.
    QVERIFY(m_case->db().exec(QStringLiteral("insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (301, 'Intake', 1)")));
    QVERIFY(m_case->db().exec(QStringLiteral("insert into SCALE_WEIGHT_TYPE (ID, ID_SCALE, ID_WEIGHTING_TYPE, IS_DEFAULT, "
                                             "IS_ACTIVE, ID_AUTHOR) values (301, :S, 301, 1, 1, 1)"),
                              TDbParams{{"S", scaleId}}));
    // As the weighing types window does after its save.
    TManagerWeightingTypes::GetInstance()->WeightingTypesReload = true;
    TManagerWeightingTypes::GetInstance()->ScaleLinksReload = true;

    // The scale's ribbon button opens its window.
    QAction *button = nullptr;
    for (QAction *a : main.Group(QStringLiteral("bmbScales"))->actions()) {
        if (a->text() == QStringLiteral("Gate scale"))
            button = a;
    }
    QVERIFY(button);
    button->trigger();
    TFormScale *window = nullptr;
    for (QWidget *w : main.ChildWindows()) {
        if (auto *scaleWindow = qobject_cast<TFormScale *>(w))
            window = scaleWindow;
    }
    QVERIFY(window);
    QCOMPARE(window->GetScaleId(), scaleId);
    QCOMPARE(window->lblUnits->text(), QStringLiteral("kg"));

    // A load comes on the scale.
    m_simulator->write("1260\n");
    QTRY_VERIFY2_WITH_TIMEOUT(window->lblDisplayValue->text().toDouble() == 1260.0,
                              qPrintable(window->lblDisplayValue->text() + m_simulator->readAllStandardError()), 10000);
    QTRY_VERIFY(window->actDoWeighting->isEnabled());
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_case->db().scalar(QStringLiteral("select count(*) from WEIGHTING")).toInt(), 1, 10000);
    const int unitId = TManagerScales::GetInstance()->GetScaleById(scaleId)->IdUnit();
    QCOMPARE(m_case->db()
                 .scalar(QStringLiteral("select VALUE_GROSS || '/' || ID_SCALE || '/' || ID_UNIT from WEIGHTING"))
                 .toString(),
             QStringLiteral("1260.000000000000/%1/%2").arg(scaleId).arg(unitId));
    QCOMPARE(m_case->db().scalar(QStringLiteral("select NAME from DICTIONARY_ITEM where ID = :U"), TDbParams{{"U", unitId}})
                 .toString(),
             QStringLiteral("kg"));

    // Its ticket, on the default printer, at the size the page showed.
    const int weighingId = m_case->db().scalar(QStringLiteral("select ID from WEIGHTING")).toInt();
    const TResultRec printed = TManagerReceipt::GetInstance()->PrintReceipt(weighingId, false, true);
    QVERIFY2(printed.Success, qPrintable(printed.Msg));
    const auto jobs = cups.waitForJobs(QStringLiteral("ticket_printer"), 1);
    QCOMPARE(jobs.size(), 1);
    const QString pdf = m_case->db().dataDir().writeFile(QStringLiteral("ticket.pdf"), jobs.first().data);
    bool ok = false;
    const QString info = ReportTest::runTool(QStringLiteral("pdfinfo"), {pdf}, &ok);
    QVERIFY2(ok, qPrintable(info));
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QCOMPARE(shownSize, QStringLiteral("A4"));
    QVERIFY2(qAbs(size.captured(1).toDouble() - 595.3) < 2 && qAbs(size.captured(2).toDouble() - 841.9) < 2,
             qPrintable(info));
    QVERIFY2(ReportTest::pdfText(pdf).contains(QStringLiteral("1260")), qPrintable(ReportTest::pdfText(pdf)));

    for (QWidget *w : main.ChildWindows())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TARVALO_TEST_MAIN(TestNewScaleWeighing)
#include "tst_newscaleweighing.moc"
