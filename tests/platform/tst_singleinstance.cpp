#include "platform/singleinstance.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartAsksFirstToComeForward();
    void guardIsFreeAgainAfterFirstEnds();
};

void TestSingleInstance::secondStartAsksFirstToComeForward()
{
    const QString key = QUuid::createUuid().toString();
    SingleInstanceGuard first(key);
    QVERIFY(first.tryToRun());
    QSignalSpy spy(&first, &SingleInstanceGuard::activationRequested);
    SingleInstanceGuard second(key);
    QVERIFY(!second.tryToRun());
    QTRY_COMPARE(spy.count(), 1);
}

void TestSingleInstance::guardIsFreeAgainAfterFirstEnds()
{
    const QString key = QUuid::createUuid().toString();
    {
        SingleInstanceGuard first(key);
        QVERIFY(first.tryToRun());
    }
    SingleInstanceGuard again(key);
    QVERIFY(again.tryToRun());
}

TARVALO_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
