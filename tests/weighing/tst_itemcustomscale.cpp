/*
 * Unit tests for the in-memory weighing and scale items, with no database behind them. They check
 * the defaults of a new weighing and scale, which property writes set the modified flag, the
 * piece-count text under each rounding mode, minimum-gross tracking, how the scale id and
 * configuration reach the weighing, and the read-only history model. The counting-calibration and
 * scale-validation tests go through the manager singleton and release it at the end of each row,
 * so no manager state carries into the next row.
 */
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"

#include <QTest>

class TestItemCustomScale : public QObject
{
    Q_OBJECT
private slots:
    void newWeighing();
    void measuredValuesMarkEveryWrite_data();
    void measuredValuesMarkEveryWrite();
    void otherFieldsMarkOnlyChanges_data();
    void otherFieldsMarkOnlyChanges();
    void pieceCount_data();
    void pieceCount();
    void minimumGross_data();
    void minimumGross();
    void scaleIdFollowsToWeighing();
    void assignScaleKeepsTheWeighingOnTheScale();
    void pendingChanges();
    void clearPhotos();
    void historySource();
    void calibrateCounting_data();
    void calibrateCounting();
    void validateScale_data();
    void validateScale();
};

// A new weighing starts modified, so it counts as a pending change before anything is entered. A
// new scale starts with a minimum gross of 999999999, so any realistic first gross is smaller, and
// it owns a weighing item from construction.
void TestItemCustomScale::newWeighing()
{
    TCustomWeighting w;
    QVERIFY(w.IsModified());
    QCOMPARE(w.CountingCalibAmount(), 1);
    QCOMPARE(w.LastWeighingId, 0);
    QVERIFY(!w.CountingCalibrated);
    QCOMPARE(w.UnitMass, 0.0);
    QCOMPARE(w.Nbr(), QString());
    QVERIFY(!w.IsHandTare());
    QVERIFY(w.HistorySource());
    QVERIFY(w.PicturesSource());
    TCustomScale scale;
    QCOMPARE(scale.MinimumGross, 999999999.0);
    QVERIFY(scale.WeightingItem());
}

void TestItemCustomScale::measuredValuesMarkEveryWrite_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("gross") << QByteArray("ValueGross");
    QTest::newRow("net") << QByteArray("ValueNet");
    QTest::newRow("tare") << QByteArray("ValueTare");
    QTest::newRow("real") << QByteArray("ValueReal");
}

// The four measured values mark the weighing modified on every write, even when the same 12.5 is
// written again after the flag was cleared.
void TestItemCustomScale::measuredValuesMarkEveryWrite()
{
    QFETCH(QByteArray, property);
    TWeighting w;
    w.setProperty(property, 12.5);
    w.SetIsModified(false);
    w.setProperty(property, 12.5);
    QVERIFY(w.IsModified());
    QCOMPARE(w.property(property).toDouble(), 12.5);
}

void TestItemCustomScale::otherFieldsMarkOnlyChanges_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("unit") << QByteArray("IdUnit") << QVariant(25);
    QTest::newRow("scale") << QByteArray("IdScale") << QVariant(301);
    QTest::newRow("type") << QByteArray("IdWeightingType") << QVariant(302);
    QTest::newRow("alibi") << QByteArray("AlibiNbr") << QVariant(77);
    QTest::newRow("number, blanks count") << QByteArray("Nbr") << QVariant(QString(" 12 "));
}

// These fields and the hand-tare flag set the modified flag only when the new value differs from
// the held one, so the second identical write leaves the flag cleared.
void TestItemCustomScale::otherFieldsMarkOnlyChanges()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    TWeighting w;
    w.setProperty(property, value);
    w.SetIsModified(false);
    w.setProperty(property, value);
    QVERIFY(!w.IsModified());
    QCOMPARE(w.property(property), value);
    if (value.typeId() == QMetaType::QString) {
        // Texts are compared as they are: the trimmed text is a change.
        w.setProperty(property, value.toString().trimmed());
        QVERIFY(w.IsModified());
    }
    w.SetIsModified(false);
    w.SetIsHandTare(true);
    QVERIFY(w.IsModified());
    w.SetIsModified(false);
    w.SetIsHandTare(true);
    QVERIFY(!w.IsModified());
}

