/*
 * Checks how the VST detail manager turns a weighing and its attribute values into a tree of
 * caption and value nodes, and how a single node renders its value. init seeds a weighing type and
 * a scale, both with id 301, which the weighing built in each test refers to. BuildDetails fills
 * the given list with a weighing group and an attribute group. The tests compare the children's
 * captions and value texts, which fields appear, which are bold and which are multiline. Value
 * texts of single nodes are checked for null, length, line breaks and dates.
 */
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "support/testmain.h"
#include "weighing/cItemWeighting.h"
#include "weighing/cManagerVSTDetail.h"
#include "weighinglistfixture.h"

#include <QTest>

class TestManagerVSTDetail : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nodesOfAWeighing_data();
    void nodesOfAWeighing();
    void noWeighingNoNodes();
    void valueText_data();
    void valueText();

private:
    std::unique_ptr<WeighingListCase> m_case;
};

void TestManagerVSTDetail::init()
{
    m_case = std::make_unique<WeighingListCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->weightingType(301, "Intake", {}));
    // Accuracy 3 is what gives the weights three decimals in the first two rows.
    QCOMPARE(m_case->scale("Weighbridge", [](TScale &s) { s.SetAccuracy(3); }), 301);
}

void TestManagerVSTDetail::cleanup()
{
    m_case.reset();
}

void TestManagerVSTDetail::nodesOfAWeighing_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("alibi");
    QTest::addColumn<bool>("handTare");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("values");
    // The dates are written in the station's language, which the case sets after this
    // table is made: the rows name them and the test writes them.
    const QString created = QStringLiteral("<created>");
    const QString edited = QStringLiteral("<edited>");
    // With alibi 0, no manual tare and no modification, the weighing shows these eight fields and
    // no Modified or Alibi line.
    const QStringList plain{QString("Weighing nbr:"), QString("Weighing date:"), QString("Operator:"),
                            QString("Scale:"), QString("Weighing type:"), QString("Gross:"),
                            QString("Tare:"), QString("Net:")};
    QTest::newRow("plain weighing, three decimals")
        << 301 << false << 0 << false << plain
        << QStringList{"17", created, "Administrator Tarvalo", "Weighbridge", "Intake", "1.500 kg", "0.250 kg", "1.250 kg"};
    // A modified weighing gains a Modified line with the edit date after the number, a nonzero
    // alibi gains an Alibi line after the type, and hand tare renames Tare to Manual tare.
    QTest::newRow("changed, alibi, manual tare")
        << 301 << true << 44 << true
        << QStringList{QString("Weighing nbr:"), QString("Modified:"), QString("Weighing date:"),
                       QString("Operator:"), QString("Scale:"), QString("Weighing type:"),
                       QString("Alibi nbr:"), QString("Gross:"), QString("Manual tare:"),
                       QString("Net:")}
        << QStringList{"17", edited, created, "Administrator Tarvalo", "Weighbridge", "Intake", "44", "1.500 kg", "0.250 kg",
                       "1.250 kg"};
    // Scale 999 has no record, so the scale name is empty and the weights show no decimals: 1.5
    // becomes 2, 0.25 becomes 0 and 1.25 becomes 1.
    QTest::newRow("scale record gone: no decimals, no name")
        << 999 << false << 0 << false << plain
        << QStringList{"17", created, "Administrator Tarvalo", "", "Intake", "2 kg", "0 kg", "1 kg"};
}

