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
    void wayBackBelowStoredNumbers_data();
    void wayBackBelowStoredNumbers();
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

// A number a stored weighing holds, or one close below it, would make a later weighing
// meet the unique number: such a Set is refused naming that weighing's number and the
// lowest number that is taken, and the counter stays.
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
        // The stored weighing in the way, and a number Set takes.
        QCOMPARE(r.Code, number <= 116 ? 116 : 117);
        QCOMPARE(r.Msg, QStringLiteral("A weighing with number %1 is stored already. Enter a number that leaves room "
                                       "for 47483647 weighings before it, for example 118!")
                            .arg(r.Code));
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
    // Some 47 million numbers are left even after the largest number Set takes: the next
    // number is read as it is, with nothing to warn of yet.
    QVERIFY(next.Info.isEmpty());
    QVERIFY(!next.Value.isValid());
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
}

void TestServiceSetting::counterPastTheLastWeighingNumber_data()
{
    QTest::addColumn<QString>("sql"); // brings the counter where a station found it
    QTest::addColumn<bool>("weighFirst"); // a weighing takes the last number before
    QTest::addRow("one past") << "alter sequence GEN_WEIGHT_NBR restart with 2147483647" << false;
    QTest::addRow("far past") << "alter sequence GEN_WEIGHT_NBR restart with 5000000000" << false;
    QTest::addRow("a weighing holds the last number")
        << "alter sequence GEN_WEIGHT_NBR restart with 2147483646" << true;
}

// A counter beyond the weighing numbers (restarted by hand, or used up) is still read:
// no next number, and a text that says why no weighing can be saved, with a number Set
// takes. A number below the stored ones lets the station weigh again.
void TestServiceSetting::counterPastTheLastWeighingNumber()
{
    QFETCH(QString, sql);
    QFETCH(bool, weighFirst);
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    TFormResources texts;
    TestDatabase db;
    QVERIFY(db.connectShared());
    QVERIFY(db.exec(sql));
    if (weighFirst)
        QVERIFY(db.exec(Weigh));
    QVERIFY(!db.exec(Weigh)); // the station cannot weigh

    ExceptionCapture log;
    TResultRec r;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, 0);
    QCOMPARE(r.Info, QStringLiteral("The weighing number counter has passed the largest weighing number 2147483647: no "
                                    "weighing can be saved until a smaller next number is set!"));
    QCOMPARE(r.Value, QVariant(1));
    TManagerSettings::GetInstance()->SetNextWeighingNbr(1500, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, 1500);
    QVERIFY(db.exec(Weigh));
    QCOMPARE(db.scalar(LastNumber).toInt(), 1500);
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QCOMPARE(r.Code, 1501);
    QVERIFY(r.Info.isEmpty());
    QVERIFY(!r.Value.isValid());
    QVERIFY(TDbTransaction::Active() == nullptr);
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
}

void TestServiceSetting::wayBackBelowStoredNumbers_data()
{
    // Stations whose stored weighings hold numbers close to the end: 1 to 3 and then
    // either the last two numbers (the counter past the end) or 2100000001.
    QTest::addColumn<QList<qint64>>("stored");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("inTheWay"); // the stored number named by a refusal; 0: taken
    const QList<qint64> atTheEnd{1, 2, 3, 2147483646, 2147483647};
    const QList<qint64> pastTheLimit{1, 2, 3, 2100000001};
    for (const auto &[name, stored] : {std::pair{"last two numbers stored", atTheEnd},
                                       std::pair{"2100000001 stored", pastTheLimit}}) {
        const qint64 next = stored.at(3); // the lowest stored number above 3
        QTest::addRow("%s: the lowest number taken", name) << stored << 4 << 0;
        QTest::addRow("%s: a stored number", name) << stored << 3 << 3;
        QTest::addRow("%s: 1", name) << stored << 1 << 1;
        QTest::addRow("%s: far below", name) << stored << 1000000 << 0;
        QTest::addRow("%s: room for the last weighing before the next stored one", name)
            << stored << int(next - 1 - TServiceSetting::NbrRoom) << 0;
        QTest::addRow("%s: one weighing short of the room", name)
            << stored << int(next - TServiceSetting::NbrRoom) << int(stored.at(3));
    }
    QTest::addRow("last two numbers stored: the limit") << atTheEnd << TServiceSetting::LastSettableNbr << 2147483646;
}

// A station whose stored weighings hold numbers near the end can weigh again: Set takes
// a number below them that leaves room before them, and the next save gets it. A
// refusal names the number in the way and a number Set takes; that one is taken.
void TestServiceSetting::wayBackBelowStoredNumbers()
{
    QFETCH(QList<qint64>, stored);
    QFETCH(int, number);
    QFETCH(int, inTheWay);
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    TFormResources texts;
    TestDatabase db;
    QVERIFY(db.connectShared());
    for (const qint64 n : stored) {
        QVERIFY(db.exec(QStringLiteral("alter sequence GEN_WEIGHT_NBR restart with %1").arg(n - 1)));
        QVERIFY(db.exec(Weigh));
        QCOMPARE(db.scalar(LastNumber).toLongLong(), n);
    }
    const bool pastTheEnd = stored.last() == TServiceSetting::LastWeighingNbr;
    QCOMPARE(db.exec(Weigh), !pastTheEnd);
    const int weighings = db.scalar(QStringLiteral("select count(*) from WEIGHTING")).toInt();

    ExceptionCapture log;
    TResultRec r;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    if (pastTheEnd) {
        // No next number: why, and the lowest number Set takes.
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Value, QVariant(4));
        QVERIFY(!r.Info.isEmpty());
    } else {
        // Numbers are left after the highest stored one (and the weighing saved after it):
        // the next one is read as it is, nothing urgent.
        QCOMPARE(r.Code, int(stored.last() + 2));
        QVERIFY(!r.Value.isValid());
        QVERIFY(r.Info.isEmpty());
    }
    const int before = r.Code;

    TManagerSettings::GetInstance()->SetNextWeighingNbr(number, r);
    QCOMPARE(r.Success, inTheWay == 0);
    int expected = number;
    if (inTheWay != 0) {
        QCOMPARE(r.Code, inTheWay);
        if (number > TServiceSetting::LastSettableNbr)
            QCOMPARE(r.Msg, QStringLiteral("Enter a number not larger than 2100000000, so that numbers are left "
                                           "for the weighings after it!"));
        else
            QCOMPARE(r.Msg, QStringLiteral("A weighing with number %1 is stored already. Enter a number that leaves "
                                           "room for 47483647 weighings before it, for example 4!")
                                .arg(inTheWay));
        // The counter stays; the number the refusal offers is taken.
        TResultRec still;
        TManagerSettings::GetInstance()->GetNextWeighingNbr(still);
        QCOMPARE(still.Code, before);
        TManagerSettings::GetInstance()->SetNextWeighingNbr(4, r);
        QVERIFY2(r.Success, qPrintable(r.Msg));
        expected = 4;
    }
    QCOMPARE(r.Code, expected);
    // The next saves get the number and the ones after it.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(db.exec(Weigh));
        QCOMPARE(db.scalar(LastNumber).toInt(), expected + i);
    }
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from WEIGHTING")).toInt(), weighings + 2);
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QCOMPARE(r.Code, expected + 2);
    QVERIFY(r.Info.isEmpty());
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
