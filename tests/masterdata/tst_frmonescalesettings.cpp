/*
 * Checks the settings page of one scale against an embedded database and a settings file for each
 * test. Opening the page must not mark the scale modified. Every bound control writes its scale
 * property at once and survives a save and reload. Indicator capabilities gate the alibi, tare and
 * zero boxes. Values the controls cannot show, such as unknown ids or TCP ports out of range, are
 * kept rather than replaced. storedScale saves a scale named "Hall" through TManagerScales and
 * returns the copy reloaded into the edit list, so tests start from a scale as loaded. cleanup
 * releases the scale, measurer and settings singletons before the database goes. Message boxes and
 * program starts are caught by MessageBoxSink and RecordingDesktop.
 */
#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "core/uPortCombo.h"
#include "platform/language.h"
#include "masterdata/frmOneScaleSettings.h"
#include "platform/messageboxsink.h"
#include "scales/cItemScale.h"
#include "scales/cManagerMeasurers.h"
#include "scales/TcpIpTransmission.h"
#include "scales/cManagerScales.h"
#include "scales/drivers/uIndicatorTypes.h"
#include "support/databasecase.h"
#include "support/desktopdoubles.h"
#include "support/stationlanguage.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The catalogued indicator type with the most capabilities, or one without alibi memory and tare.
int indicatorType(bool capable)
{
    // Only catalogued types count. With capable false, the first type with neither alibi nor tare
    // is returned at once, whether or not it can zero. With capable true, the type with the most
    // of alibi, tare and zero wins; ties keep the earlier type because the comparison is strict.
    // Example: A(alibi, tare) gives count 2 and B(alibi, tare, zero) gives count 3, so B is
    // chosen. 0 is returned when nothing matches.
    int best = 0;
    int bestCount = -1;
    for (const TIndicatorType &type : IndicatorTypes()) {
        if (!type.InCatalogue())
            continue;
        if (!capable && !type.Caps.HasAlibi && !type.Caps.CanTare)
            return type.Id;
        const int count = int(type.Caps.HasAlibi) + int(type.Caps.CanTare) + int(type.Caps.CanZero);
        if (capable && count > bestCount) {
            best = type.Id;
            bestCount = count;
        }
    }
    return best;
}

// A catalogued indicator type that can do what the property switches on.
int indicatorTypeFor(const QString &property)
{
    // Property names other than the three capability switches accept any catalogued type, so the
    // rows that do not depend on capabilities get the first catalogued type; 0 is returned if none
    // is catalogued.
    for (const TIndicatorType &type : IndicatorTypes()) {
        const bool able = property == QStringLiteral("IsAlibiEnabled")  ? type.Caps.HasAlibi
                          : property == QStringLiteral("IsTareEnabled") ? type.Caps.CanTare
                          : property == QStringLiteral("IsZeroEnabled") ? type.Caps.CanZero
                                                                         : true;
        if (type.InCatalogue() && able)
            return type.Id;
    }
    return 0;
}

} // namespace

// The page of one scale, offscreen, against an embedded database and a settings file.
class TestFrmOneScaleSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openingDoesNotMarkTheScaleModified();
    void everyOptionRoundTrips_data();
    void everyOptionRoundTrips();
    void unsupportedCapabilitiesAreUndone();
    void virtualConnection();
    void thresholdControls();
    void logoSizeLimit_data();
    void logoSizeLimit();
    void receiptFileAndItsDeletion();
    void designerStartsWithItsArguments_data();
    void designerStartsWithItsArguments();
    void withoutSerialPortsThePortIsKept();
    void newScaleStoresWhatItsPageShows();
    void storedValueNoControlShowsIsKept_data();
    void storedValueNoControlShowsIsKept();
    void typedPortIsKept();
    void tcpPortThatIsNoPortIsShownAsStored_data();
    void tcpPortThatIsNoPortIsShownAsStored();
    void typedNumberThatIsNoPortIsRefused_data();
    void typedNumberThatIsNoPortIsRefused();
    void portChoicesHoldStableNames();

private:
    // A stored scale (name "Hall", connection COM) in a fresh edit list.
    TScale *storedScale(int idMeasurer = 0, int connection = 1);
    // A stored TCP scale whose port is this number, unchanged since it was loaded.
    TScale *storedTcpScale(int port);
    // The settings file key under which the scale's TCP port is stored; it depends on the id, so
    // it is built from the stored scale.
    static QString portKey(const TScale &scale)
    {
        return QStringLiteral("SCALES/ID_%1/TCP_IP_PORT").arg(scale.Id());
    }

    std::unique_ptr<DatabaseCase> m_case;
    QString m_file;
};

TScale *TestFrmOneScaleSettings::storedTcpScale(int port)
{
    // Connection 2 is the one this page shows on the TCP/IP tab.
    TScale *scale = storedScale(4, 2);
    if (!scale)
        return nullptr;
    // The port is set on the loaded copy and both flags are cleared afterwards, so the page sees
    // it as stored and unchanged since loading.
    scale->SetTcpIpPort(port);
    scale->SetIsModified(false);
    scale->SettingsModified = false;
    return scale;
}

void TestFrmOneScaleSettings::init()
{
    m_case = std::make_unique<DatabaseCase>();
    // A database that fails to open stops the test here, printing the error.
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    // The settings file is written into the database's data folder and bound to the settings
    // manager. The option lists are then built before any page is made.
    m_file = m_case->db().dataDir().writeFile("settings.vqk", TIniXml::InitialContent());
    TManagerSettings::GetInstance()->SetFileName(m_file);
    TManagerSettings::GetInstance()->BuildOptionLists();
}

void TestFrmOneScaleSettings::cleanup()
{
    TManagerScales::ReleaseInstance();
    TManagerMeasurers::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    // The database case is reset last, after every singleton that was used with it has been
    // released.
    m_case.reset();
}

