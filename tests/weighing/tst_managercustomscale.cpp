/*
 * Database tests of the custom-scale manager. Each test starts from one configured scale linked to
 * one weighing type with eleven attributes, loads that scale into a TCustomScale, fills in a
 * weighing, saves it through SaveWeighing, and reads the stored rows back with plain SQL. They
 * cover numbering, rounding of measured values, the value column used by each attribute data type,
 * series names, validation, editing and its history, rollback of refused values, and photos stored
 * in the database or on disk. They also cover the weighing number counter being set back or
 * running out. init and cleanup give every test and every data row a fresh database and a fresh
 * error capture.
 */
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/stationlanguage.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"
#include "weighingfixture.h"

#include <QDate>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class TestManagerCustomScale : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newWeighingGetsItsNumberFromTheDatabase();
    void valueColumns_data();
    void valueColumns();
    void seriesNumber_data();
    void seriesNumber();
    void failedValidationWritesNothing();
    void loadScaleFillsTheTypesValues();
    void editKeepsMeasuredValuesAndHandTare();
    void editNeverValidatesNorPrints();
    void refusedValueRollsBackAndKeepsIdsAndFlags();
    void photosStoredInTheDatabase();
    void photoThatCannotBeWrittenIsAWarning();
    void newWeighingHasNoHistory();
    void weighingAfterTheCounterWasSetBack_data();
    void weighingAfterTheCounterWasSetBack();
    void saveAfterTheLastNumberSaysTheNumbersRanOut_data();
    void saveAfterTheLastNumberSaysTheNumbersRanOut();

private:
    // Scale 301 on a Dovrel indicator, two decimals, unit t; weighing type 301 with one
    // attribute per data type.
    void prepare();
    void loadScale(TCustomScale &scale, int typeId = 301);
    QVariantList row(const QString &sql, const TDbParams &params = TDbParams());

    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<WeighingCase> m_case;
    int m_scaleId = 0;
};

void TestManagerCustomScale::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_case = std::make_unique<WeighingCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    prepare();
}

void TestManagerCustomScale::cleanup()
{
    m_case.reset();
    m_errors.reset();
}

void TestManagerCustomScale::prepare()
{
    WeighingCase &c = *m_case;
    QString error;
    // Element type 301 and element 301 exist so that the element attribute 321, created with kind
    // 301, has a row to point at; the element row of valueColumns stores 301.
    QVERIFY2(c.db().exec("insert into ELEMENT_TYPE (ID, NAME, ID_AUTHOR) values (301, 'Hauliers', 1)", TDbParams(),
                         &error),
             qPrintable(error));
    QVERIFY(c.db().exec("insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE, ID_AUTHOR) values (301, 'Acme', 301, 1)"));
    // Each attribute's data type, the third argument, is its id minus 300. The type links all
    // eleven in this order, which fixes their positions in ListAttributeValues: At(0) is Count,
    // At(6) is Plate and At(9) is Contractor.
    QVERIFY(c.attributeType(311, "Count", 11));
    QVERIFY(c.attributeType(312, "Moisture", 12));
    QVERIFY(c.attributeType(313, "Harvest day", 13));
    QVERIFY(c.attributeType(314, "Arrival", 14));
    QVERIFY(c.attributeType(315, "Shift start", 15));
    QVERIFY(c.attributeType(316, "Colour", 16, 5));
    QVERIFY(c.attributeType(317, "Plate", 17));
    QVERIFY(c.attributeType(318, "Remarks", 18));
    QVERIFY(c.attributeType(319, "Checked", 19));
    QVERIFY(c.attributeType(321, "Contractor", 21, 301));
    QVERIFY(c.attributeType(324, "Notes", 24));
    QVERIFY(c.weightingType(301, "Intake", {311, 312, 313, 314, 315, 316, 317, 318, 319, 321, 324}));
    m_scaleId = c.scale("Weighbridge", [](TScale &s) {
        s.SetIdMeasurer(4);
        s.SetIdMeasurerConnection(1);
        s.SetAccuracy(2);
        s.SetIdUnit(26);
    });
    // The first scale is expected to get id 301, which the stored rows below are compared against;
    // link then ties type 301 to this scale.
    QCOMPARE(m_scaleId, 301);
    QVERIFY(c.link(301, m_scaleId, 301, true));
}