// Rows with rounding 1 expect rounding to nearest with halves to even, 2 expects up and 3 expects
// down; 0 behaves as nearest. With a piece mass of 5, a mass of 12.5 gives 2.5 pieces, which shows
// as "2" to nearest, "3" up and "2" down. A mass of 17.5 gives 3.5, which shows as "4", and 13
// gives 2.6, which shows as "3". "---" appears when the weighing is not calibrated, when the piece
// mass is zero or negative, or when the count is absurd, as with 1e300 / 1e-300.
void TestItemCustomScale::pieceCount_data()
{
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<double>("unitMass");
    QTest::addColumn<int>("rounding");
    QTest::addColumn<double>("mass");
    QTest::addColumn<QString>("text");
    QTest::newRow("nearest, half to even down") << true << 5.0 << 1 << 12.5 << "2";
    QTest::newRow("nearest, half to even up") << true << 5.0 << 1 << 17.5 << "4";
    QTest::newRow("nearest, above half") << true << 5.0 << 1 << 13.0 << "3";
    QTest::newRow("up") << true << 5.0 << 2 << 12.5 << "3";
    QTest::newRow("up, exact") << true << 5.0 << 2 << 10.0 << "2";
    QTest::newRow("down") << true << 5.0 << 3 << 12.5 << "2";
    QTest::newRow("other rounding is nearest") << true << 5.0 << 0 << 12.5 << "2";
    QTest::newRow("negative mass") << true << 5.0 << 1 << -12.5 << "-2";
    QTest::newRow("not calibrated") << false << 5.0 << 1 << 12.5 << "---";
    QTest::newRow("no piece mass") << true << 0.0 << 1 << 12.5 << "---";
    QTest::newRow("negative piece mass") << true << -1.0 << 1 << 12.5 << "---";
    QTest::newRow("absurd count") << true << 1e-300 << 1 << 1e300 << "---";
}

void TestItemCustomScale::pieceCount()
{
    QFETCH(bool, calibrated);
    QFETCH(double, unitMass);
    QFETCH(int, rounding);
    QFETCH(double, mass);
    QFETCH(QString, text);
    TCustomScale scale;
    // Calibration state and piece mass are set on the weighing item, while the rounding mode is
    // set on the scale.
    scale.WeightingItem()->CountingCalibrated = calibrated;
    scale.WeightingItem()->UnitMass = unitMass;
    scale.SetIdCountingRound(rounding);
    QCOMPARE(scale.GetPieceCountText(mass), text);
}

// The grosses are fed in order. A reset puts the minimum back to 999999999, so a value after a
// reset is taken as it is, and a reset at the end discards the 0 before it. Equal and negative
// values follow the plain smaller-wins rule.
void TestItemCustomScale::minimumGross_data()
{
    QTest::addColumn<QList<double>>("grosses");  // NaN stands for a reset
    QTest::addColumn<double>("minimum");
    const double reset = qQNaN();
    QTest::newRow("after creation") << QList<double>{} << 999999999.0;
    QTest::newRow("first value after a reset") << QList<double>{reset, 250.0} << 250.0;
    QTest::newRow("smaller wins") << QList<double>{300.0, 40.0, 250.0} << 40.0;
    QTest::newRow("negative") << QList<double>{5.0, -2.0} << -2.0;
    QTest::newRow("reset forgets") << QList<double>{0.0, reset} << 999999999.0;
    QTest::newRow("equal keeps") << QList<double>{7.0, 7.0} << 7.0;
}