TScale *TestFrmOneScaleSettings::storedScale(int idMeasurer, int connection)
{
    TManagerScales *scales = TManagerScales::GetInstance();
    auto *scale = new TScale;
    scale->SetName(QStringLiteral("Hall"));
    scale->SetIsActive(true);
    scale->SetIdMeasurer(idMeasurer);
    scale->SetIdMeasurerConnection(connection);
    // Clearing the edit list and loading again gives a list that matches the database before the
    // new scale is added.
    scales->ClearEditList();
    scales->GetScales();
    scales->GetEditList();
    scales->EditScales.append(scale);
    // A failed save only prints a warning; callers notice through the null return of the name
    // lookup below.
    const TResultRec saved = scales->Save();
    if (!saved.Success)
        qWarning() << saved.Msg;
    // ReloadNeeded forces the next GetScales to read the database again, so the pointer returned
    // is a loaded copy that carries its new id rather than the object built here.
    scales->ReloadNeeded = true;
    scales->ClearEditList();
    scales->GetScales();
    // Each test has its own database, so the name "Hall" finds the one scale saved above; nullptr
    // if the save did not reach it.
    for (TScale *s : scales->GetEditList()) {
        if (s->Name() == QStringLiteral("Hall"))
            return s;
    }
    return nullptr;
}

void TestFrmOneScaleSettings::openingDoesNotMarkTheScaleModified()
{
    TScale *scale = storedScale(indicatorType(true));
    QVERIFY(scale);
    // After the values are set, all three flags are cleared, so any mark seen once the page is
    // built comes from the page itself.
    scale->SetReceiptPrintGraphic(true);
    scale->SetIsThresholdWeighing(false);
    scale->SetIsModified(false);
    scale->DbModified = false;
    scale->SettingsModified = false;
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    QVERIFY(!scale->IsModified());
    QVERIFY(!scale->DbModified);
    QVERIFY(!scale->SettingsModified);
    QCOMPARE(page.findChild<QLineEdit *>("edtName")->text(), QStringLiteral("Hall"));
    QVERIFY(page.findChild<QRadioButton *>("rbPrintGraphic")->isChecked());
    // The catalogue's hint and recommended settings for the stored indicator.
    QCOMPARE(page.memHint()->toPlainText(),
             TManagerMeasurers::GetInstance()->GetMeasurerHint(scale->IdMeasurer(), 1));
    std::vector<TItemMeasurerSetting> rows;
    TManagerMeasurers::GetInstance()->GetRecommendedSettings(scale->IdMeasurer(), 1, rows);
    // One tree row for each recommended setting of the stored indicator on connection 1.
    QCOMPARE(page.lvSettings()->topLevelItemCount(), int(rows.size()));
    QCOMPARE(page.pcMain()->currentIndex(), 0);
    QCOMPARE(page.pcReceipt()->currentIndex(), 0);
    // Automatic weighing stays hidden, and the IO output controls start disabled.
    QVERIFY(page.findChild<QCheckBox *>("chkAutomatWeighing")->isHidden());
    QVERIFY(!page.findChild<QCheckBox *>("chkIoIsOutputActive")->isEnabled());
    QVERIFY(!page.findChild<QSpinBox *>("spnIoOutputNbr")->isEnabled());
}