void TestManagerCustomScale::loadScale(TCustomScale &scale, int typeId)
{
    // Both the scale id and the weighing type are set before LoadScale, which fills the scale's
    // configuration and the type's attribute values.
    scale.SetID(m_scaleId);
    scale.WeightingItem()->SetIdWeightingType(typeId);
    TResultRec r;
    TManagerCustomScale::GetInstance()->LoadScale(scale, r);
    QVERIFY(r.Success);
}

QVariantList TestManagerCustomScale::row(const QString &sql, const TDbParams &params)
{
    // Reads the first row of a query on the fixture's direct connection, binding each parameter as
    // :NAME with its normalized value. An empty list means that the query failed or found no row.
    QSqlQuery q(m_case->db().direct());
    q.prepare(sql);
    for (const auto &[name, value] : params.items())
        q.bindValue(QLatin1Char(':') + name, TDbParams::normalized(value));
    QVariantList result;
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            result << q.value(i);
    // The direct connection's transaction is committed after every read, whether or not the query
    // ran, so no transaction stays open between reads.
    m_case->db().direct().commit();
    return result;
}

void TestManagerCustomScale::newWeighingGetsItsNumberFromTheDatabase()
{
    TCustomScale scale;
    loadScale(scale);
    TCustomWeighting *w = scale.WeightingItem();
    w->SetValueGross(12.3456);
    w->SetValueTare(2.001);
    w->SetValueNet(10.3446);
    w->SetValueReal(10.3446);
    w->SetAlibiNbr(55);
    w->SetIsHandTare(true);
    w->SetIdUnit(27); // the scale's unit is what is stored
    TResultRec r;
    // Values are stored rounded to the scale's two decimals: 12.3456 becomes 12.35, 2.001 becomes
    // 2.0 and 10.3446 becomes 10.34. The second argument, 1, is stored as ID_AUTHOR. r.Code
    // returns the new row id 301, while the weighing's own Id stays 0.
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, 301);
    QCOMPARE(w->LastWeighingId, 301);
    QCOMPARE(w->Id(), 0);
    QVERIFY(!w->IsModified());
    QCOMPARE(row("select WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, VALUE_GROSS, VALUE_TARE, VALUE_NET, VALUE_REAL, "
                 "ALIBI_NBR, IS_HAND_TARE, ID_UNIT, ID_AUTHOR from WEIGHTING where ID = 301"),
             (QVariantList{1, 301, 301, 12.35, 2.0, 10.34, 10.34, 55, 1, 26, 1}));

    // The same object saves the next weighing as a new row with the next number.
    w->SetValueGross(20);
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, 302);
    QCOMPARE(row("select WEIGHT_NBR, VALUE_GROSS from WEIGHTING where ID = 302"), (QVariantList{2, 20.0}));
    // There are two rows, numbered 1 and 2, so the second save did not update the first.
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 2);

    // Loaded back, the number is the database's.
    TCustomScale stored;
    // Only the id is set. LoadWeighing fills in the number as text, the rounded gross, the
    // hand-tare flag and the scale's name from the stored scale id, and leaves the weighing
    // unmodified.
    stored.WeightingItem()->SetID(301);
    TManagerCustomScale::GetInstance()->LoadWeighing(stored, r);
    QVERIFY(r.Success);
    QCOMPARE(stored.WeightingItem()->Nbr(), QString("1"));
    QCOMPARE(stored.WeightingItem()->ValueGross(), 12.35);
    QCOMPARE(stored.WeightingItem()->IdScale(), 301);
    QCOMPARE(stored.Name(), QString("Weighbridge"));
    QVERIFY(stored.WeightingItem()->IsHandTare());
    QVERIFY(!stored.WeightingItem()->IsModified());
}

