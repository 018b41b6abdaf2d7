/*
 * Tests TScale, a scale's settings object with three change flags: IsModified, SettingsModified
 * and DbModified. The rows check which flags each setter raises, that setting an unchanged value
 * raises none, and what each field defaults to. They also check that the weighing-mode flags
 * exclude each other, that the disk and database picture options are each other's negation, that
 * form position and size use their own flag, and that CopyFrom carries every property. Many
 * setters are reached through Qt's property system, so each name used must be a writable property
 * of TScale.
 */
#include "scales/cItemScale.h"
#include "support/testmain.h"

#include <QTest>

class TestItemScale : public QObject
{
    Q_OBJECT
private slots:
    void newScaleDefaults();
    void setterFlags_data();
    void setterFlags();
    void renameWithBlanksOnly();
    void deleteMarksBothHalves();
    void weighingModes_data();
    void weighingModes();
    void savePictureToDatabaseIsTheNegation();
    void geometry();
    void copyFromCopiesEverything();
};

void TestItemScale::newScaleDefaults()
{
    TScale scale;
    // Default position -1000, -1000; the geometry test shows that setting that same position again
    // raises no flag.
    QCOMPARE(scale.FormPosX, -1000);
    QCOMPARE(scale.FormPosY, -1000);
    QCOMPARE(scale.FormSizeX, 0);
    QCOMPARE(scale.Accuracy(), 2);
    QVERIFY(scale.ShowUnit());
    QVERIFY(scale.ReceiptDefaultPrinter());
    QCOMPARE(scale.ReceiptCopyNbr(), 1);
    QVERIFY(scale.ReceiptPrintGraphic());
    QCOMPARE(scale.FontValueHeight(), 50);
    QCOMPARE(scale.FontUnitHeight(), 30);
    QVERIFY(scale.NormalWeighing());
    QVERIFY(scale.CameraSavePictureToDB());
    QVERIFY(!scale.IsActive());
    // A new scale starts with all three change flags clear, so each setter test below sees only
    // the flags its own call raised.
    QCOMPARE(scale.IdMeasurerBaudRate(), 0);
    QVERIFY(!scale.DbModified);
    QVERIFY(!scale.SettingsModified);
    QVERIFY(!scale.FormGeometryModified);
}

void TestItemScale::setterFlags_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isModified");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("db");
    QTest::addRow("Description") << QByteArray("Description") << QVariant("gate 2") << true << false << true;
    // Setting the current value "old" raises no flag; the next row shows that Description, unlike
    // Name, is not trimmed, so a trailing blank counts as a change.
    QTest::addRow("Description same") << QByteArray("Description") << QVariant("old") << false << false << false;
    QTest::addRow("Description blank added") << QByteArray("Description") << QVariant("old ") << true << false << true;
    // These setters raise IsModified and SettingsModified but not DbModified; from LogoPath on,
    // the rows raise only SettingsModified.
    QTest::addRow("IsActive") << QByteArray("IsActive") << QVariant(true) << true << true << false;
    QTest::addRow("IdMeasurer") << QByteArray("IdMeasurer") << QVariant(47) << true << true << false;
    QTest::addRow("PortCom") << QByteArray("PortCom") << QVariant("/dev/ttyUSB0") << true << true << false;
    QTest::addRow("PlotValue") << QByteArray("PlotValue") << QVariant(0.5) << true << true << false;
    QTest::addRow("Accuracy same") << QByteArray("Accuracy") << QVariant(2) << false << false << false;
    QTest::addRow("Accuracy") << QByteArray("Accuracy") << QVariant(3) << true << true << false;
    QTest::addRow("IoOutputNbr") << QByteArray("IoOutputNbr") << QVariant(4) << true << true << false;
    QTest::addRow("LogoPath") << QByteArray("LogoPath") << QVariant("/tmp/logo.png") << false << true << false;
    QTest::addRow("IsAlibiEnabled") << QByteArray("IsAlibiEnabled") << QVariant(true) << false << true << false;
    QTest::addRow("MeasurePortNbr") << QByteArray("MeasurePortNbr") << QVariant(5) << false << true << false;
    QTest::addRow("IdMeasurerStopBits") << QByteArray("IdMeasurerStopBits") << QVariant(2) << false << true << false;
    QTest::addRow("WeighingThresholdValue") << QByteArray("WeighingThresholdValue") << QVariant(100.0) << false
                                            << true << false;
    QTest::addRow("ReceiptCustomNewPath") << QByteArray("ReceiptCustomNewPath") << QVariant("/x.fr3") << false
                                          << true << false;
}