void TestFrmOneScaleSettings::everyOptionRoundTrips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value"); // for combo boxes: -1 takes the last item
    QTest::addRow("name") << "edtName" << "Name" << QVariant(QStringLiteral("Weighbridge"));
    QTest::addRow("description") << "memDescription" << "Description" << QVariant(QStringLiteral("North gate"));
    QTest::addRow("active") << "chkActive" << "IsActive" << QVariant(false);
    QTest::addRow("auto start") << "chkAutoStart" << "AutoStart" << QVariant(true);
    QTest::addRow("meter") << "cmbMeasurer" << "IdMeasurer" << QVariant(-1);
    QTest::addRow("connection") << "cmbConnection" << "IdMeasurerConnection" << QVariant(2);
    QTest::addRow("division") << "spnPlotValue" << "PlotValue" << QVariant(0.5);
    QTest::addRow("capacity") << "spnLoadValue" << "LoadValue" << QVariant(60000.0);
    QTest::addRow("unit") << "cmbUnit" << "IdUnit" << QVariant(-1);
    QTest::addRow("accuracy") << "spnAccuracy" << "Accuracy" << QVariant(3);
    QTest::addRow("port nbr") << "spnMeasurePortNbr" << "MeasurePortNbr" << QVariant(42);
    QTest::addRow("baud rate") << "cmbBaudRate" << "IdMeasurerBaudRate" << QVariant(-1);
    QTest::addRow("flow control") << "cmbFlowControl" << "IdMeasurerFlowControl" << QVariant(-1);
    QTest::addRow("parity") << "cmbParity" << "IdMeasurerParity" << QVariant(-1);
    QTest::addRow("data bits") << "cmbDataBits" << "IdMeasurerDataBits" << QVariant(-1);
    QTest::addRow("stop bits") << "cmbStopBits" << "IdMeasurerStopBits" << QVariant(-1);
    QTest::addRow("ip") << "edtTcpIp" << "TcpIp" << QVariant(QStringLiteral("10.0.0.7"));
    QTest::addRow("ip port") << "spnTcpIpPort" << "TcpIpPort" << QVariant(4001);
    QTest::addRow("auto print") << "chkReceiptAutoPrint" << "ReceiptAutoPrint" << QVariant(true);
    QTest::addRow("chosen printer") << "chkReceiptDefaultPrinter" << "ReceiptDefaultPrinter" << QVariant(false);
    QTest::addRow("copies") << "spnReceiptCopyNbr" << "ReceiptCopyNbr" << QVariant(4);
    QTest::addRow("receipt size") << "cmbReceiptSize" << "IdReceiptWeight" << QVariant(-1);
    QTest::addRow("imprint 1") << "edtReceiptFooter1" << "ReceiptFooter1" << QVariant(QStringLiteral("Thanks"));
    QTest::addRow("imprint 4") << "edtReceiptFooter4" << "ReceiptFooter4" << QVariant(QStringLiteral("Gate 4"));
    QTest::addRow("alibi info") << "chkReceiptIsAlibiInfo" << "ReceiptIsAlibiInfo" << QVariant(true);
    QTest::addRow("rotate") << "chkReceipt90Degree" << "Receipt90Degree" << QVariant(true);
    QTest::addRow("text mode") << "rbPrintText" << "ReceiptPrintGraphic" << QVariant(false);
    QTest::addRow("logo print") << "chkLogoPrint" << "LogoPrint" << QVariant(true);
    QTest::addRow("photo print") << "chkPhotoPrint" << "PhotoPrint" << QVariant(true);
    QTest::addRow("esc command") << "cmbReceiptESC" << "IdReceiptESC" << QVariant(-1);
    QTest::addRow("oem") << "chkReceiptIsOEM" << "ReceiptIsOEM" << QVariant(true);
    QTest::addRow("end of page") << "chkReceiptIsEndOfPage" << "ReceiptIsEndOfPage" << QVariant(true);
    QTest::addRow("graphic simulation") << "chkReceiptIsSymGraphic" << "ReceiptIsSymGraphic" << QVariant(true);
    QTest::addRow("component size") << "cmbComponentSize" << "IdComponentSize" << QVariant(-1);
    QTest::addRow("clear values") << "chkClearValuesAfterWeight" << "ClearValuesAfterWeight" << QVariant(true);
    QTest::addRow("show unit") << "chkShowUnit" << "ShowUnit" << QVariant(false);
    QTest::addRow("value font") << "spnFontValueHeight" << "FontValueHeight" << QVariant(55);
    QTest::addRow("unit font") << "spnFontUnitHeight" << "FontUnitHeight" << QVariant(40);
    QTest::addRow("counting") << "chkCountingWeighing" << "CountingWeighing" << QVariant(true);
    QTest::addRow("rounding") << "cmbCountingRound" << "IdCountingRound" << QVariant(-1);
    QTest::addRow("tare") << "chkIsTareEnabled" << "IsTareEnabled" << QVariant(true);
    QTest::addRow("zero") << "chkIsZeroEnabled" << "IsZeroEnabled" << QVariant(true);
    QTest::addRow("hand tare") << "chkIsHandTareEnabled" << "IsHandTareEnabled" << QVariant(true);
    QTest::addRow("threshold") << "chkIsThresholdWeighing" << "IsThresholdWeighing" << QVariant(true);
    QTest::addRow("threshold value") << "spnWeighingThresholdValue" << "WeighingThresholdValue" << QVariant(250.5);
    QTest::addRow("cameras") << "chkCameraHandlingEnabled" << "CameraHandlingEnabled" << QVariant(true);
    QTest::addRow("camera 1") << "chkCamera1Enabled" << "Camera1Enabled" << QVariant(true);
    QTest::addRow("camera 4") << "chkCamera4Enabled" << "Camera4Enabled" << QVariant(true);
    QTest::addRow("preview with window") << "chkCameraAutoOpenWindow" << "CameraAutoOpenWindow" << QVariant(true);
    QTest::addRow("save pictures") << "chkCameraSavePictures" << "CameraSavePictures" << QVariant(true);
    QTest::addRow("pictures to database") << "rbCameraSavePictureToDB" << "CameraSavePictureToDB" << QVariant(true);
    QTest::addRow("pictures folder") << "edtCameraPicturesPath" << "CameraPicturesPath"
                                     << QVariant(QStringLiteral("/srv/pictures"));
}

void TestFrmOneScaleSettings::everyOptionRoundTrips()
{
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    const QByteArray name = property.toLatin1();
    // The indicator chosen can do what this row switches on, so a capability box ticked in this
    // row is not undone by the page.
    TScale *scale = storedScale(indicatorTypeFor(property));
    QVERIFY(scale);
    // The "pictures to database" radio button is reachable only when saving pictures is on.
    // Starting from disk makes the click a real change.
    if (property == QStringLiteral("CameraSavePictureToDB")) {
        scale->SetCameraSavePictures(true);
        scale->SetCameraSavePictureToDisk(true);
    }
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    QWidget *widget = page.findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    QVariant expected = value;
    // Combos store ids as item data, so the expected value becomes the data of the chosen item
    // rather than the value from the row.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QVERIFY(combo->count() > 1);
        // -1: the last entry that differs from what the scale holds.
        int index = -1;
        // The scan runs from the end and stops at the first item whose data differs from the
        // scale's current value. If every item matches, index stays -1 and the check below fails.
        if (value.toInt() < 0) {
            for (int i = combo->count() - 1; i >= 0 && index < 0; --i) {
                if (combo->itemData(i) != scale->property(name.constData()))
                    index = i;
            }
        } else {
            index = combo->findData(value);
        }
        QVERIFY(index >= 0);
        QVERIFY2(combo->itemData(index) != scale->property(name.constData()), "the value must change");
        combo->setCurrentIndex(index);
        expected = combo->itemData(index);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->clear();
        QTest::keyClicks(edit, value.toString());
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        text->setPlainText(value.toString());
    } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        // A box must start in the opposite state, so that one click changes it.
        QVERIFY(box->isChecked() != value.toBool());
        box->click();
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        QVERIFY(!radio->isChecked());
        radio->click();
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        spin->setValue(value.toInt());
    } else if (auto *real = qobject_cast<QDoubleSpinBox *>(widget)) {
        // Enabled first because some double spin boxes are disabled until another option is on;
        // the threshold value is one of them, as thresholdControls shows.
        real->setEnabled(true);
        real->setValue(value.toDouble());
    }
    // The value reaches the scale at once, before any save.
    QCOMPARE(scale->property(name.constData()), expected);
    // Which flag is set depends on where the property is stored, in the database or in the
    // settings file.
    QVERIFY(scale->DbModified || scale->SettingsModified);
    const int id = scale->Id();

    const TResultRec saved = TManagerScales::GetInstance()->Save();
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    // Read back from the database and the settings file by a fresh manager.
    TManagerScales::ReleaseInstance();
    TManagerScales::GetInstance()->SetSettingsFileName(m_file);
    TScale *reloaded = TManagerScales::GetInstance()->GetScaleById(id);
    QVERIFY(reloaded);
    QCOMPARE(reloaded->property(name.constData()), expected);
}