// Each row sets one attribute and names the single column that should hold it. A real is rounded
// to two decimals (14.567 becomes 14.57). A null real, and a dictionary item or element of 0, are
// stored as Null. A short text is trimmed, and a true yes/no is stored as 1.
void TestManagerCustomScale::valueColumns_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");  // invalid: Null
    QTest::newRow("integer") << 311 << QVariant(42) << "VALUE_INTEGER" << QVariant(42);
    QTest::newRow("real, two decimals") << 312 << QVariant(14.567) << "VALUE_FLOAT" << QVariant(14.57);
    QTest::newRow("real, null") << 312 << QVariant() << "VALUE_FLOAT" << QVariant();
    QTest::newRow("date") << 313 << QVariant(QDate(2026, 9, 1)) << "VALUE_DATE" << QVariant(QDate(2026, 9, 1));
    QTest::newRow("date-time") << 314 << QVariant(QDateTime(QDate(2026, 9, 1), QTime(6, 30)))
                               << "VALUE_DATETIME" << QVariant(QDateTime(QDate(2026, 9, 1), QTime(6, 30)));
    QTest::newRow("time") << 315 << QVariant(QTime(6, 30, 15)) << "VALUE_TIME" << QVariant(QTime(6, 30, 15));
    QTest::newRow("dictionary item") << 316 << QVariant(25) << "VALUE_ID_DICT_ITEM" << QVariant(25);
    QTest::newRow("dictionary item 0 is Null") << 316 << QVariant(0) << "VALUE_ID_DICT_ITEM" << QVariant();
    QTest::newRow("short text, trimmed") << 317 << QVariant(" KR 12345 ") << "VALUE_TEXT_100" << QVariant("KR 12345");
    QTest::newRow("long text") << 318 << QVariant("wet load") << "VALUE_TEXT_500" << QVariant("wet load");
    QTest::newRow("yes/no") << 319 << QVariant(true) << "VALUE_BOOLEAN" << QVariant(1);
    QTest::newRow("element") << 321 << QVariant(301) << "VALUE_ID_ELEMENT" << QVariant(301);
    QTest::newRow("element 0 is Null") << 321 << QVariant(0) << "VALUE_ID_ELEMENT" << QVariant();
}

void TestManagerCustomScale::valueColumns()
{
    QFETCH(int, attribute);
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    TCustomScale scale;
    loadScale(scale);
    QCOMPARE(scale.ListAttributeValues().Count(), 11);
    // Every value is first marked unmodified. The second pass marks the chosen value modified even
    // where SetAttrValue did not count as a change, as in the Null rows, so exactly one value row
    // is written.
    for (TWeightingAttribTypeValue *v : scale.ListAttributeValues()) {
        v->SetIsModified(false);
        if (v->IdAttributeType() == attribute)
            v->SetAttrValue(value);
    }
    bool found = false;
    for (TWeightingAttribTypeValue *v : scale.ListAttributeValues())
        if (v->IdAttributeType() == attribute) {
            v->SetIsModified(true);
            found = true;
        }
    // found guards against an attribute id that is missing from the type's list, which would save
    // no value row.
    QVERIFY(found);
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHT_ATTR_VALUE").toInt(), 1);
    const QStringList columns{"VALUE_INTEGER", "VALUE_FLOAT", "VALUE_DATE", "VALUE_DATETIME", "VALUE_TIME",
                              "VALUE_ID_DICT_ITEM", "VALUE_TEXT_100", "VALUE_TEXT_500", "VALUE_BOOLEAN",
                              "VALUE_ID_ELEMENT", "VALUE_RTF"};
    const QVariantList values = row("select " + columns.join(", ") + ", ID_ATTRIBUTE_TYPE, ID_WEIGHTING "
                                    "from WEIGHT_ATTR_VALUE");
    QCOMPARE(values.size(), columns.size() + 2);
    // Every column other than the named one, VALUE_RTF included, must be Null. The named column is
    // compared by the type of the expected value: doubles, dates and times directly, and
    // everything else as text.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i] == column && stored.isValid()) {
            if (stored.typeId() == QMetaType::Double)
                QCOMPARE(values[i].toDouble(), stored.toDouble());
            else if (stored.typeId() == QMetaType::QDate)
                QCOMPARE(values[i].toDate(), stored.toDate());
            else if (stored.typeId() == QMetaType::QTime)
                QCOMPARE(values[i].toTime(), stored.toTime());
            else if (stored.typeId() == QMetaType::QDateTime)
                QCOMPARE(values[i].toDateTime(), stored.toDateTime());
            else
                QCOMPARE(values[i].toString(), stored.toString());
        } else {
            QVERIFY2(values[i].isNull(), qPrintable(columns[i] + " is not Null"));
        }
    }
    QCOMPARE(values[columns.size()].toInt(), attribute);
    QCOMPARE(values[columns.size() + 1].toInt(), 301);
    // After the commit the value knows its row.
    for (TWeightingAttribTypeValue *v : scale.ListAttributeValues())
        if (v->IdAttributeType() == attribute) {
            QCOMPARE(v->Id(), 301);
            QVERIFY(!v->IsModified());
        }
}

