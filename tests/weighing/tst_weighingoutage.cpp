/*
 * Checks that weighings saved while the database server is down report why they failed, and that
 * saving works again once the server is back. The test starts a private Firebird server, connects,
 * adds weighting type 801 and makes one good save. It then stops the server and weighs five times,
 * switching the active language before each attempt. It compares each status line with the stored
 * text for that language. After a restart it makes one more save and counts the WEIGHTING rows, so
 * only the first and last weighings may be stored.
 */
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/firebirdserver.h"
#include "support/machinerequirement.h"
#include "support/testdatadir.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/uScaleWeighing.h"

#include <QSqlQuery>
#include <QTest>

// A station weighing on a database server that goes away and stays away: every save that
// fails for it tells the operator that the database cannot be reached, in the station's
// language, and the first save after the server is back is stored.
class TestWeighingOutage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyFailedSaveSaysTheDatabaseCannotBeReached();

private:
    // kind stays -1 unless OnStatus fires, so a weighing that reports nothing fails every kind
    // comparison.
    struct Shown
    {
        int kind = -1;
        QString title;
        QString detail;
    };
    // One weighing on the test scale through the scale window's weighing rules; what its
    // status line shows afterwards.
    Shown weigh(double gross);
    // Returns the first column of the first row as an int, or -1 when the query fails or yields no
    // row, so a dead connection never reads as a count of zero.
    int count(const QString &sql);

    FirebirdServer m_server;
    std::unique_ptr<TestDataDir> m_dataDir;
};

void TestWeighingOutage::initTestCase()
{
    QString why;
    if (!m_server.start(&why))
        TARVALO_MISSING(why);
    m_dataDir = std::make_unique<TestDataDir>();
    // Saves are attributed to user 1, the same id the weighting type row below names as its
    // author.
    TServiceDb::SetUserIdSource([] { return 1; });
}

void TestWeighingOutage::cleanupTestCase()
{
    // Singletons holding the connection and settings are released before the server stops.
    TServiceDb::SetUserIdSource(nullptr);
    TManagerCustomScale::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    TConnectionFb::ReleaseInstance();
    m_server.stop();
    m_dataDir.reset();
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
}

TestWeighingOutage::Shown TestWeighingOutage::weigh(double gross)
{
    // A fresh scale and logic are built for each weighing, so the connection singleton is the only
    // state carried from one weighing to the next.
    TCustomScale scale;
    scale.SetID(TScale::TestScaleId);
    scale.SetIdUnit(26);
    // 801 is the weighting type inserted by the test before the first weighing.
    scale.WeightingItem()->SetIdWeightingType(801);
    TScaleWeighingLogic logic(scale, nullptr);
    Shown shown;
    // Captured by reference, so only the last status reported during the weighing survives.
    logic.OnStatus = [&](int kind, const QString &title, const QString &detail) {
        shown.kind = kind;
        shown.title = title;
        shown.detail = detail;
    };
    logic.ManualWeighing(gross);
    return shown;
}

int TestWeighingOutage::count(const QString &sql)
{
    QSqlQuery q(TConnectionFb::GetInstance()->Connection());
    // && binds tighter than ?:, so a failed exec or an empty result both give -1.
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

void TestWeighingOutage::everyFailedSaveSaysTheDatabaseCannotBeReached()
{
    TFormResources texts;
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    QVERIFY(TConnectionFb::GetInstance()->Connect(m_server.host(), m_server.database(), QStringLiteral("SYSDBA"),
                                                  m_server.password(), false));
    {
        QSqlQuery q(TConnectionFb::GetInstance()->Connection());
        QVERIFY(q.exec(QStringLiteral("insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (801, 'Outage', 1)")));
        TConnectionFb::GetInstance()->Connection().commit();
    }
    ExceptionCapture log;
    Shown shown = weigh(1200);
    // A successful save reports Information with strtxtFormScale001 as its detail.
    QCOMPARE(shown.kind, int(TScaleWeighingLogic::Information));
    QCOMPARE(shown.detail, strtxtFormScale001);

    m_server.stop();
    // The first save meets the broken connection, the later ones cannot reopen it: each
    // says why, in the language of the moment, never only that the weighing failed.
    const QList<int> languages{LanguageDispatcher::English, LanguageDispatcher::English, LanguageDispatcher::Polish,
                               LanguageDispatcher::German, LanguageDispatcher::Spanish};
    // Gross values run 1300 to 1304, all inside the range that the last check expects to be
    // absent.
    for (int i = 0; i < languages.size(); ++i) {
        LanguageDispatcher::instance().setActiveLanguage(languages.at(i));
        const QString expected = TFormResources::StoredText(u"strtxtServiceDb003", languages.at(i));
        QVERIFY(!expected.isEmpty());
        shown = weigh(1300 + i);
        QCOMPARE(shown.kind, int(TScaleWeighingLogic::Error));
        QCOMPARE(shown.title, strtxtFormScale015);
        // The first failure may append more after the stored text, so only its prefix is required;
        // the message carries the index and the detail.
        QVERIFY2(shown.detail.startsWith(expected), qPrintable(QString::number(i) + QLatin1Char(' ') + shown.detail));
        QVERIFY(shown.detail != strtxtFormScale002);
        // From the second attempt on, the detail must be exactly the stored text.
        if (i > 0)
            QCOMPARE(shown.detail, expected);
    }
    // Pins the English wording of strtxtServiceDb003.
    QCOMPARE(TFormResources::StoredText(u"strtxtServiceDb003", LanguageDispatcher::English),
             QStringLiteral("The database cannot be reached: the connection to the database was lost. It is tried "
                            "again at the next attempt."));

    QString why;
    QVERIFY2(m_server.restart(&why), qPrintable(why));
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    shown = weigh(1400);
    QCOMPARE(shown.kind, int(TScaleWeighingLogic::Information));
    // Two rows: the save of 1200 before the outage and the save of 1400 after it.
    QCOMPARE(count(QStringLiteral("select count(*) from WEIGHTING")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from WEIGHTING where VALUE_GROSS between 1300 and 1399")), 0);
}

TARVALO_TEST_MAIN(TestWeighingOutage)
#include "tst_weighingoutage.moc"
