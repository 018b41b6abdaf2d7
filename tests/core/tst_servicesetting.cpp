#include "core/cManagerSettings.h"
#include "core/cServiceSetting.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

class TestServiceSetting : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TManagerSettings::ReleaseInstance(); }
    void freshDatabaseStartsAtOne();
    void readingUsesNoNumber();
    void restart_data();
    void restart();
    void numberOfAStoredWeighingIsRefused_data();
    void numberOfAStoredWeighingIsRefused();
    void numberNearTheEnd_data();
    void numberNearTheEnd();
    void counterPastTheLastWeighingNumber_data();
    void counterPastTheLastWeighingNumber();
    void withoutConnection();
    void failureIsReported();
};

void TestServiceSetting::freshDatabaseStartsAtOne()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    TResultRec r;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, 1);
}

void TestServiceSetting::readingUsesNoNumber()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    TResultRec r;
    for (int i = 0; i < 3; ++i) {
        TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
        QCOMPARE(r.Code, 1);
    }
    QCOMPARE(db.scalar(QStringLiteral("select next value for GEN_WEIGHT_NBR from rdb$database")).toInt(), 1);
}

void TestServiceSetting::restart_data()
{
    QTest::addColumn<int>("number");
    QTest::addRow("1000") << 1000;
    QTest::addRow("back to 1") << 1;
    QTest::addRow("large") << 2000000000;
    QTest::addRow("the largest number taken") << TServiceSetting::LastSettableNbr;
}

void TestServiceSetting::restart()
{
    QFETCH(int, number);
    TestDatabase db;
    QVERIFY(db.connectShared());
    TResultRec r;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(5000, r);
    QVERIFY(r.Success);
    TManagerSettings::GetInstance()->SetNextWeighingNbr(number, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, number);
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QCOMPARE(r.Code, number);
    // The number the next inserted weighing takes.
    QCOMPARE(db.scalar(QStringLiteral("select next value for GEN_WEIGHT_NBR from rdb$database")).toInt(), number);
}

void TestServiceSetting::numberOfAStoredWeighingIsRefused_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("far below the stored ones") << 10 << false;
    QTest::addRow("1") << 1 << false;
    QTest::addRow("the number of a stored weighing") << 116 << false;
    QTest::addRow("the highest stored, deleted") << 117 << false;
    QTest::addRow("one above the highest stored") << 118 << true;
    QTest::addRow("back below the counter, above every stored one") << 150 << true;
    QTest::addRow("ahead") << 5000 << true;
}

namespace {
const QString Weigh = QStringLiteral("execute procedure WEIGHTING_INSERT_UPDATE(0, 0, 0, null, null, 1, null, 0, 0, "
                                     "100, 100, 0, 0, null, null, null)");
const QString LastNumber =
    QStringLiteral("select WEIGHT_NBR from WEIGHTING where ID = (select max(ID) from WEIGHTING)");
} // namespace

// A number a stored weighing holds would make every later weighing meet the unique
// number: such a Set is refused with the highest stored number, and the counter stays.
void TestServiceSetting::numberOfAStoredWeighingIsRefused()
{
    QFETCH(int, number);
    QFETCH(bool, accepted);
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    TFormResources texts;
    TestDatabase db;
    QVERIFY(db.connectShared());
    TResultRec r;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(116, r);
    QVERIFY(r.Success);
    QVERIFY(db.exec(Weigh));
    QVERIFY(db.exec(Weigh));
    QVERIFY(db.exec(QStringLiteral("update WEIGHTING set IS_DELETED = 1 where WEIGHT_NBR = 117")));
    // Numbers used up by saves that were rolled back: the counter ran ahead.
    TManagerSettings::GetInstance()->SetNextWeighingNbr(200, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));

    ExceptionCapture log;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(number, r);
    QCOMPARE(r.Success, accepted);
    TResultRec next;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(next);
    if (accepted) {
        QCOMPARE(r.Code, number);
        QVERIFY(r.Msg.isEmpty());
        QCOMPARE(next.Code, number);
    } else {
        QCOMPARE(r.Code, 117);
        QCOMPARE(r.Msg, QStringLiteral("Weighings up to number 117 are stored already. Enter a larger number!"));
        QCOMPARE(next.Code, 200);
    }
    QVERIFY(TDbTransaction::Active() == nullptr);
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from WEIGHTING")).toInt(), 2);
}

void TestServiceSetting::numberNearTheEnd_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("the largest number taken") << TServiceSetting::LastSettableNbr << true;
    QTest::addRow("one above it") << TServiceSetting::LastSettableNbr + 1 << false;
    QTest::addRow("two below the last weighing number") << 2147483646 << false;
    QTest::addRow("the last weighing number") << 2147483647 << false;
}