// With series format 0, a name made of today's date as yyyy/MM/dd/ followed by digits is split
// into NBR 12 and FORMAT_NUM holding the prefix. A prefix from another day, a tail that is not a
// number, or format 1 leaves both Null. In every row the name itself is stored as it was given.
void TestManagerCustomScale::seriesNumber_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QVariant>("prefix");
    const QDate today = QDate::currentDate();
    const QString prefix = today.toString("yyyy/MM/dd/");
    const QString earlier = today.addDays(-1).toString("yyyy/MM/dd/");
    QTest::newRow("today's prefix") << 0 << prefix + "12" << QVariant(12) << QVariant(prefix);
    QTest::newRow("an earlier day") << 0 << earlier + "12" << QVariant() << QVariant();
    QTest::newRow("not a number") << 0 << prefix + "x2" << QVariant() << QVariant();
    QTest::newRow("another format") << 1 << prefix + "12" << QVariant() << QVariant();
}

void TestManagerCustomScale::seriesNumber()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QVariant, number);
    QFETCH(QVariant, prefix);
    TManagerSettings::GetInstance()->Current()->SetIdSeriesFormatNum(format);
    TCustomScale scale;
    loadScale(scale);
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, text);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The series is reached through the weighing's ID_WEIGHTING_SERIES, starting from the new id
    // returned in r.Code.
    const QVariantList series = row("select s.NAME, s.NBR, s.FORMAT_NUM from WEIGHTING w "
                                    "join WEIGHTING_SERIES s on s.ID = w.ID_WEIGHTING_SERIES where w.ID = :ID",
                                    TDbParams{{"ID", r.Code}});
    QCOMPARE(series.size(), 3);
    QCOMPARE(series[0].toString(), text);
    QCOMPARE(series[1].isNull(), !number.isValid());
    if (number.isValid())
        QCOMPARE(series[1].toInt(), number.toInt());
    QCOMPARE(series[2].isNull(), !prefix.isValid());
    if (prefix.isValid())
        QCOMPARE(series[2].toString(), prefix.toString());
    QCOMPARE(scale.WeightingItem()->SeriesName(), text);
}

void TestManagerCustomScale::failedValidationWritesNothing()
{
    TCustomScale scale;
    loadScale(scale);
    // Clearing the unit after the load makes validation inside SaveWeighing fail, and no weighing
    // row is written.
    scale.SetIdUnit(0);
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QString("Weighing failed - unit not set up in scale configuration"));
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 0);
}

void TestManagerCustomScale::loadScaleFillsTheTypesValues()
{
    TCustomScale scale;
    loadScale(scale);
    QCOMPARE(scale.Name(), QString("Weighbridge"));
    QCOMPARE(scale.IdMeasurer(), 4);
    QCOMPARE(scale.Accuracy(), 2);
    // The eleven values follow the type's attribute order. The contractor at index 9 carries kind
    // 301 from prepare, and Id 0 shows that no value is stored yet.
    QCOMPARE(scale.ListAttributeValues().Count(), 11);
    QCOMPARE(scale.ListAttributeValues().At(0)->Name(), QString("Count"));
    QCOMPARE(scale.ListAttributeValues().At(10)->Name(), QString("Notes"));
    QCOMPARE(scale.ListAttributeValues().At(9)->IdKind(), 301);
    QCOMPARE(scale.ListAttributeValues().At(0)->Id(), 0);

    // An unknown type gives an empty list, and an unknown scale fails LoadScale without a message.
    TObjectList<TWeightingAttribTypeValue> list;
    TManagerCustomScale::GetInstance()->FillAttributeValues(999, list);
    QVERIFY(list.IsEmpty());

    TCustomScale unknown;
    unknown.SetID(999);
    TResultRec r;
    TManagerCustomScale::GetInstance()->LoadScale(unknown, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QString());
}

