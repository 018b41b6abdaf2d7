#include "core/cManagerSettings.h"
#include "core/cServiceSetting.h"
#include "core/uConnectionFb.h"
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