void TestFrmOneScaleSettings::unsupportedCapabilitiesAreUndone()
{
    // Both kinds of indicator must exist in the catalogue, and the capable one must at least be
    // able to tare.
    const int capable = indicatorType(true);
    const int bare = indicatorType(false);
    QVERIFY(capable > 0 && bare > 0);
    QVERIFY(FindIndicatorType(capable)->Caps.CanTare);
    TScale *scale = storedScale(capable);
    QVERIFY(scale);
    // All three capabilities are stored as on; while the page opens they are shown as stored.
    scale->SetIsAlibiEnabled(true);
    scale->SetIsTareEnabled(true);
    scale->SetIsZeroEnabled(true);
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    auto *alibi = page.findChild<QCheckBox *>("chkIsAlibiEnabled");
    auto *tare = page.findChild<QCheckBox *>("chkIsTareEnabled");
    auto *zero = page.findChild<QCheckBox *>("chkIsZeroEnabled");
    QVERIFY(alibi->isChecked() && tare->isChecked() && zero->isChecked());
    // What was stored counts while the page opens; a change of indicator undoes what it lacks.
    auto *meter = page.findChild<QComboBox *>("cmbMeasurer");
    // Choosing the bare indicator in the combo writes it to the scale and unticks, in boxes and on
    // the scale, whatever it lacks.
    meter->setCurrentIndex(meter->findData(bare));
    QCOMPARE(scale->IdMeasurer(), bare);
    // What the new indicator cannot do is unticked; what it can stays.
    const TIndicatorCapabilities caps = FindIndicatorType(bare)->Caps;
    QVERIFY(!alibi->isChecked());
    QCOMPARE(tare->isChecked(), caps.CanTare);
    QCOMPARE(zero->isChecked(), caps.CanZero);
    QCOMPARE(scale->IsAlibiEnabled(), false);
    QCOMPARE(scale->IsTareEnabled(), caps.CanTare);
    QCOMPARE(scale->IsZeroEnabled(), caps.CanZero);
    // Ticking again is undone at once where the indicator lacks the capability.
    for (const auto &[box, able] : {std::pair{alibi, false}, std::pair{tare, caps.CanTare}, std::pair{zero, caps.CanZero}}) {
        box->setChecked(false);
        box->click();
        QVERIFY2(box->isChecked() == able, qPrintable(box->objectName()));
    }
    QVERIFY(!scale->IsAlibiEnabled());
    // The hint follows the newly chosen indicator.
    QCOMPARE(page.memHint()->toPlainText(), TManagerMeasurers::GetInstance()->GetMeasurerHint(bare, 1));
}

void TestFrmOneScaleSettings::virtualConnection()
{
    // Connection 3 is the virtual connection. Stored that way, it is shown on its own tab without
    // any warning.
    TScale *scale = storedScale(0, 3);
    QVERIFY(scale);
    MessageBoxSink boxes;
    {
        // The page lives only inside this block, so it is destroyed while the sink declared above
        // it still exists.
        TFormOneScaleSettings page(nullptr, scale);
        page.show();
        QVERIFY(page.pcConnection()->isTabVisible(page.pcConnection()->indexOf(page.tsVirtual())));
        QVERIFY(!page.pcConnection()->isTabVisible(page.pcConnection()->indexOf(page.tsCom())));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(scale->IdMeasurerConnection(), 3);
        auto *connection = page.findChild<QComboBox *>("cmbConnection");
        // Choosing connection 2 swaps the virtual tab for the TCP/IP tab.
        connection->setCurrentIndex(connection->findData(2));
        QVERIFY(page.pcConnection()->isTabVisible(page.pcConnection()->indexOf(page.tsTcpIp())));
        QVERIFY(!page.pcConnection()->isTabVisible(page.pcConnection()->indexOf(page.tsVirtual())));
        // Chosen by hand, the virtual connection is refused and COM comes back.
        connection->setCurrentIndex(connection->findData(3));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
        QCOMPARE(boxes.last().text, strtxtFunctionNotAvailable);
        QCOMPARE(scale->IdMeasurerConnection(), 1);
        QCOMPARE(connection->currentData().toInt(), 1);
        QVERIFY(page.pcConnection()->isTabVisible(page.pcConnection()->indexOf(page.tsCom())));
    }
}

void TestFrmOneScaleSettings::thresholdControls()
{
    TScale *scale = storedScale();
    QVERIFY(scale);
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    auto *threshold = page.findChild<QCheckBox *>("chkIsThresholdWeighing");
    auto *stable = page.findChild<QCheckBox *>("chkIsAutoStableWeighing");
    auto *value = page.findChild<QDoubleSpinBox *>("spnWeighingThresholdValue");
    QVERIFY(!threshold->isChecked());
    // Both controls depend on threshold weighing, which is off here.
    QVERIFY(!stable->isEnabled() && !value->isEnabled());
    threshold->click();
    QVERIFY(stable->isEnabled() && value->isEnabled());
    stable->click();
    QVERIFY(scale->IsAutoStableWeighing());
    // Turning threshold weighing off again disables and unticks auto-stable, and clears it on the
    // scale.
    threshold->click();
    QVERIFY(!stable->isEnabled() && !stable->isChecked());
    QVERIFY(!scale->IsAutoStableWeighing());
    // Saving pictures decides whether their place can be chosen.
    auto *save = page.findChild<QCheckBox *>("chkCameraSavePictures");
    auto *disk = page.findChild<QRadioButton *>("rbCameraSavePictureToDisk");
    // The disk radio button is enabled exactly when saving pictures is on, before and after the
    // toggle.
    QCOMPARE(disk->isEnabled(), save->isChecked());
    save->click();
    QCOMPARE(disk->isEnabled(), save->isChecked());
    // The printer list is for the chosen printer only.
    auto *defaultPrinter = page.findChild<QCheckBox *>("chkReceiptDefaultPrinter");
    defaultPrinter->setChecked(true);
    QVERIFY(!page.cmbPrinter()->isEnabled());
    defaultPrinter->setChecked(false);
    QVERIFY(page.cmbPrinter()->isEnabled());
}