// After a first save, the weighing is loaded back, its plate is changed from KR 1 to KR 2, and it
// is saved by user 500. The stored row keeps the measured values and the hand-tare flag, records
// 500 as ID_EDITOR and sets IS_MODIFIED. One history entry records the new plate text, editor 500
// and attribute type 317.
void TestManagerCustomScale::editKeepsMeasuredValuesAndHandTare()
{
    TCustomScale scale;
    loadScale(scale);
    TCustomWeighting *w = scale.WeightingItem();
    w->SetValueGross(1250);
    w->SetValueTare(250);
    w->SetValueNet(1000);
    w->SetIsHandTare(true);
    scale.ListAttributeValues().At(6)->SetAttrValue("KR 1");
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    const int id = r.Code;

    TCustomScale stored;
    stored.WeightingItem()->SetID(id);
    TManagerCustomScale::GetInstance()->LoadWeighing(stored, r);
    QVERIFY(r.Success);
    QVERIFY(stored.WeightingItem()->IsHandTare());
    QCOMPARE(stored.ListAttributeValues().Count(), 11);
    TWeightingAttribTypeValue *plate = stored.ListAttributeValues().At(6);
    QCOMPARE(plate->AttrValue().toString(), QString("KR 1"));
    QVERIFY(plate->Id() > 0);
    plate->SetAttrValue("KR 2");
    // Whatever the client holds, an edit does not rewrite what the scale measured.
    stored.WeightingItem()->SetValueGross(1);
    stored.WeightingItem()->SetIsModified(false);
    QTest::qWait(1100); // the edit prints later than the creation, in whole seconds
    // An id on the weighing makes this save an edit of that row. The second argument, 500, becomes
    // the editor, and r.Code returns the same id.
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 500, r, stored, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, id);
    QCOMPARE(row("select VALUE_GROSS, VALUE_TARE, VALUE_NET, IS_HAND_TARE, ID_EDITOR, IS_MODIFIED from WEIGHTING "
                 "where ID = :ID", TDbParams{{"ID", id}}),
             (QVariantList{1250.0, 250.0, 1000.0, 1, 500, 1}));
    QCOMPARE(m_case->db().scalar("select VALUE_TEXT_100 from WEIGHT_ATTR_VALUE where ID_ATTRIBUTE_TYPE = 317").toString(),
             QString("KR 2"));

    TCustomScale again;
    again.WeightingItem()->SetID(id);
    TManagerCustomScale::GetInstance()->LoadWeighing(again, r);
    QVERIFY(again.WeightingItem()->IsHandTare());
    QCOMPARE(again.WeightingItem()->ValueGross(), 1250.0);
    QVERIFY(again.WeightingItem()->HasHistory);
    QCOMPARE(again.WeightingItem()->History().Count(), 1);
    QCOMPARE(again.WeightingItem()->History().At(0)->ValueText, QString("KR 2"));
    QCOMPARE(again.WeightingItem()->History().At(0)->IdEditor, 500);
    QCOMPARE(again.WeightingItem()->History().At(0)->IdAttributeType, 317);
    QCOMPARE(again.WeightingItem()->HistorySource()->RecordCount(), 1);
}

void TestManagerCustomScale::editNeverValidatesNorPrints()
{
    QList<int> printed;
    // PrintReceipt is replaced by a function that records the printed id and reports success. With
    // receipt auto-print set, the first save prints once with the new id. The edit succeeds even
    // with the measurer cleared and auto-print set, and it prints nothing more.
    TManagerCustomScale::GetInstance()->PrintReceipt = [&](int id) {
        printed << id;
        TResultRec done;
        done.Success = true;
        return done;
    };
    QVERIFY(m_case->configureScale(m_scaleId, [](TScale &s) { s.SetReceiptAutoPrint(true); }));
    TCustomScale scale;
    loadScale(scale);
    QVERIFY(scale.ReceiptAutoPrint());
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(printed, QList<int>{r.Code});

    TCustomScale stored;
    stored.WeightingItem()->SetID(r.Code);
    TManagerCustomScale::GetInstance()->LoadWeighing(stored, r);
    stored.SetIdMeasurer(0);  // would fail the scale's validation
    stored.SetReceiptAutoPrint(true);
    stored.ListAttributeValues().At(0)->SetAttrValue(5);
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, stored, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(printed.size(), 1);
}