void TestItemScale::setterFlags()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(bool, isModified);
    QFETCH(bool, settings);
    QFETCH(bool, db);
    // Start each row from Description "old" with all flags cleared, so only the row's own setter
    // decides the flags.
    TScale scale;
    scale.SetDescription("old");
    scale.SetIsModified(false);
    scale.DbModified = false;
    scale.SettingsModified = false;
    // setProperty returns false if the name is not a declared property or the value cannot be
    // converted, which would fail the row here.
    QVERIFY(scale.setProperty(property.constData(), value));
    QCOMPARE(scale.property(property.constData()), value);
    QCOMPARE(scale.IsModified(), isModified);
    QCOMPARE(scale.SettingsModified, settings);
    QCOMPARE(scale.DbModified, db);
}

void TestItemScale::renameWithBlanksOnly()
{
    TScale scale;
    scale.SetName("Truck scale");
    scale.DbModified = false;
    scale.SetIsModified(false);
    // Name is trimmed before comparing, so "  Truck scale " equals the stored name and no flag is
    // raised.
    scale.SetName("  Truck scale ");
    QVERIFY(!scale.DbModified);
    QVERIFY(!scale.IsModified());
    QCOMPARE(scale.Name(), QString("Truck scale"));
    scale.SetName("Rail scale");
    QVERIFY(scale.DbModified);
    QVERIFY(scale.IsModified());
    QVERIFY(!scale.SettingsModified);
}

void TestItemScale::deleteMarksBothHalves()
{
    TScale scale;
    // Deleting raises both the database and the settings flag, and repeating the same value raises
    // neither.
    scale.SetIsDeleted(true);
    QVERIFY(scale.DbModified);
    QVERIFY(scale.SettingsModified);
    scale.DbModified = false;
    scale.SettingsModified = false;
    scale.SetIsDeleted(true);
    QVERIFY(!scale.DbModified);
    QVERIFY(!scale.SettingsModified);
}

void TestItemScale::weighingModes_data()
{
    // Each step is applied in order through setProperty, so later steps can clear modes set
    // earlier.
    QTest::addColumn<QStringList>("steps"); // "Mode=1" in order
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<bool>("automat");
    // Clearing the only mode still reads as normal; counting coexists with normal; automatic
    // clears the others, and setting normal or counting afterwards clears automatic.
    QTest::addRow("none set reads normal") << QStringList{"NormalWeighing=0"} << true << false << false;
    QTest::addRow("automatic clears both") << QStringList{"CountingWeighing=1", "AutomatWeighing=1"} << false
                                           << false << true;
    QTest::addRow("automatic then counting") << QStringList{"AutomatWeighing=1", "CountingWeighing=1"} << false
                                             << true << false;
    QTest::addRow("normal clears automatic") << QStringList{"AutomatWeighing=1", "NormalWeighing=1"} << true
                                             << false << false;
    QTest::addRow("normal and counting") << QStringList{"NormalWeighing=1", "CountingWeighing=1"} << true << true
                                         << false;
    QTest::addRow("file order, all three") << QStringList{"NormalWeighing=1", "CountingWeighing=1", "AutomatWeighing=1"}
                                           << false << false << true;
}

void TestItemScale::weighingModes()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, normal);
    QFETCH(bool, counting);
    QFETCH(bool, automat);
    TScale scale;
    for (const QString &step : steps) {
        const QStringList parts = step.split('=');
        // The text after '=' becomes true only when it is exactly "1".
        scale.setProperty(parts[0].toLatin1().constData(), parts[1] == "1");
    }
    QCOMPARE(scale.NormalWeighing(), normal);
    QCOMPARE(scale.CountingWeighing(), counting);
    QCOMPARE(scale.AutomatWeighing(), automat);
}