// A number near the end of the weighing numbers would leave the station a few weighings
// and then none: it is refused, naming the largest number taken, and the counter stays.
void TestServiceSetting::numberNearTheEnd()
{
    QFETCH(int, number);
    QFETCH(bool, accepted);
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    TFormResources texts;
    TestDatabase db;
    QVERIFY(db.connectShared());
    TResultRec r;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(5000, r);
    QVERIFY(r.Success);
    ExceptionCapture log;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(number, r);
    QCOMPARE(r.Success, accepted);
    if (!accepted) {
        QCOMPARE(r.Code, TServiceSetting::LastSettableNbr);
        QCOMPARE(r.Msg, QStringLiteral("Enter a number not larger than 2100000000, so that numbers are left for the "
                                       "weighings after it!"));
    }
    const int first = accepted ? number : 5000;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(db.exec(Weigh));
        QCOMPARE(db.scalar(LastNumber).toInt(), first + i);
    }
    TResultRec next;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(next);
    QVERIFY2(next.Success, qPrintable(next.Msg));
    QCOMPARE(next.Code, first + 3);
    QVERIFY(next.Info.isEmpty());
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
}

void TestServiceSetting::counterPastTheLastWeighingNumber_data()
{
    QTest::addColumn<QString>("sql"); // brings the counter where a station found it
    QTest::addColumn<bool>("mended"); // a smaller next number can be set
    QTest::addRow("one past") << "alter sequence GEN_WEIGHT_NBR restart with 2147483647" << true;
    QTest::addRow("far past") << "alter sequence GEN_WEIGHT_NBR restart with 5000000000" << true;
    QTest::addRow("a weighing holds the last number")
        << "alter sequence GEN_WEIGHT_NBR restart with 2147483646" << false;
}

// A counter beyond the weighing numbers (restarted by hand, or used up) is still read:
// no next number, and a text that says why no weighing can be saved. Set still answers.
void TestServiceSetting::counterPastTheLastWeighingNumber()
{
    QFETCH(QString, sql);
    QFETCH(bool, mended);
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    TFormResources texts;
    TestDatabase db;
    QVERIFY(db.connectShared());
    QVERIFY(db.exec(sql));
    if (!mended)
        QVERIFY(db.exec(Weigh));
    QVERIFY(!db.exec(Weigh)); // the station cannot weigh

    ExceptionCapture log;
    TResultRec r;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, 0);
    QCOMPARE(r.Info, QStringLiteral("The weighing number counter has passed the largest weighing number 2147483647: no "
                                    "weighing can be saved until a smaller next number is set!"));
    TManagerSettings::GetInstance()->SetNextWeighingNbr(1500, r);
    QCOMPARE(r.Success, mended);
    if (mended) {
        QCOMPARE(r.Code, 1500);
        QVERIFY(db.exec(Weigh));
        QCOMPARE(db.scalar(LastNumber).toInt(), 1500);
        TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
        QCOMPARE(r.Code, 1501);
        QVERIFY(r.Info.isEmpty());
    } else {
        QCOMPARE(r.Code, 2147483647);
        QCOMPARE(r.Msg, QStringLiteral("Weighings up to number 2147483647 are stored already. Enter a larger number!"));
    }
    QVERIFY(TDbTransaction::Active() == nullptr);
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
}

void TestServiceSetting::withoutConnection()
{
    TestDataDir dir;
    TServiceSetting service;
    TResultRec r;
    r.Code = 42;
    r.Msg = QStringLiteral("old");
    service.GetNextWeighingNbr(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, 0);
    QVERIFY(r.Msg.isEmpty());
    service.SetNextWeighingNbr(10, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, 0);
}

void TestServiceSetting::failureIsReported()
{
    TestDatabase db(QStringLiteral("UTF8"), QStringLiteral("drop procedure WEIGHT_NBR_SELECT_NEW;\ncommit;\n"));
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    QVERIFY(db.connectShared());
    ExceptionCapture log;
    TResultRec r;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(10, r);
    QVERIFY(!r.Success);
    QVERIFY(!r.Msg.isEmpty());
    QCOMPARE(log.entries.size(), 1);
    QVERIFY(TDbTransaction::Active() == nullptr);
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QVERIFY(!r.Success);
    QVERIFY(!r.Msg.isEmpty());
}

TARVALO_TEST_MAIN(TestServiceSetting)
#include "tst_servicesetting.moc"