void TestManagerCustomScale::refusedValueRollsBackAndKeepsIdsAndFlags()
{
    TCustomScale scale;
    loadScale(scale);
    TWeightingAttribTypeValue *count = scale.ListAttributeValues().At(0);
    TWeightingAttribTypeValue *moisture = scale.ListAttributeValues().At(1);
    count->SetAttrValue(3);
    moisture->SetAttrValue(14.5);
    // The whole save is rolled back: no weighing row and no value row is written. The items keep
    // the ids and flags they held before, so a retry writes everything again, and the error
    // capture receives a message naming Moisture.
    moisture->SetIdAttributeType(9999); // no such attribute type: the database refuses it
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QString("An error has occured while adding attribute Moisture!"));
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 0);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHT_ATTR_VALUE").toInt(), 0);
    // Nothing was stored, so nothing may look stored.
    QCOMPARE(count->Id(), 0);
    QVERIFY(count->IsModified());
    QVERIFY(scale.WeightingItem()->IsModified());
    QCOMPARE(scale.WeightingItem()->LastWeighingId, 0);
    QVERIFY(m_errors->contains("Moisture"));
    m_errors->entries.clear();

    // Corrected, the retry stores one weighing with both values.
    moisture->SetIdAttributeType(312);
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHT_ATTR_VALUE").toInt(), 2);
    QVERIFY(count->Id() > 0);
    QVERIFY(!count->IsModified());
}

namespace {
// Writes a 320 by 240 image of one colour as a JPEG into the test data directory and returns its
// path.
QString writeJpeg(TestDataDir &dir, const QString &name, Qt::GlobalColor colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.path() + QLatin1Char('/') + name;
    image.save(path, "JPG");
    return path;
}
} // namespace

void TestManagerCustomScale::photosStoredInTheDatabase()
{
    // With pictures saved but not to disk, the file's bytes go into FILE_PHOTO and FILE_PATH stays
    // Null. The thumbnail in FILE_PHOTO_MIN fits within 100 by 75, which is the 320 by 240 picture
    // scaled by 0.3125.
    QVERIFY(m_case->configureScale(m_scaleId, [](TScale &s) {
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
        s.SetCameraSavePictureToDisk(false);
    }));
    TCustomScale scale;
    loadScale(scale);
    const QString file = writeJpeg(m_case->db().dataDir(), "cam1.jpg", Qt::red);
    TPhotoDB *photo = scale.WeightingItem()->Photos().AddNew();
    photo->SetCameraNbr(1);
    photo->SetFilePath(file);
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Info, QString());
    // After the save, the photo item holds its new row id and the weighing id returned in r.Code.
    // An empty Info means that no warning was given.
    QVERIFY(photo->Id() > 0);
    QCOMPARE(photo->IdWeighting(), r.Code);
    const QVariantList stored = row("select CAMERA_NBR, FILE_PATH, FILE_PHOTO, FILE_PHOTO_MIN from WEIGHTING_PHOTO");
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored[0].toInt(), 1);
    QVERIFY(stored[1].isNull());
    QCOMPARE(stored[2].toByteArray(), TestDataDir::readFile(file));
    QImage thumb;
    QVERIFY(thumb.loadFromData(stored[3].toByteArray(), "JPG"));
    QVERIFY(thumb.width() <= 100 && thumb.height() <= 75);

    TObjectList<TFilePicture> pictures;
    // Loading the photos back names each one after its camera number, here Camera 1, and returns
    // the stored bytes.
    TManagerCustomScale::GetInstance()->LoadWeighingPhotos(r.Code, pictures);
    QCOMPARE(pictures.Count(), 1);
    QCOMPARE(pictures.At(0)->Name(), QString("Camera 1"));
    QCOMPARE(pictures.At(0)->Data(), TestDataDir::readFile(file));
}