void TestItemScale::savePictureToDatabaseIsTheNegation()
{
    TScale scale;
    // Setting one picture option flips the other, and the change raises SettingsModified.
    scale.SetCameraSavePictureToDisk(true);
    QVERIFY(!scale.CameraSavePictureToDB());
    scale.SettingsModified = false;
    scale.SetCameraSavePictureToDB(true);
    QVERIFY(!scale.CameraSavePictureToDisk());
    QVERIFY(scale.SettingsModified);
}

void TestItemScale::geometry()
{
    TScale scale;
    scale.SetFormPos(QPoint(-1000, -1000));
    QVERIFY(!scale.FormGeometryModified);
    scale.SetFormPos(QPoint(10, 20));
    QVERIFY(scale.FormGeometryModified);
    QCOMPARE(scale.FormPosX, 10);
    QCOMPARE(scale.FormPosY, 20);
    scale.FormGeometryModified = false;
    // SetFormSize takes width as x and height as y, and raises only FormGeometryModified, never
    // SettingsModified.
    scale.SetFormSize(QPoint(640, 480));
    QVERIFY(scale.FormGeometryModified);
    QCOMPARE(scale.FormSizeY, 480);
    QVERIFY(!scale.SettingsModified);
}

void TestItemScale::copyFromCopiesEverything()
{
    TScale source;
    source.SetID(12);
    source.SetName("Weighbridge");
    source.SetDescription("north gate");
    source.SetIdMeasurer(47);
    source.SetPortCom("/dev/ttyS1");
    source.SetAccuracy(1);
    source.SetReceiptFooter4("thanks");
    source.SetLogoNewPath("/tmp/new.png");
    source.SetReceiptCustomNewPath("/tmp/r.fr3");
    source.SetCameraSavePictureToDisk(true);
    source.SetIdMeasurerParity(3);
    source.SetWeighingThresholdValue(250.5);
    source.SetIoOutputNbr(2);
    source.SetFormPos(QPoint(5, 6));
    source.SetFormSize(QPoint(700, 500));
    source.SetNormalWeighing(false); // none set: reads true, and the copy stores that
    TScale copy;
    // CopyFrom raises all four flags on the copy, as the checks below show.
    copy.CopyFrom(source);
    QCOMPARE(copy.Id(), 12);
    QCOMPARE(copy.Name(), QString("Weighbridge"));
    QCOMPARE(copy.Description(), QString("north gate"));
    QCOMPARE(copy.IdMeasurer(), 47);
    QCOMPARE(copy.PortCom(), QString("/dev/ttyS1"));
    QCOMPARE(copy.Accuracy(), 1);
    QCOMPARE(copy.ReceiptFooter4(), QString("thanks"));
    QCOMPARE(copy.LogoNewPath(), QString("/tmp/new.png"));
    QCOMPARE(copy.ReceiptCustomNewPath(), QString("/tmp/r.fr3"));
    QVERIFY(copy.CameraSavePictureToDisk());
    QCOMPARE(copy.IdMeasurerParity(), 3);
    QCOMPARE(copy.WeighingThresholdValue(), 250.5);
    QCOMPARE(copy.IoOutputNbr(), 2);
    QCOMPARE(copy.FormPosX, 5);
    QCOMPARE(copy.FormSizeX, 700);
    QVERIFY(copy.FormGeometryModified);
    QVERIFY(copy.DbModified);
    QVERIFY(copy.SettingsModified);
    QVERIFY(copy.IsModified());
    QVERIFY(copy.NormalWeighing());
    copy.SetCountingWeighing(true); // stored normal flag was copied as true
    QVERIFY(copy.NormalWeighing());

    // Every property, generically: nothing is left out of the copy.
    const QMetaObject *mo = source.metaObject();
    // Starting at propertyOffset() compares only properties declared in TScale's own class, not
    // inherited ones such as objectName.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const char *name = mo->property(i).name();
        // The weighing-mode pair is skipped because the copy's counting mode was changed above.
        if (QByteArray(name) == "NormalWeighing" || QByteArray(name) == "CountingWeighing")
            continue;
        QVERIFY2(copy.property(name) == source.property(name), name);
    }
}

TARVALO_TEST_MAIN(TestItemScale)
#include "tst_itemscale.moc"