void TestFrmOneScaleSettings::logoSizeLimit_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("accepted");
    // The limit is inclusive: 500 × 1024 = 512000 bytes is accepted, 501 × 1024 = 513024 is
    // refused.
    QTest::addRow("499 KB") << qint64(499 * 1024) << true;
    QTest::addRow("exactly 500 KB") << qint64(500 * 1024) << true;
    QTest::addRow("501 KB") << qint64(501 * 1024) << false;
}

void TestFrmOneScaleSettings::logoSizeLimit()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, accepted);
    TScale *scale = storedScale();
    QVERIFY(scale);
    // A real picture, padded to the size (PNG readers ignore bytes after the end chunk).
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString file = m_case->db().dataDir().filePath("logo.png");
    QVERIFY(picture.save(file, "PNG"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::Append));
    // Zero bytes pad the PNG up to the exact size of the row. The saved picture must be smaller
    // than the smallest row, or nothing is written and the write check fails.
    QVERIFY(out.write(QByteArray(bytes - out.size(), '\0')) > 0);
    out.close();
    QCOMPARE(QFileInfo(file).size(), bytes);

    TFormOneScaleSettings page(nullptr, scale);
    MessageBoxSink boxes;
    // A refused logo leaves the scale's new logo path empty and the preview without a picture, and
    // shows one error box with strtxtFormOneScaleSettings001.
    QCOMPARE(page.LoadLogo(file), accepted);
    QCOMPARE(scale->LogoNewPath(), accepted ? file : QString());
    QCOMPARE(page.imgLogo()->pixmap().isNull(), !accepted);
    QCOMPARE(boxes.count(), accepted ? 0 : 1);
    if (!accepted) {
        QCOMPARE(boxes.last().kind, MessageBoxKind::Error);
        QCOMPARE(boxes.last().text, strtxtFormOneScaleSettings001);
    }
}

void TestFrmOneScaleSettings::receiptFileAndItsDeletion()
{
    TScale *scale = storedScale();
    QVERIFY(scale);
    TFormOneScaleSettings page(nullptr, scale);
    MessageBoxSink boxes;
    // An empty field asks nothing.
    QVERIFY(!page.DeleteReceipt());
    QCOMPARE(boxes.count(), 0);
    // Loading a receipt file shows only its file name but stores the full path as the scale's new
    // receipt path.
    page.LoadReceipt(QStringLiteral("/tmp/layouts/my_ticket.fr3"));
    QCOMPARE(page.edtReceiptCustom()->text(), QStringLiteral("my_ticket.fr3"));
    QCOMPARE(scale->ReceiptCustomNewPath(), QStringLiteral("/tmp/layouts/my_ticket.fr3"));
    // The sink answers the next question with No: DeleteReceipt returns false after asking
    // strtxtFormOneScaleSettings024, and the field keeps the file.
    boxes.answerNext(MessageBoxAnswer::No);
    QVERIFY(!page.DeleteReceipt());
    QCOMPARE(boxes.last().text, strtxtFormOneScaleSettings024);
    QCOMPARE(page.edtReceiptCustom()->text(), QStringLiteral("my_ticket.fr3"));
    // Yes clears both the field and the stored path.
    boxes.answerNext(MessageBoxAnswer::Yes);
    QVERIFY(page.DeleteReceipt());
    QVERIFY(page.edtReceiptCustom()->text().isEmpty());
    QVERIFY(scale->ReceiptCustomNewPath().isEmpty());
}

void TestFrmOneScaleSettings::designerStartsWithItsArguments_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("switchText");
    // Language ids 1 to 3 give their own switch; 4 and the unknown 9 fall back to "-EN".
    QTest::addRow("Polish") << 1 << "-PL";
    QTest::addRow("English") << 2 << "-EN";
    QTest::addRow("German") << 3 << "-DE";
    QTest::addRow("Spanish") << 4 << "-EN";
    QTest::addRow("unknown") << 9 << "-EN";
}

void TestFrmOneScaleSettings::designerStartsWithItsArguments()
{
    QFETCH(int, language);
    QFETCH(QString, switchText);
    TScale *scale = storedScale();
    QVERIFY(scale);
    TManagerSettings::GetInstance()->Current()->SetIdLanguage(language);
    RecordingDesktop desktop;
    // The designer the build put into repDesigner/ of the program folder, with its catalogue.
    const QString program = TFormOneScaleSettings::DesignerPath();
    // The designer must have been built into repDesigner/ under the program folder, with
    // reports.vqk next to it; otherwise the test fails and names the path.
    QCOMPARE(program, THelpFunctions::GetProgramDir() + "repDesigner/QuenvikReportDesigner");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + " was not built there"));
    QVERIFY(QFileInfo::exists(QFileInfo(program).dir().filePath("reports.vqk")));
    TFormOneScaleSettings page(nullptr, scale);
    auto *button = page.findChild<QPushButton *>("btnDesigner");
    QVERIFY(button);
    // A click on the designer button starts the program once with three arguments: the language
    // switch, the localization folder and the reports folder, both under the program folder and
    // ending in a slash.
    button->click();
    QCOMPARE(desktop.started.size(), 1);
    QCOMPARE(desktop.started[0].first, program);
    QCOMPARE(desktop.started[0].second, QStringList({switchText, THelpFunctions::GetProgramDir() + "fr_localization/",
                                             THelpFunctions::GetProgramDir() + "reports/"}));
}