void TestManagerCustomScale::photoThatCannotBeWrittenIsAWarning()
{
    // When pictures are saved to disk, only the path is stored: FILE_PHOTO stays Null and photo
    // type 2 is kept. The second photo's file does not exist, yet the save succeeds with id 301
    // and Info carries a warning that ends with the missing path.
    QVERIFY(m_case->configureScale(m_scaleId, [](TScale &s) {
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
        s.SetCameraSavePictureToDisk(true);
    }));
    TCustomScale scale;
    loadScale(scale);
    const QString file = writeJpeg(m_case->db().dataDir(), "cam1.jpg", Qt::blue);
    TPhotoDB *first = scale.WeightingItem()->Photos().AddNew();
    first->SetCameraNbr(1);
    first->SetPhotoType(2);
    first->SetFilePath(file);
    TPhotoDB *missing = scale.WeightingItem()->Photos().AddNew();
    missing->SetCameraNbr(2);
    missing->SetFilePath(m_case->db().dataDir().path() + "/gone.jpg");
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    // The weighing is stored and reported as stored, so that nobody weighs it again.
    QVERIFY(r.Success);
    QCOMPARE(r.Code, 301);
    QVERIFY2(r.Info.startsWith("No file on disk: "), qPrintable(r.Info));
    QVERIFY(r.Info.endsWith("gone.jpg"));
    QCOMPARE(scale.WeightingItem()->LastWeighingId, 301);
    QVERIFY(!scale.WeightingItem()->IsModified());
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    const QVariantList stored = row("select FILE_PATH, FILE_PHOTO, PHOTO_TYPE from WEIGHTING_PHOTO");
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored[0].toString(), file);
    QVERIFY(stored[1].isNull());
    QCOMPARE(stored[2].toInt(), 2);
}

// Only the Count attribute has data type 11, and it is set to 7. A first save writes no history
// rows, the loaded weighing reports no history, and its creation and edit dates are equal.
void TestManagerCustomScale::newWeighingHasNoHistory()
{
    TCustomScale scale;
    loadScale(scale);
    for (TWeightingAttribTypeValue *v : scale.ListAttributeValues())
        if (v->IdDictDataType() == 11)
            v->SetAttrValue(7);
    TResultRec r;
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY(r.Success);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHT_ATTR_VALUE_HIST").toInt(), 0);
    TCustomScale stored;
    stored.WeightingItem()->SetID(r.Code);
    TManagerCustomScale::GetInstance()->LoadWeighing(stored, r);
    QVERIFY(r.Success);
    QVERIFY(!stored.WeightingItem()->HasHistory);
    QCOMPARE(stored.WeightingItem()->CreationDate(), stored.WeightingItem()->EditDate());
    QCOMPARE(stored.ListAttributeValues().At(0)->AttrValue().toInt(), 7);
}

void TestManagerCustomScale::weighingAfterTheCounterWasSetBack_data()
{
    QTest::addColumn<bool>("throughSet"); // else set back before Set refused it (an older program)
    QTest::addRow("a refused Set") << true;
    QTest::addRow("a counter set back earlier") << false;
}

// Three weighings are stored; the counter is set back onto them. The next weighing is
// stored all the same, with the number after the highest stored one.
void TestManagerCustomScale::weighingAfterTheCounterWasSetBack()
{
    QFETCH(bool, throughSet);
    TCustomScale scale;
    loadScale(scale);
    TResultRec r;
    for (int i = 1; i <= 3; ++i) {
        scale.WeightingItem()->SetValueGross(10 * i);
        TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
        QVERIFY2(r.Success, qPrintable(r.Msg));
    }
    // In the first row SetNextWeighingNbr refuses 2 because number 2 is already stored. In the
    // second row the sequence is restarted at 1 directly, without that check.
    if (throughSet) {
        TManagerSettings::GetInstance()->SetNextWeighingNbr(2, r);
        QVERIFY(!r.Success);
        QCOMPARE(r.Msg, QStringLiteral("A weighing with number 2 is stored already. Enter a number that leaves room "
                                       "for 47483647 weighings before it, for example 4!"));
    } else {
        QVERIFY(m_case->db().exec(QStringLiteral("alter sequence GEN_WEIGHT_NBR restart with 1")));
    }
    for (int i = 4; i <= 5; ++i) {
        scale.WeightingItem()->SetValueGross(10 * i);
        TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
        QVERIFY2(r.Success, qPrintable(r.Msg));
        QCOMPARE(row(QStringLiteral("select WEIGHT_NBR, VALUE_GROSS from WEIGHTING where ID = :ID"),
                     TDbParams{{"ID", r.Code}}),
                 (QVariantList{i, 10.0 * i}));
    }
    // Comparing count(distinct) with count(*) as one text, 5/5, shows that no number was given
    // twice.
    QCOMPARE(m_case->db().scalar(QStringLiteral("select count(distinct WEIGHT_NBR) || '/' || count(*) from WEIGHTING"))
                 .toString(),
             QStringLiteral("5/5"));
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

void TestManagerCustomScale::saveAfterTheLastNumberSaysTheNumbersRanOut_data()
{
    QTest::addColumn<int>("language");
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish);
    QTest::addRow("English") << int(LanguageDispatcher::English);
    QTest::addRow("German") << int(LanguageDispatcher::German);
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish);
}