void TestManagerVSTDetail::nodesOfAWeighing()
{
    QFETCH(int, scale);
    QFETCH(bool, modified);
    QFETCH(int, alibi);
    QFETCH(bool, handTare);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, values);
    TWeighting w;
    w.SetID(301);
    w.SetNbr("17");
    w.SetIdScale(scale);
    w.SetIdWeightingType(301);
    w.SetIdUnit(25);
    w.SetIdAuthor(1);
    w.SetValueGross(1.5);
    w.SetValueTare(0.25);
    w.SetValueNet(1.25);
    w.SetAlibiNbr(alibi);
    w.SetIsHandTare(handTare);
    w.SetCreationDate(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    w.SetEditDate(QDateTime(QDate(2026, 2, 2), QTime(9, 0)));
    w.SetIsModified(modified);
    TObjectList<TWeightingAttribTypeValue> attributes;
    auto *plate = attributes.AddNew();
    plate->SetName("Plate");
    plate->SetIdDictDataType(17);
    plate->SetAttrValue("KR 1");
    auto *remarks = attributes.AddNew();
    remarks->SetName("Remarks");
    remarks->SetIdDictDataType(18);
    // A lone CR in an attribute value comes out as a line feed and makes that node multiline.
    remarks->SetAttrValue("first\rsecond");
    TObjectList<TItemWeightVSTDetail> nodes;
    TManagerVSTDetail::BuildDetails(&w, attributes, nodes);
    // One group for the weighing fields and one for the attributes, each under a fixed caption.
    QCOMPARE(nodes.Count(), 2);
    QCOMPARE(nodes.At(0)->Caption, strtxtManagerWeightVSTDetail001);
    QCOMPARE(nodes.At(0)->Kind, int(TItemWeightVSTDetail::KindNone));
    QStringList gotCaptions, gotValues;
    for (const TItemWeightVSTDetail *n : nodes.At(0)->Children) {
        gotCaptions << n->Caption;
        gotValues << n->GetValueText();
    }
    QCOMPARE(gotCaptions, captions);
    // The placeholders are filled with the same date-times set on the weighing as its creation and
    // edit dates.
    values.replaceInStrings(QStringLiteral("<created>"),
                            THelpFunctions::DateTimeToText(QDateTime(QDate(2026, 2, 1), QTime(8, 0))));
    values.replaceInStrings(QStringLiteral("<edited>"),
                            THelpFunctions::DateTimeToText(QDateTime(QDate(2026, 2, 2), QTime(9, 0))));
    QCOMPARE(gotValues, values);
    // The number and the three values are bold.
    QVERIFY(nodes.At(0)->Children.At(0)->Bold);
    // The last child is the net value; the second child, the date or Modified line, is not bold.
    QVERIFY(nodes.At(0)->Children.Last()->Bold);
    QVERIFY(!nodes.At(0)->Children.At(1)->Bold);
    QCOMPARE(nodes.At(1)->Caption, strtxtManagerWeightVSTDetail003);
    QCOMPARE(nodes.At(1)->Children.Count(), 2);
    // Attribute captions are the attribute names with a colon appended.
    QCOMPARE(nodes.At(1)->Children.At(0)->Caption, QString("Plate:"));
    QCOMPARE(nodes.At(1)->Children.At(1)->GetValueText(), QString("first\nsecond"));
    QVERIFY(nodes.At(1)->Children.At(1)->IsMultiline());
    QVERIFY(!nodes.At(1)->Children.At(0)->IsMultiline());
}

void TestManagerVSTDetail::noWeighingNoNodes()
{
    TObjectList<TItemWeightVSTDetail> nodes;
    nodes.AddNew();
    TObjectList<TWeightingAttribTypeValue> attributes;
    // A null weighing leaves the list empty, so BuildDetails clears whatever the list held before.
    TManagerVSTDetail::BuildDetails(nullptr, attributes, nodes);
    QCOMPARE(nodes.Count(), 0);
}

void TestManagerVSTDetail::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("multiline");
    QTest::newRow("null") << QVariant() << 3 << "" << false;
    // Forty characters is the longest value still shown on one line; one more makes the node
    // multiline.
    QTest::newRow("40 characters") << QVariant(QString(40, 'x')) << 3 << QString(40, 'x') << false;
    QTest::newRow("41 characters") << QVariant(QString(41, 'x')) << 3 << QString(41, 'x') << true;
    QTest::newRow("line feed") << QVariant("a\nb") << 3 << "a\nb" << true;
    // A lone CR and a CR LF pair both become a single line feed.
    QTest::newRow("CR alone is a line break") << QVariant("a\rb") << 3 << "a\nb" << true;
    QTest::newRow("CR LF") << QVariant("a\r\nb") << 3 << "a\nb" << true;
    QTest::newRow("number") << QVariant(12) << 1 << "12" << false;
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4))) << 2
                               << QStringLiteral("<date>") << false;
}

void TestManagerVSTDetail::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, multiline);
    // In the language the case has set.
    if (text == QLatin1String("<date>"))
        text = THelpFunctions::DateTimeToText(value.toDateTime());
    const TItemWeightVSTDetail node("x", value, kind, false);
    QCOMPARE(node.GetValueText(), text);
    QCOMPARE(node.IsMultiline(), multiline);
}

TARVALO_TEST_MAIN(TestManagerVSTDetail)
#include "tst_managervstdetail.moc"