void TestFrmOneScaleSettings::withoutSerialPortsThePortIsKept()
{
    // The note about missing ports appears only when no serial port is found, so machines that
    // have ports skip this test.
    if (!PortCombo::Choices().isEmpty())
        QSKIP("This machine has serial ports");
    TScale *scale = storedScale();
    QVERIFY(scale);
    scale->SetPortCom(QStringLiteral("/dev/ttyUSB7"));
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    // The label says that none was found; the stored port is shown and kept.
    QVERIFY(page.lblNoComPorts()->isVisible());
    QCOMPARE(page.lblNoComPorts()->text(), strtxtFormOneScaleSettings002);
    QCOMPARE(page.cmbPortCom()->currentText(), QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(scale->PortCom(), QStringLiteral("/dev/ttyUSB7"));
}

void TestFrmOneScaleSettings::newScaleStoresWhatItsPageShows()
{
    // A scale as the settings dialog adds it: nothing chosen yet.
    TScale scale;
    // Ids of 0 mean nothing has been chosen yet on this new scale.
    QCOMPARE(scale.IdMeasurer(), 0);
    QCOMPARE(scale.IdUnit(), 0);
    QCOMPARE(scale.IdReceiptWeight(), 0);
    TFormOneScaleSettings page(nullptr, &scale);
    page.show();
    int combos = 0;
    // Only combos carrying a "boundProperty" dynamic property are checked. Each must show an item,
    // and the scale must already hold that item's data, so the page writes its defaults into the
    // new scale.
    for (QComboBox *box : page.findChildren<QComboBox *>()) {
        const QString property = box->property("boundProperty").toString();
        if (property.isEmpty())
            continue;
        ++combos;
        QVERIFY2(box->currentIndex() >= 0, qPrintable(box->objectName() + " shows nothing"));
        QCOMPARE(scale.property(property.toLatin1().constData()).toInt(), box->currentData().toInt());
    }
    // At least 12 bound combos are expected.
    QVERIFY(combos >= 12);
    // Every check box shows what the scale holds.
    for (QCheckBox *box : page.findChildren<QCheckBox *>()) {
        const QString property = box->property("boundProperty").toString();
        if (!property.isEmpty())
            QVERIFY2(scale.property(property.toLatin1().constData()).toBool() == box->isChecked(),
                     qPrintable(box->objectName()));
    }
    // The serial line starts at 9600 baud, no flow control, no parity, 8 data bits, 1 stop bit.
    const QList<std::pair<const char *, QString>> serial = {{"cmbBaudRate", "9600"}, {"cmbFlowControl", "None"},
                                                            {"cmbParity", "None"}, {"cmbDataBits", "8"},
                                                            {"cmbStopBits", "1"}};
    for (const auto &[name, text] : serial)
        QCOMPARE(page.findChild<QComboBox *>(name)->currentText(), text);
    // The ids stored for those defaults, as this test expects them: 9600 baud is 8, flow control
    // None is 3, parity None is 1, 8 data bits is 4 and 1 stop bit is 1.
    QCOMPARE(scale.IdMeasurerBaudRate(), 8);
    QCOMPARE(scale.IdMeasurerFlowControl(), 3);
    QCOMPARE(scale.IdMeasurerParity(), 1);
    QCOMPARE(scale.IdMeasurerDataBits(), 4);
    QCOMPARE(scale.IdMeasurerStopBits(), 1);
    // The indicator shown is the scale's, and so are its connection part and hint, at once.
    const int meter = page.findChild<QComboBox *>("cmbMeasurer")->currentData().toInt();
    QVERIFY(meter > 0);
    QCOMPARE(scale.IdMeasurer(), meter);
    QCOMPARE(scale.IdMeasurerConnection(), 1);
    QVERIFY(page.pcConnection()->isVisibleTo(&page));
    QVERIFY(page.pcConnection()->isTabVisible(page.pcConnection()->indexOf(page.tsCom())));
    QCOMPARE(page.pcConnection()->currentWidget(), page.tsCom());
    const QString hint = TManagerMeasurers::GetInstance()->GetMeasurerHint(meter, 1);
    QVERIFY(!hint.isEmpty());
    QCOMPARE(page.memHint()->toPlainText(), hint);
    QVERIFY(scale.IdUnit() > 0);
    // The receipt size and the unit also receive real ids (above 0) taken from their combos.
    QCOMPARE(scale.IdReceiptWeight(), page.findChild<QComboBox *>("cmbReceiptSize")->currentData().toInt());
    QVERIFY(scale.IdReceiptWeight() > 0);
    // The values shown differ from what the scale held: its options must be written.
    QVERIFY(scale.SettingsModified);
}

void TestFrmOneScaleSettings::storedValueNoControlShowsIsKept_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("control");
    // Each row stores a value the control cannot show: ids missing from the combo's items, or
    // numbers outside the spin box's range.
    QTest::addRow("indicator without a catalogue row") << "IdMeasurer" << 25 << "cmbMeasurer";
    QTest::addRow("unknown indicator") << "IdMeasurer" << 9999 << "cmbMeasurer";
    QTest::addRow("connection 0") << "IdMeasurerConnection" << 0 << "cmbConnection";
    QTest::addRow("unit 0") << "IdUnit" << 0 << "cmbUnit";
    QTest::addRow("unknown unit") << "IdUnit" << 987654 << "cmbUnit";
    QTest::addRow("baud rate 0") << "IdMeasurerBaudRate" << 0 << "cmbBaudRate";
    QTest::addRow("data bits 77") << "IdMeasurerDataBits" << 77 << "cmbDataBits";
    QTest::addRow("receipt size 0") << "IdReceiptWeight" << 0 << "cmbReceiptSize";
    QTest::addRow("rounding 0") << "IdCountingRound" << 0 << "cmbCountingRound";
    QTest::addRow("copies 0") << "ReceiptCopyNbr" << 0 << "spnReceiptCopyNbr";
    QTest::addRow("accuracy 6") << "Accuracy" << 6 << "spnAccuracy";
}