// Two saves take the last two weighing numbers (as two stations may); the database
// refuses the next one. Nothing of it is stored; the station says in its language that
// the numbers have run out and how to go on, the database's own words go to the log
// only, and once a smaller number is set the same weighing is saved with it.
void TestManagerCustomScale::saveAfterTheLastNumberSaysTheNumbersRanOut()
{
    QFETCH(int, language);
    TCustomScale scale;
    loadScale(scale);
    // A new weighing with a count of 7, as the scale window starts the next one.
    const auto next = [&scale](double gross) {
        TManagerCustomScale::GetInstance()->FillAttributeValues(301, scale.ListAttributeValues());
        for (TWeightingAttribTypeValue *v : scale.ListAttributeValues())
            if (v->IdDictDataType() == 11)
                v->SetAttrValue(7);
        scale.WeightingItem()->SetValueGross(gross);
        scale.WeightingItem()->SetIsModified(true);
    };
    // Restarting at 2147483645 leaves two numbers, 2147483646 and 2147483647; the latter is the
    // largest 32-bit signed integer, so the third save overflows.
    QVERIFY(m_case->db().exec(QStringLiteral("alter sequence GEN_WEIGHT_NBR restart with 2147483645")));
    TResultRec r;
    for (const int nbr : {2147483646, 2147483647}) {
        next(10);
        TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
        QVERIFY2(r.Success, qPrintable(r.Msg));
        QCOMPARE(row(QStringLiteral("select WEIGHT_NBR from WEIGHTING where ID = :ID"), TDbParams{{"ID", r.Code}}),
                 QVariantList{nbr});
    }
    const QString counts = QStringLiteral("select (select count(*) from WEIGHTING) || '/' || "
                                          "(select count(*) from WEIGHT_ATTR_VALUE) from rdb$database");
    // The row counts are taken before the failing save and must be the same after it, so neither
    // the weighing nor its value row remains.
    const QString before = m_case->db().scalar(counts).toString();
    m_errors->entries.clear();

    // The station language stays set until the end of the test, which covers the failing save's
    // message.
    const StationLanguage speaking(language);
    next(30);
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY(!r.Success);
    // The expected text is the stored text for that language with %d replaced by the last number.
    // The contains check makes sure the text has that placeholder, so the comparison really tests
    // the number.
    const QString expected = TFormResources::StoredText(u"strtxtServiceCustomScale004", language)
                                 .replace(QLatin1String("%d"), QLatin1String("2147483647"));
    QVERIFY(expected.contains(QLatin1String("2147483647")));
    QCOMPARE(r.Msg, expected);
    QCOMPARE(m_case->db().scalar(counts).toString(), before);
    // The database's own words are kept for the log.
    QVERIFY2(m_errors->contains(QStringLiteral("overflow")), qPrintable(m_errors->all()));

    // As the message says: a smaller next number, and the weighing is saved with it.
    TManagerSettings::GetInstance()->SetNextWeighingNbr(1, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The retry runs without calling next(). After the failure the scale still holds the same
    // weighing and its count value, and they are saved with number 1, a gross of 30 and a count
    // row of 7.
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 1, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(
        row(QStringLiteral("select WEIGHT_NBR, VALUE_GROSS from WEIGHTING where ID = :ID"), TDbParams{{"ID", r.Code}}),
        (QVariantList{1, 30.0}));
    QCOMPARE(row(QStringLiteral("select count(*) from WEIGHT_ATTR_VALUE where ID_WEIGHTING = :ID and "
                                "VALUE_INTEGER = 7"),
                 TDbParams{{"ID", r.Code}})
                 .value(0)
                 .toInt(),
             1);
    m_errors->entries.clear();
}

TARVALO_TEST_MAIN(TestManagerCustomScale)
#include "tst_managercustomscale.moc"
