/*
 * Checks a lazily made singleton base and the rank-ordered release of every live singleton.
 * TProbeManager counts how many times it is made and freed, and checks what GetInstance returns
 * while it is being destroyed. Each TRankedProbe<Rank> is its own singleton type that appends its
 * rank to g_gone as it goes, and rank 40 makes rank 50 from its destructor. reset() runs before
 * and after every test, so each test starts with no live instances, an empty g_gone and zeroed
 * counters.
 */
#include "core/uSingleton.h"
#include "support/testmain.h"

#include <QTest>

namespace {
// A manager that counts its lives and looks at the instance while it goes.
class TProbeManager : public TSingleton<TProbeManager>
{
    TSINGLETON_ACCESS(TProbeManager)
    static constexpr int ReleaseRank = 1;
public:
    static inline int Created = 0;
    static inline int Destroyed = 0;
    static inline bool SawItselfWhileGoing = false;
    // The instance is detached but not deleted: ExistingInstance then gives null, while the old
    // object stays alive until Free deletes it.
    static void Forget() { ForgetInstance(); }
    static void Free(TProbeManager *probe) { delete probe; }

private:
    TProbeManager() { ++Created; }
    ~TProbeManager()
    {
        ++Destroyed;
        // GetInstance is called during destruction; the test expects this still returns the dying
        // object and Created stays at 1, so release must not make a second instance.
        SawItselfWhileGoing = GetInstance() == this;
    }
};

// Managers of several ranks that note when they go; the last one is made by another's
// clean-up.
QStringList g_gone;

template<int Rank>
class TRankedProbe : public TSingleton<TRankedProbe<Rank>>
{
    TSINGLETON_ACCESS(TRankedProbe)
public:
    static constexpr int ReleaseRank = Rank;

private:
    TRankedProbe() = default;
    ~TRankedProbe();
};

template<int Rank>
TRankedProbe<Rank>::~TRankedProbe()
{
    g_gone << QString::number(Rank);
    // This is a singleton made while ReleaseAll or ReleaseFrom is already running, which the tests
    // expect to be released in the same pass.
    if constexpr (Rank == 40)
        TRankedProbe<50>::GetInstance();
}

void reset()
{
    // ReleaseAll runs before g_gone is cleared because the destructors append to it, and the
    // counters are zeroed after the release because the release adds to Destroyed.
    TSingletons::ReleaseAll();
    g_gone.clear();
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
    void releaseAllGoesByRankWhateverTheOrderOfMaking();
    void releaseAllFreesWhatAnotherMadeWhileGoing();
    void releaseAllFreesInstancesMadeAgain();
    void releaseFromKeepsTheLowerRanks();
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


// Deleting the detached first object must leave the newer instance registered; Destroyed goes to 1
// there, then to 2 at the release.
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

// The ranks are made in the order 30, 10, 1, 20 but are expected to go as 10, 20, 30;
// TProbeManager adds nothing to g_gone, so only its Destroyed count shows it went.
void TestSingleton::releaseAllGoesByRankWhateverTheOrderOfMaking()
{
    TRankedProbe<30>::GetInstance();
    TRankedProbe<10>::GetInstance();
    TProbeManager::GetInstance();
    TRankedProbe<20>::GetInstance();
    TSingletons::ReleaseAll();
    QCOMPARE(g_gone, (QStringList{"10", "20", "30"}));
    QCOMPARE(TProbeManager::Destroyed, 1);
    QCOMPARE(TProbeManager::ExistingInstance(), nullptr);
    QCOMPARE(TRankedProbe<10>::ExistingInstance(), nullptr);
    QCOMPARE(TRankedProbe<30>::ExistingInstance(), nullptr);
}

void TestSingleton::releaseAllFreesWhatAnotherMadeWhileGoing()
{
    TRankedProbe<40>::GetInstance();
    TSingletons::ReleaseAll();
    QCOMPARE(g_gone, (QStringList{"40", "50"}));
    QCOMPARE(TRankedProbe<50>::ExistingInstance(), nullptr);
}

// A second ReleaseAll with nothing alive frees nothing, and an instance made again after a release
// is still picked up by the next ReleaseAll.
void TestSingleton::releaseAllFreesInstancesMadeAgain()
{
    TRankedProbe<20>::GetInstance();
    TSingletons::ReleaseAll();
    TSingletons::ReleaseAll();
    QCOMPARE(g_gone, QStringList{"20"});
    TRankedProbe<20>::GetInstance();
    TSingletons::ReleaseAll();
    QCOMPARE(g_gone, (QStringList{"20", "20"}));
}

void TestSingleton::releaseFromKeepsTheLowerRanks()
{
    TRankedProbe<30>::GetInstance();
    TRankedProbe<10>::GetInstance();
    TRankedProbe<40>::GetInstance(); // makes 50 while it goes
    TRankedProbe<20>::GetInstance();
    // Ranks 20 and up go, including 50, which 40 makes while it goes; 10 stays alive until the
    // ReleaseAll that follows.
    TSingletons::ReleaseFrom(20);
    QCOMPARE(g_gone, (QStringList{"20", "30", "40", "50"}));
    QVERIFY(TRankedProbe<10>::ExistingInstance());
    QCOMPARE(TRankedProbe<50>::ExistingInstance(), nullptr);
    TSingletons::ReleaseAll();
    QCOMPARE(g_gone, (QStringList{"20", "30", "40", "50", "10"}));
}

TARVALO_TEST_MAIN(TestSingleton)
#include "tst_singleton.moc"