void TestItemCustomScale::minimumGross()
{
    QFETCH(QList<double>, grosses);
    QFETCH(double, minimum);
    TCustomScale scale;
    // The first argument says whether this call is a reset; a reset passes 0 as its gross, and the
    // reset-forgets row shows that this 0 is not kept as a minimum.
    for (double g : grosses)
        scale.TrackMinimumGross(qIsNaN(g), qIsNaN(g) ? 0 : g);
    QCOMPARE(scale.MinimumGross, minimum);
}

// Setting the scale id also writes it into the weighing's IdScale, so the weighing names the scale
// it is on.
void TestItemCustomScale::scaleIdFollowsToWeighing()
{
    TCustomScale scale;
    scale.SetID(7);
    QCOMPARE(scale.Id(), 7);
    QCOMPARE(scale.WeightingItem()->IdScale(), 7);
}

void TestItemCustomScale::assignScaleKeepsTheWeighingOnTheScale()
{
    TScale configured;
    configured.SetID(305);
    configured.SetName("Weighbridge");
    configured.SetAccuracy(2);
    configured.SetIdUnit(26);
    configured.SetIsThresholdWeighing(true);
    configured.SetWeighingThresholdValue(100);
    TCustomScale scale;
    // AssignScale copies the configured name, accuracy, unit and threshold settings, and also
    // moves the configured id 305 into the weighing's IdScale.
    scale.AssignScale(configured);
    QCOMPARE(scale.Name(), QString("Weighbridge"));
    QCOMPARE(scale.Accuracy(), 2);
    QCOMPARE(scale.IdUnit(), 26);
    QVERIFY(scale.IsThresholdWeighing());
    QCOMPARE(scale.WeighingThresholdValue(), 100.0);
    QCOMPARE(scale.WeightingItem()->IdScale(), 305);
}

// HasPendingChanges looks at both the weighing and its attribute values. It is true for a new
// scale because the weighing starts modified, false once that flag and the new value's flag are
// cleared, and true again after a value is set.
void TestItemCustomScale::pendingChanges()
{
    TCustomScale scale;
    QVERIFY(scale.HasPendingChanges());
    scale.WeightingItem()->SetIsModified(false);
    QVERIFY(!scale.HasPendingChanges());
    auto *value = scale.ListAttributeValues().AddNew();
    value->SetIsModified(false);
    QVERIFY(!scale.HasPendingChanges());
    value->SetAttrValue(3);
    QVERIFY(scale.HasPendingChanges());
}

void TestItemCustomScale::clearPhotos()
{
    TCustomScale scale;
    scale.WeightingItem()->Photos().AddNew()->SetCameraNbr(1);
    scale.WeightingItem()->Photos().AddNew()->SetCameraNbr(2);
    // ClearPhotos empties the weighing's photo list, which here holds photos from two cameras.
    scale.ClearPhotos();
    QVERIFY(scale.WeightingItem()->Photos().IsEmpty());
}

void TestItemCustomScale::historySource()
{
    TCustomWeighting w;
    auto *item = w.History().AddNew();
    item->Id = 9;
    item->EditDate = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    item->IdEditor = 301;
    item->IdAttributeType = 13;
    item->ValueText = "12.50";
    // DataChanged is called after the item is added to History and before the source's counts are
    // read.
    w.HistorySource()->DataChanged();
    TDataSourceWeightingsHistory *s = w.HistorySource();
    // Columns 0 to 4 hold the entry's id, edit date, editor, attribute type and value text. A row
    // or column outside the single record, including row -1, yields an invalid value, and the
    // cells are not editable.
    QCOMPARE(s->RecordCount(), 1);
    QCOMPARE(s->rowCount(), 1);
    QCOMPARE(s->GetValue(0, 0).toInt(), 9);
    QCOMPARE(s->GetValue(0, 1).toDateTime(), item->EditDate);
    QCOMPARE(s->GetValue(0, 2).toInt(), 301);
    QCOMPARE(s->GetValue(0, 3).toInt(), 13);
    QCOMPARE(s->GetValue(0, 4).toString(), QString("12.50"));
    QVERIFY(!s->GetValue(1, 0).isValid());
    QVERIFY(!s->GetValue(-1, 0).isValid());
    QVERIFY(!s->GetValue(0, 5).isValid());
    QVERIFY(!(s->flags(s->index(0, 4)) & Qt::ItemIsEditable));
}

