#include "core/uSingleton.h"
#include "support/testmain.h"

#include <QTest>

namespace {
// A manager that counts its lives and looks at the instance while it goes.
class TProbeManager : public TSingleton<TProbeManager>
{
    TSINGLETON_ACCESS(TProbeManager)
public:
    static inline int Created = 0;
    static inline int Destroyed = 0;
    static inline bool SawItselfWhileGoing = false;
    static void Forget() { ForgetInstance(); }
    static void Free(TProbeManager *probe) { delete probe; }

private:
    TProbeManager() { ++Created; }
    ~TProbeManager()
    {
        ++Destroyed;
        SawItselfWhileGoing = GetInstance() == this;
    }
};

void reset()
{
    TProbeManager::ReleaseInstance();
    TProbeManager::Created = TProbeManager::Destroyed = 0;
    TProbeManager::SawItselfWhileGoing = false;
}
} // namespace

class TestSingleton : public QObject
{
    Q_OBJECT
private slots:
    void init() { reset(); }
    void cleanup() { reset(); }

    void createdOnFirstUseOnly();
    void releaseFreesAndNextUseCreatesAgain();
    void releaseWithoutInstanceDoesNothing();
    void cleanUpCannotStartASecondInstance();
    void forgottenInstanceFreedLaterLeavesTheNextOne();
};

void TestSingleton::createdOnFirstUseOnly()
{
    QCOMPARE(TProbeManager::ExistingInstance(), nullptr);
    QCOMPARE(TProbeManager::Created, 0);
    TProbeManager *first = TProbeManager::GetInstance();
    QVERIFY(first);
    QCOMPARE(TProbeManager::GetInstance(), first);
    QCOMPARE(TProbeManager::ExistingInstance(), first);
    QCOMPARE(TProbeManager::Created, 1);
}

void TestSingleton::releaseFreesAndNextUseCreatesAgain()
{
    TProbeManager::GetInstance();
    TProbeManager::ReleaseInstance();
    QCOMPARE(TProbeManager::Destroyed, 1);
    QCOMPARE(TProbeManager::ExistingInstance(), nullptr);
    QVERIFY(TProbeManager::GetInstance());
    QCOMPARE(TProbeManager::Created, 2);
}

void TestSingleton::releaseWithoutInstanceDoesNothing()
{
    TProbeManager::ReleaseInstance();
    TProbeManager::ReleaseInstance();
    QCOMPARE(TProbeManager::Destroyed, 0);
    QCOMPARE(TProbeManager::Created, 0);
}

void TestSingleton::cleanUpCannotStartASecondInstance()
{
    TProbeManager::GetInstance();
    TProbeManager::ReleaseInstance();
    QVERIFY(TProbeManager::SawItselfWhileGoing);
    QCOMPARE(TProbeManager::Created, 1);
    QCOMPARE(TProbeManager::ExistingInstance(), nullptr);
}


void TestSingleton::forgottenInstanceFreedLaterLeavesTheNextOne()
{
    TProbeManager *first = TProbeManager::GetInstance();
    TProbeManager::Forget();
    QCOMPARE(TProbeManager::ExistingInstance(), nullptr);
    TProbeManager *second = TProbeManager::GetInstance();
    QVERIFY(second != first);
    TProbeManager::Free(first);
    QCOMPARE(TProbeManager::Destroyed, 1);
    QCOMPARE(TProbeManager::ExistingInstance(), second);
    TProbeManager::ReleaseInstance();
    QCOMPARE(TProbeManager::Destroyed, 2);
    QCOMPARE(TProbeManager::ExistingInstance(), nullptr);
}

TARVALO_TEST_MAIN(TestSingleton)
#include "tst_singleton.moc"