// A stored value that its control cannot show stays the scale's: opening the page
// changes nothing, a change of another option saves it as it was, and only a choice
// in its own control replaces it.
void TestFrmOneScaleSettings::storedValueNoControlShowsIsKept()
{
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(QString, control);
    const QByteArray name = property.toLatin1();
    QString key;
    // The settings file key of the property is looked up among the station fields; a property that
    // is not one of them fails the test.
    for (const TSettingsField &field : TScale::StationFields()) {
        if (name == field.Property)
            key = QString::fromLatin1(field.Key);
    }
    QVERIFY(!key.isEmpty());
    TScale *scale = storedScale(indicatorType(true));
    QVERIFY(scale);
    // The value is set on the loaded copy and the flags are cleared, so the page sees it as the
    // stored value.
    scale->setProperty(name.constData(), value);
    scale->SetIsModified(false);
    scale->SettingsModified = false;
    const int id = scale->Id();
    const QString path = QStringLiteral("SCALES/ID_%1/").arg(id) + key;
    {
        TFormOneScaleSettings page(nullptr, scale);
        page.show();
        auto *combo = page.findChild<QComboBox *>(control);
        if (combo) {
            // The combo has no item with that value and shows no selection, yet the value stays on
            // the scale.
            QCOMPARE(combo->findData(value), -1);
            QCOMPARE(combo->currentIndex(), -1);
        } else {
            QVERIFY(page.findChild<QSpinBox *>(control));
        }
        QCOMPARE(scale->property(name.constData()).toInt(), value);
        QVERIFY(!scale->IsModified());
        QVERIFY(!scale->SettingsModified);
        QVERIFY(!scale->DbModified);

        // Another option changed: the scale is saved with the value as stored.
        page.findChild<QCheckBox *>(QStringLiteral("chkReceiptAutoPrint"))->click();
        QVERIFY(scale->SettingsModified);
        QCOMPARE(scale->property(name.constData()).toInt(), value);
        const TResultRec saved = TManagerScales::GetInstance()->Save();
        QVERIFY2(saved.Success, qPrintable(saved.Msg));
        // After the save, the file holds the stored number unchanged.
        QCOMPARE(TIniXml(m_file).ReadString(path), QString::number(value));

        // Its own control chosen: the entry is the scale's.
        if (combo) {
            // A choice in the value's own control replaces it: the combo's first item, or the spin
            // box's other end (the maximum if it sits at the minimum, else the minimum).
            combo->setCurrentIndex(0);
            QCOMPARE(scale->property(name.constData()), combo->itemData(0));
        } else {
            auto *spin = page.findChild<QSpinBox *>(control);
            spin->setValue(spin->minimum() == spin->value() ? spin->maximum() : spin->minimum());
            QCOMPARE(scale->property(name.constData()).toInt(), spin->value());
        }
        QVERIFY(scale->SettingsModified);
    }
}

void TestFrmOneScaleSettings::typedPortIsKept()
{
    TScale *scale = storedScale(indicatorType(true));
    QVERIFY(scale);
    // A device path that does not exist on this machine.
    const QString absent = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    scale->SetPortCom(absent);
    scale->SettingsModified = false;
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    QComboBox *port = page.cmbPortCom();
    QVERIFY(port);
    // The port combo is editable, so a path can be typed as well as chosen.
    QVERIFY(port->isEditable());
    // A port absent now is shown as stored and not changed by opening the page.
    QCOMPARE(port->currentText(), absent);
    QCOMPARE(scale->PortCom(), absent);
    QVERIFY(!scale->SettingsModified);
    // A device path typed in is the scale's port.
    port->lineEdit()->selectAll();
    // Typing over the selection writes every keystroke to the scale; the final text is the new
    // port.
    QTest::keyClicks(port->lineEdit(), QStringLiteral("/dev/pts/77"));
    QCOMPARE(scale->PortCom(), QStringLiteral("/dev/pts/77"));
    QVERIFY(scale->SettingsModified);
    // Enter in the field does not reach the dialog.
    QTest::keyClick(port->lineEdit(), Qt::Key_Return);
    QCOMPARE(scale->PortCom(), QStringLiteral("/dev/pts/77"));
    QCOMPARE(port->findText(QStringLiteral("/dev/pts/77")), -1);
    // An entry of the list chosen replaces it.
    if (port->count() > 0) {
        port->setCurrentIndex(0);
        QCOMPARE(scale->PortCom(), port->itemText(0));
    }
}

void TestFrmOneScaleSettings::tcpPortThatIsNoPortIsShownAsStored_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("language");
    // 70000, 65536 and -1 lie outside 0 to 65535. 65535 is a real port and serves as the case
    // where no note appears.
    QTest::addRow("70000, English") << 70000 << int(LanguageDispatcher::English);
    QTest::addRow("65536, German") << 65536 << int(LanguageDispatcher::German);
    QTest::addRow("-1, Polish") << -1 << int(LanguageDispatcher::Polish);
    QTest::addRow("70000, Spanish") << 70000 << int(LanguageDispatcher::Spanish);
    QTest::addRow("65535, a port") << 65535 << int(LanguageDispatcher::German);
}