// With 4 pieces, a net of 10 and a gross of 12, kinds 1 and 3 divide the net (10 / 4 = 2.5) and
// kind 2 divides the gross (12 / 4 = 3.0). Kind 0, or zero pieces, fails.
void TestItemCustomScale::calibrateCounting_data()
{
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("valueKind");
    QTest::addColumn<bool>("success");
    QTest::addColumn<double>("unitMass");
    QTest::newRow("net frame") << 4 << 1 << true << 2.5;
    QTest::newRow("net with tare frame") << 4 << 3 << true << 2.5;
    QTest::newRow("gross frame") << 4 << 2 << true << 3.0;
    QTest::newRow("unknown kind") << 4 << 0 << false << 0.0;
    QTest::newRow("no pieces") << 0 << 1 << false << 0.0;
}

void TestItemCustomScale::calibrateCounting()
{
    QFETCH(int, amount);
    QFETCH(int, valueKind);
    QFETCH(bool, success);
    QFETCH(double, unitMass);
    TCustomScale scale;
    TCustomWeighting *w = scale.WeightingItem();
    // The weighing starts calibrated, so the failing rows show that a failed calibration clears
    // the flag. Msg stays empty both on success and on failure.
    w->CountingCalibrated = true;
    w->SetCountingCalibAmount(amount);
    w->SetValueNet(10);
    w->SetValueGross(12);
    TResultRec r;
    TManagerCustomScale::GetInstance()->CalibrateCounting(scale, valueKind, r);
    QCOMPARE(r.Success, success);
    QCOMPARE(r.Msg, QString());
    QCOMPARE(w->CountingCalibrated, success);
    if (success)
        QCOMPARE(w->UnitMass, unitMass);
    TManagerCustomScale::ReleaseInstance();
}

// Rows with scale id 2, named test scale, pass without an indicator or a connection kind but still
// need a unit. The other rows need all three, and each missing one gives its own English message;
// an empty message means success.
void TestItemCustomScale::validateScale_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("measurer");
    QTest::addColumn<int>("connection");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("message");
    QTest::newRow("no indicator") << 301 << 0 << 1 << 25
                                  << "Weighing failed - connection with weight meter configured incorrect.";
    QTest::newRow("no connection kind") << 301 << 4 << 0 << 25
                                        << "Weighing failed - weight meter connection type not set up in scale configuration";
    QTest::newRow("no unit") << 301 << 4 << 1 << 0 << "Weighing failed - unit not set up in scale configuration";
    QTest::newRow("complete") << 301 << 4 << 1 << 25 << "";
    QTest::newRow("test scale needs no indicator") << 2 << 0 << 0 << 25 << "";
    QTest::newRow("test scale needs a unit") << 2 << 0 << 0 << 0
                                             << "Weighing failed - unit not set up in scale configuration";
}

void TestItemCustomScale::validateScale()
{
    QFETCH(int, id);
    QFETCH(int, measurer);
    QFETCH(int, connection);
    QFETCH(int, unit);
    QFETCH(QString, message);
    // English is made the active language and the form texts are constructed before validation,
    // because the expected messages are the English ones.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    TFormResources texts;
    TCustomScale scale;
    scale.SetID(id);
    scale.SetIdMeasurer(measurer);
    scale.SetIdMeasurerConnection(connection);
    scale.SetIdUnit(unit);
    TResultRec r;
    TManagerCustomScale::GetInstance()->ValidateScale(scale, r);
    QCOMPARE(r.Success, message.isEmpty());
    QCOMPARE(r.Msg, message);
    TManagerCustomScale::ReleaseInstance();
}

TARVALO_TEST_MAIN(TestItemCustomScale)
#include "tst_itemcustomscale.moc"