// A TCP port stored outside 0 to 65535 (a settings file edited by hand) is shown as it
// is, not as the nearest port, with a note in the station's language that it is no port;
// OK with another option changed keeps it, and a port typed in its place is taken and
// ends the note.
void TestFrmOneScaleSettings::tcpPortThatIsNoPortIsShownAsStored()
{
    QFETCH(int, stored);
    QFETCH(int, language);
    // The station language is set for the duration of the test, so the note is read in that
    // language.
    const StationLanguage speaking(language);
    TScale *scale = storedTcpScale(stored);
    QVERIFY(scale);
    const QString path = portKey(*scale);
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    QCOMPARE(page.pcConnection()->currentWidget(), page.tsTcpIp());
    auto *port = page.findChild<QSpinBox *>(QStringLiteral("spnTcpIpPort"));
    QVERIFY(port);
    // The spin box shows the raw stored number, not one clamped into the port range.
    QCOMPARE(port->value(), stored);
    QCOMPARE(port->text(), QString::number(stored));
    const bool isPort = stored >= 0 && stored <= 65535;
    QCOMPARE(page.lblTcpIpPortNote()->isVisible(), !isPort);
    if (!isPort) {
        // The note is the stored strtxtTCPIP_Port_Error text in that language with %d replaced by
        // the number; for 70000 it reads the text with "70000" in place of %d.
        const QString words = TFormResources::StoredText(u"strtxtTCPIP_Port_Error", language);
        QVERIFY(words.contains(QLatin1String("%d")));
        QCOMPARE(page.lblTcpIpPortNote()->text(), QString(words).replace(QLatin1String("%d"), QString::number(stored)));
    }
    QVERIFY(!scale->IsModified());
    QVERIFY(!scale->SettingsModified);

    // Another option changed: the port is saved as it was stored.
    page.findChild<QCheckBox *>(QStringLiteral("chkReceiptAutoPrint"))->click();
    QVERIFY(scale->SettingsModified);
    TResultRec saved = TManagerScales::GetInstance()->Save();
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    QCOMPARE(TIniXml(m_file).ReadString(path), QString::number(stored));

    // A port typed in its place is the scale's, and the note goes.
    port->setFocus();
    // Select all, type, then Tab to leave the box, so that the typed value is committed.
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("4001"));
    QTest::keyClick(port, Qt::Key_Tab);
    QCOMPARE(scale->TcpIpPort(), 4001);
    QVERIFY(page.lblTcpIpPortNote()->isHidden());
    saved = TManagerScales::GetInstance()->Save();
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    QCOMPARE(TIniXml(m_file).ReadString(path), QStringLiteral("4001"));
}

void TestFrmOneScaleSettings::typedNumberThatIsNoPortIsRefused_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kept"); // what the box shows and the scale holds after the typing
    // The last key would make a number that is no port: it is not taken.
    QTest::addRow("69999 over a stored 70000") << 70000 << "69999" << 6999;
    QTest::addRow("65536 over a stored 70000") << 70000 << "65536" << 6553;
    QTest::addRow("70001 over a stored 70000") << 70000 << "70001" << 7000;
    QTest::addRow("69999 over a port") << 4001 << "69999" << 6999;
    QTest::addRow("the stored 70000 typed again") << 70000 << "70000" << 70000;
    QTest::addRow("14001 over a stored 70000") << 70000 << "14001" << 14001;
    QTest::addRow("65535 over a stored 70000") << 70000 << "65535" << 65535;
}

// Only the stored number itself is kept when it is no port: another number outside the
// ports cannot be typed into the box, as in a box of the ports alone; a port typed is
// taken and stored.
void TestFrmOneScaleSettings::typedNumberThatIsNoPortIsRefused()
{
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(int, kept);
    const StationLanguage speaking(LanguageDispatcher::English);
    TScale *scale = storedTcpScale(stored);
    QVERIFY(scale);
    const QString path = portKey(*scale);
    TFormOneScaleSettings page(nullptr, scale);
    page.show();
    auto *port = page.findChild<QSpinBox *>(QStringLiteral("spnTcpIpPort"));
    QVERIFY(port);
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, typed);
    QTest::keyClick(port, Qt::Key_Tab);
    QCOMPARE(port->text(), QString::number(kept));
    QCOMPARE(port->value(), kept);
    QCOMPARE(scale->TcpIpPort(), kept);
    // The note shows only while the kept number is not a port, which here is only the stored 70000
    // typed again.
    QCOMPARE(page.lblTcpIpPortNote()->isVisible(), !TTcpIpTransmission::IsPort(kept));
    // Nor does a step reach a number that is no port.
    port->stepBy(1);
    QVERIFY2(TTcpIpTransmission::IsPort(port->value()) || port->value() == stored, qPrintable(port->text()));

    // The scale saved: the file holds what the box holds.
    const TResultRec saved = TManagerScales::GetInstance()->Save();
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    // The saved file holds exactly what the box shows.
    QCOMPARE(TIniXml(m_file).ReadString(path), QString::number(port->value()));
}

void TestFrmOneScaleSettings::portChoicesHoldStableNames()
{
    // A by-id folder as udev lays it: links named after the adapter.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty file named ttyUSB3 serves as the target that both links point to.
    const QString target = dir.filePath(QStringLiteral("ttyUSB3"));
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    const QString byId = dir.filePath(QStringLiteral("by-id"));
    QVERIFY(QDir().mkpath(byId));
    // The links are created in the opposite order to the one expected below, which shows that the
    // by-id entries are sorted by name.
    for (const char *name : {"usb-Prolific_PL2303-if00-port0", "usb-FTDI_FT232R_A50285BI-if00-port0"})
        QVERIFY(QFile::link(target, byId + QLatin1Char('/') + QLatin1String(name)));
    // The choices are the enumerated ports first, then the full paths of the links in the given
    // folder.
    const QStringList choices = PortCombo::Choices(byId);
    QStringList enumerated;
    THelpFunctions::GetSerialPorts(enumerated);
    QCOMPARE(choices.mid(0, enumerated.size()), enumerated);
    QCOMPARE(choices.mid(enumerated.size()), QStringList({byId + "/usb-FTDI_FT232R_A50285BI-if00-port0",
                                                           byId + "/usb-Prolific_PL2303-if00-port0"}));
    // Without the folder: the enumerated ports alone.
    QCOMPARE(PortCombo::Choices(dir.filePath(QStringLiteral("none"))), enumerated);
}

TARVALO_TEST_MAIN(TestFrmOneScaleSettings)
#include "tst_frmonescalesettings.moc"
