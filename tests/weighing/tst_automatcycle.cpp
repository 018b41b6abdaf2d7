/*
 * Drives TAutomatCycle through the unattended two-visit weighing with Qt Test. init() builds a
 * fresh database for every test function and data row: drivers and a product element, attribute
 * type 421, weighing type 440, and a scale linked to that type. It then loads the scale as the
 * runtime TCustomScale and wires a cycle to an online TSerialDovrel_Cont link and to callbacks
 * that record into the test's lists. A test plays a driver with driver(), then StartVisit() and
 * Arm(), and pushes readings through feed(). It checks both the recorded callbacks and the
 * WEIGHTING tables via scalar(). cleanup() tears everything down in dependency order and fails the
 * test if any exception was captured.
 */
#include "core/cItemUser.h"
#include "scales/drivers/indSerial_Dovrel_Cont.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "terminals/cManagerCustomTerminal.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/uAutomatCycle.h"
#include "weighingfixture.h"

#include <QTest>

#include <memory>

namespace {
// One indicator frame as the link reports it.
struct Frame
{
    // Data rows brace-initialise frames in field order, {gross, stable, valid}.
    double gross = 0;
    bool stable = true;
    bool valid = true;
};

// Drivers: Jan and Piotr may weigh, Anna's account is disabled.
const QStringList kUsers{
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME) values (450, 'jkowal', 'Jan', 'Kowalski', 'Kowalski "
    "Jan')",
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME, IS_ENABLED) "
    "values (451, 'anowak', 'Anna', 'Nowak', 'Nowak Anna', 0)",
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME) values (452, 'pzaj', 'Piotr', 'Zając', 'Zając Piotr')",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (430, 'Piasek', 2)",
};
} // namespace

// Needed so that QTest::addColumn<Frame> and QFETCH can carry a Frame through the data table.
Q_DECLARE_METATYPE(Frame)

// The unattended two-visit cycle without a window: a runtime scale loaded from a real
// database, a real driver object whose fields a test sets as its parser would, the
// visit answered by the database, and what the window would log and show recorded.
class TestAutomatCycle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoVisitsCompleteOneWeighing_data();
    void twoVisitsCompleteOneWeighing();
    void visits_data();
    void visits();
    void armedFrames_data();
    void armedFrames();
    void refusedSteps_data();
    void refusedSteps();
    void offlineAndOverloadDisarm_data();
    void offlineAndOverloadDisarm();
    void terminalThatGaveUpGetsNoLateSave();
    void noLinkNeverArms();

private:
    // Builds the database rows, the runtime scale, the link and the cycle. It returns whether the
    // scale loaded.
    bool prepare();
    // Stands in for a card being presented at the terminal.
    void driver(int userId);
    // Stands in for the link's parser delivering one reading.
    void feed(const Frame &frame);
    QVariant scalar(const QString &sql, const TDbParams &params = TDbParams());

    // Created first in init() so that exceptions raised during setup are recorded too.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<WeighingCase> m_case;
    std::unique_ptr<TCustomScale> m_scale;
    std::unique_ptr<TSerialDovrel_Cont> m_link;
    std::unique_ptr<TAutomatCycle> m_cycle;
    // Newest entry first, because OnLog prepends. m_logErrors runs parallel to it, holding each
    // entry's error flag.
    QStringList m_log;
    QList<bool> m_logErrors;
    QList<TAutomatResult> m_results;
    QList<TScaleDisplay> m_displays;
    QList<int> m_photoTypes;
    // Returned by the cycle's GaveUp callback. A test sets it to simulate the terminal abandoning
    // the step.
    bool m_gaveUp = false;
    int m_scaleId = 0;
};

// One test object serves every test function and data row, so the recorded lists and the gave-up
// flag must be cleared here.
void TestAutomatCycle::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_case = std::make_unique<WeighingCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_log.clear();
    m_logErrors.clear();
    m_results.clear();
    m_displays.clear();
    m_photoTypes.clear();
    m_gaveUp = false;
    QVERIFY(prepare());
}

void TestAutomatCycle::cleanup()
{
    // The cycle was built on the scale and given the link, so it is destroyed before both. The
    // terminal manager singleton used by CheckAction is released before the database goes.
    m_cycle.reset();
    m_link.reset();
    m_scale.reset();
    TManagerCustomTerminal::ReleaseInstance();
    m_case.reset();
    // Any exception the cycle raised during the test fails it here, with every captured entry
    // printed.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

QVariant TestAutomatCycle::scalar(const QString &sql, const TDbParams &params)
{
    return m_case->db().scalar(sql, params);
}

bool TestAutomatCycle::prepare()
{
    // Stops at the first failing insert and logs that statement with its error.
    for (const QString &sql : kUsers) {
        QString error;
        if (!m_case->db().exec(sql, TDbParams(), &error)) {
            qWarning() << sql << error;
            return false;
        }
    }
    WeighingCase &c = *m_case;
    if (!c.attributeType(421, "Towar", 21, 2) || !c.weightingType(440, "Przyjęcie", {421}))
        return false;
    m_scaleId = c.scale("Waga wjazdowa", [](TScale &s) {
        s.SetIdMeasurer(4);
        s.SetIdMeasurerConnection(1);
        // With the port at /dev/null no real device is reached; readings come only from feed().
        s.SetPortCom(QStringLiteral("/dev/null"));
        // Two decimals: the stored values keep the fractions.
        s.SetAccuracy(2);
        s.SetIdUnit(25);
        // Snapshots are asked for; the test's camera adds none.
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
    });
    if (m_scaleId <= 0 || !c.link(401, m_scaleId, 440, true))
        return false;

    // As the unattended window loads it.
    m_scale = std::make_unique<TCustomScale>();
    // Loaded through the manager as the window would, so the attribute list and settings come from
    // the rows just written.
    m_scale->SetID(m_scaleId);
    TResultRec loaded;
    TManagerCustomScale::GetInstance()->LoadScale(*m_scale, loaded);
    // Type 440 is preselected. The refusedSteps "notype" rows clear it to test the refusal.
    m_scale->WeightingItem()->SetIdWeightingType(440);
    m_link = std::make_unique<TSerialDovrel_Cont>();
    // With Online false, readings lead to a NoConnection display and disarm the cycle (see
    // offlineAndOverloadDisarm).
    m_link->Online = true;
    m_link->ValueKind = 2;

    m_cycle = std::make_unique<TAutomatCycle>(*m_scale);
    m_cycle->SetLink(m_link.get());
    // Permission checks go to the real terminal manager, which reads the users and the weighing
    // type from the database.
    m_cycle->CheckAction = [](TWeighting &weighing, const TCardUser &user) {
        return TManagerCustomTerminal::GetInstance()->CheckAction(weighing, user);
    };
    // Prepending makes m_log.value(0) the latest message.
    m_cycle->OnLog = [this](const QString &text, bool error) {
        m_log.prepend(text);
        m_logErrors.prepend(error);
    };
    m_cycle->OnDisplay = [this](const TScaleDisplay &display) { m_displays.append(display); };
    m_cycle->GaveUp = [this] { return m_gaveUp; };
    m_cycle->TakeSnapshots = [this](int photoType) { m_photoTypes.append(photoType); };
    m_cycle->OnResult = [this](const TAutomatResult &result) { m_results.append(result); };
    // Puts the cycle into its idle state before the first test step.
    m_cycle->Reset();
    // A failed scale load makes init() fail through the QVERIFY on prepare().
    return loaded.Success;
}

void TestAutomatCycle::driver(int userId)
{
    // The card's own flag is always set to enabled. The "disabled driver" row in visits therefore
    // gets its refusal from the USERS row with IS_ENABLED 0.
    m_cycle->NewCard();
    TCardUser &user = m_cycle->CardUser();
    user.SetID(userId);
    user.SetIsEnabled(true);
}

void TestAutomatCycle::feed(const Frame &frame)
{
    m_link->Gross = frame.gross;
    // Net is set equal to gross; the tests compare only gross on the display.
    m_link->Net = frame.gross;
    m_link->Stable = frame.stable;
    m_link->DataValid = frame.valid;
    // The cycle reads the link fields set above; this call is what the link would trigger on a new
    // frame.
    m_cycle->OnScaleData();
}

void TestAutomatCycle::twoVisitsCompleteOneWeighing_data()
{
    QTest::addColumn<double>("tare");
    QTest::addColumn<double>("gross");
    QTest::addColumn<int>("secondMode"); // the panel's mode at the second confirmation
    QTest::addColumn<double>("net");
    QTest::addColumn<QString>("weighedLog");
    // Net is gross minus the first visit's tare: 9850 - 3420 = 6430.
    QTest::newRow("loaded truck") << 3420.0 << 9850.0 << 2 << 6430.0 << "Weighing OK (B: 9850, T: 3420, N: 6430)";
    QTest::newRow("product numbers typed")
        << 3420.0 << 9850.0 << 3 << 6430.0 << "Weighing OK (B: 9850, T: 3420, N: 6430)";
    // 9850.25 - 3420.5 = 6429.75. The scale's two decimals keep the fractions, and the log prints
    // no trailing zeros.
    QTest::newRow("fractions") << 3420.5 << 9850.25 << 4 << 6429.75
                               << "Weighing OK (B: 9850.25, T: 3420.5, N: 6429.75)";
    // A negative net is still saved: 4800 - 5000 = -200.
    QTest::newRow("lighter than the empty truck")
        << 5000.0 << 4800.0 << 2 << -200.0 << "Weighing OK (B: 4800, T: 5000, N: -200)";
}

void TestAutomatCycle::twoVisitsCompleteOneWeighing()
{
    QFETCH(double, tare);
    QFETCH(double, gross);
    QFETCH(int, secondMode);
    QFETCH(double, net);
    QFETCH(QString, weighedLog);
    TCustomWeighting *weighing = m_scale->WeightingItem();

    // The empty truck: a first visit, a new weighing with its tare only.
    driver(450);
    // 1 means a first visit: this driver has no open weighing.
    QCOMPARE(m_cycle->StartVisit(), 1);
    // Mode 1 arms the tare step. Arm returns 1 when armed and 0 without a link (see
    // noLinkNeverArms).
    QCOMPARE(m_cycle->Arm(1), 1);
    QCOMPARE(m_cycle->Step(), TAutomatCycle::StepTare);
    QVERIFY(m_cycle->WeighArmed());
    // One stable, valid reading while armed is enough to save the tare and disarm.
    feed({tare, true, true});
    QVERIFY(!m_cycle->WeighArmed());
    QCOMPARE(m_log.value(0), QStringLiteral("Tarring OK (T: %1)").arg(tare));
    QCOMPARE(m_logErrors.value(0), false);
    QCOMPARE(scalar("select count(*) from WEIGHTING").toInt(), 1);
    const int id = scalar("select ID from WEIGHTING").toInt();
    QVERIFY(id > 0);
    QCOMPARE(scalar("select VALUE_TARE from WEIGHTING where ID = :ID", {{"ID", id}}).toDouble(), tare);
    // The first visit stores gross and net as 0, with the card's user 450 as author and this scale
    // and type.
    QCOMPARE(scalar("select cast(VALUE_GROSS as integer) || '/' || cast(VALUE_NET as integer) || '/' || ACTION_TYPE "
                    "|| '/' || ID_AUTHOR || '/' || ID_SCALE || '/' || ID_WEIGHTING_TYPE from WEIGHTING where ID = :ID",
                    {{"ID", id}})
                 .toString(),
             QStringLiteral("0/0/2/450/%1/440").arg(m_scaleId));
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_results[0].IdWeighing, id);
    QCOMPARE(m_results[0].ValueTare, tare);
    QCOMPARE(m_results[0].ValueGross, 0.0);
    QCOMPARE(m_results[0].ValueNet, 0.0);
    // Ready for the next driver: nothing of this step stays.
    QCOMPARE(weighing->Id(), 0);
    QCOMPARE(weighing->ValueTare(), 0.0);
    QCOMPARE(m_cycle->Step(), TAutomatCycle::StepNone);

    // The loaded truck: the same driver's second visit completes the same weighing.
    driver(450);
    // 2 means a second visit: the open row is loaded back, bringing its id and tare into the
    // weighing item.
    QCOMPARE(m_cycle->StartVisit(), 2);
    QCOMPARE(weighing->Id(), id);
    QCOMPARE(weighing->ValueTare(), tare);
    // Attribute 421 is the type's only attribute; 430 is the element inserted with the users.
    TWeightingAttribTypeValue *product = m_scale->ListAttributeValues().At(0);
    product->SetAttrValue(430);
    m_cycle->MarkFilled(product);
    QCOMPARE(m_cycle->Arm(secondMode), 1);
    QCOMPARE(m_cycle->Step(), TAutomatCycle::StepWeighing);
    // The gross completes the same row, so the count stays 1 and net is recomputed from the stored
    // tare.
    feed({gross, true, true});
    QCOMPARE(m_log.value(0), weighedLog);
    QCOMPARE(scalar("select count(*) from WEIGHTING").toInt(), 1);
    QCOMPARE(scalar("select VALUE_TARE from WEIGHTING where ID = :ID", {{"ID", id}}).toDouble(), tare);
    QCOMPARE(scalar("select VALUE_GROSS from WEIGHTING where ID = :ID", {{"ID", id}}).toDouble(), gross);
    QCOMPARE(scalar("select VALUE_NET from WEIGHTING where ID = :ID", {{"ID", id}}).toDouble(), net);
    QCOMPARE(scalar("select ACTION_TYPE from WEIGHTING where ID = :ID", {{"ID", id}}).toInt(), 2);
    QCOMPARE(scalar("select VALUE_ID_ELEMENT from WEIGHT_ATTR_VALUE where ID_WEIGHTING = :ID and "
                    "ID_ATTRIBUTE_TYPE = 421",
                    {{"ID", id}})
                 .toInt(),
             430);
    QCOMPARE(m_results.size(), 2);
    QCOMPARE(m_results[1].IdWeighing, id);
    QCOMPARE(m_results[1].ValueGross, gross);
    QCOMPARE(m_results[1].ValueTare, tare);
    QCOMPARE(m_results[1].ValueNet, net);
    // A snapshot per step, typed by the step.
    QCOMPARE(m_photoTypes, (QList<int>{1, 2}));
    // Emptied for the next cycle.
    QVERIFY(m_scale->ListAttributeValues().At(0)->AttrValue().isNull());
    QVERIFY(!m_cycle->IsFilled(m_scale->ListAttributeValues().At(0)));

    // A third visit starts the next weighing.
    driver(450);
    // The completed weighing now has a gross, so the driver starts afresh.
    QCOMPARE(m_cycle->StartVisit(), 1);
    QCOMPARE(weighing->Id(), 0);
}

void TestAutomatCycle::visits_data()
{
    // An earlier weighing of this weighing type (author, gross, net), or none (author 0).
    QTest::addColumn<int>("author");
    QTest::addColumn<double>("storedGross");
    QTest::addColumn<int>("userId");
    QTest::addColumn<bool>("typeActive");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("weighingId");
    QTest::addColumn<double>("tareTaken");
    QTest::newRow("first visit") << 0 << 0.0 << 450 << true << 1 << 0 << 0.0;
    // A second visit only when the open row belongs to this driver and has gross 0. Its tare 3420
    // is then taken.
    QTest::newRow("second visit") << 450 << 0.0 << 450 << true << 2 << 501 << 3420.0;
    // A stored gross marks the weighing as complete, so the driver starts a new first visit.
    QTest::newRow("completed weighing: a new first visit") << 450 << 9850.0 << 450 << true << 1 << 0 << 0.0;
    QTest::newRow("another driver's open weighing") << 452 << 0.0 << 450 << true << 1 << 0 << 0.0;
    // Refusals return 0 and leave the weighing item empty.
    QTest::newRow("no card: refused") << 450 << 0.0 << 0 << true << 0 << 0 << 0.0;
    QTest::newRow("disabled driver: refused") << 451 << 0.0 << 451 << true << 0 << 0 << 0.0;
    QTest::newRow("inactive weighing type: refused") << 450 << 0.0 << 450 << false << 0 << 0 << 0.0;
}

void TestAutomatCycle::visits()
{
    QFETCH(int, author);
    QFETCH(double, storedGross);
    QFETCH(int, userId);
    QFETCH(bool, typeActive);
    QFETCH(int, answer);
    QFETCH(int, weighingId);
    QFETCH(double, tareTaken);
    // Row 501 carries tare 3420 and net gross - 3420 when a gross is given, so 9850 gives 6430;
    // otherwise net is 0.
    if (author > 0)
        QVERIFY(m_case->db().exec(
            "insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ACTION_TYPE, "
            "VALUE_TARE, VALUE_GROSS, VALUE_NET, ID_AUTHOR) "
            "values (501, 1000, :S, 440, 2, 3420, :G, :N, :A)",
            {{"S", m_scaleId}, {"G", storedGross}, {"N", storedGross > 0 ? storedGross - 3420 : 0.0}, {"A", author}}));
    if (!typeActive)
        QVERIFY(m_case->db().exec("update WEIGHTING_TYPE set IS_ACTIVE = 0 where ID = 440"));
    // Whatever an earlier, abandoned step left in the weighing.
    TCustomWeighting *weighing = m_scale->WeightingItem();
    // Stale id 777, tare 1111 and an armed weighing step: StartVisit must clear all of them
    // whatever it answers.
    weighing->SetID(777);
    weighing->SetValueTare(1111);
    m_cycle->Arm(2);
    driver(userId);
    QCOMPARE(m_cycle->StartVisit(), answer);
    QCOMPARE(weighing->Id(), weighingId);
    QCOMPARE(weighing->ValueTare(), tareTaken);
    QVERIFY(!m_cycle->WeighArmed());
    QCOMPARE(m_cycle->Step(), TAutomatCycle::StepNone);
    // Neither a visit nor a refusal writes to the log.
    QVERIFY(m_log.isEmpty());
}

void TestAutomatCycle::armedFrames_data()
{
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<bool>("isAlibi");
    QTest::addColumn<int>("alibiNbr");
    QTest::addColumn<bool>("alibiRequested"); // an alibi request still open before the frame
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("stillArmed");
    QTest::addColumn<bool>("alibiRequest");
    // All rows arm the tare step, so a save creates the only WEIGHTING row.
    QTest::newRow("stable and valid") << Frame{3420, true, true} << false << 0 << false << true << false << false;
    QTest::newRow("unstable: waits") << Frame{3420, false, true} << false << 0 << false << false << true << false;
    QTest::newRow("invalid: waits") << Frame{3420, true, false} << false << 0 << false << false << true << false;
    QTest::newRow("alibi number present") << Frame{3420, true, true} << true << 17 << false << true << false << false;
    // The frame is stable, but with no alibi number the cycle raises the link's request instead of
    // saving.
    QTest::newRow("alibi number missing: asked for")
        << Frame{3420, true, true} << true << 0 << false << false << true << true;
    // A request still open means the number may be stale, so nothing is saved and the request
    // stays raised.
    QTest::newRow("alibi record not yet come: refused")
        << Frame{3420, true, true} << true << 17 << true << false << true << true;
    QTest::newRow("unstable with alibi: not asked")
        << Frame{3420, false, true} << true << 0 << false << false << true << false;
}

void TestAutomatCycle::armedFrames()
{
    QFETCH(Frame, frame);
    QFETCH(bool, isAlibi);
    QFETCH(int, alibiNbr);
    QFETCH(bool, alibiRequested);
    QFETCH(bool, saved);
    QFETCH(bool, stillArmed);
    QFETCH(bool, alibiRequest);
    // Set before arming, so the first armed frame already sees the link's alibi state.
    m_link->IsAlibi = isAlibi;
    m_link->AlibiNbr = alibiNbr;
    m_link->AlibiRequest = alibiRequested;
    driver(450);
    QCOMPARE(m_cycle->StartVisit(), 1);
    QCOMPARE(m_cycle->Arm(1), 1);
    feed(frame);
    // Each frame, saved or not, produces exactly one Live display carrying the fed gross and
    // stable flag.
    QCOMPARE(m_displays.size(), 1);
    QCOMPARE(m_displays[0].state, TScaleDisplay::Live);
    QCOMPARE(m_displays[0].gross, frame.gross);
    QCOMPARE(m_displays[0].stable, frame.stable);
    QCOMPARE(m_cycle->WeighArmed(), stillArmed);
    QCOMPARE(m_link->AlibiRequest, alibiRequest);
    QCOMPARE(scalar("select count(*) from WEIGHTING").toInt(), saved ? 1 : 0);
    QCOMPARE(m_results.size(), saved ? 1 : 0);
    // Non-alibi rows expect the saved number to be 0, the link's AlibiNbr.
    if (saved)
        QCOMPARE(scalar("select ALIBI_NBR from WEIGHTING").toInt(), alibiNbr);
    else
        QVERIFY(m_log.isEmpty());

    // Answering the request (a number, request cleared) lets the next stable frame weigh with that
    // number.
    if (alibiRequest) {
        // The record came: the next stable frame weighs with its number.
        m_link->AlibiNbr = 23;
        m_link->AlibiRequest = false;
        feed({3420, true, true});
        QVERIFY(!m_cycle->WeighArmed());
        QCOMPARE(scalar("select ALIBI_NBR from WEIGHTING").toInt(), 23);
    }
}

void TestAutomatCycle::refusedSteps_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("log");
    // SaveWeighing is called directly here, so each row checks the refusal path without
    // OnScaleData.
    QTest::addRow("unstable reading") << "unstable"
                                      << "No stable measurement!";
    QTest::addRow("invalid reading") << "invalid"
                                     << "No stable measurement!";
    QTest::addRow("alibi number missing") << "noalibi"
                                          << "Error while writing alibi number!";
    QTest::addRow("no weighing type") << "notype"
                                      << "Weighing type is not selected!";
    // The weighing type is checked before the reading, so this row logs the type error, not the
    // stability one.
    QTest::addRow("no weighing type before an unstable reading") << "notype unstable"
                                                                 << "Weighing type is not selected!";
    QTest::addRow("no step asked for") << "nostep"
                                       << "An error has occurred while saving weighing!";
    QTest::addRow("weighing step without its weighing") << "orphan"
                                                        << "An error has occurred while saving weighing!";
    // With measurer id 0 the save itself is refused, and its message is logged.
    QTest::addRow("save refused: its message")
        << "invalid scale"
        << "Weighing failed - connection with weight meter configured incorrect.";
}

void TestAutomatCycle::refusedSteps()
{
    QFETCH(QString, how);
    QFETCH(QString, log);
    m_link->Gross = 3420;
    // Matches both "unstable" and "notype unstable".
    m_link->Stable = !how.contains(QLatin1String("unstable"));
    m_link->DataValid = how != QLatin1String("invalid");
    m_link->IsAlibi = how == QLatin1String("noalibi");
    m_link->AlibiNbr = 0;
    driver(450);
    // With no type, StartVisit refuses (0), yet Arm(1) still arms, so SaveWeighing meets the
    // missing type.
    if (how.startsWith(QLatin1String("notype")))
        m_scale->WeightingItem()->SetIdWeightingType(0);
    if (how == QLatin1String("invalid scale"))
        m_scale->SetIdMeasurer(0);
    // Arm(2) with no StartVisit: the weighing step has no loaded weighing.
    if (how == QLatin1String("orphan")) {
        // A weighing step that no second visit prepared.
        QCOMPARE(m_cycle->Arm(2), 1);
    } else if (how != QLatin1String("nostep")) {
        QCOMPARE(m_cycle->StartVisit(), how.startsWith(QLatin1String("notype")) ? 0 : 1);
        QCOMPARE(m_cycle->Arm(1), 1);
    }
    // The reading goes straight into the weighing item because OnScaleData is bypassed.
    m_scale->WeightingItem()->SetValueReal(3420);
    m_cycle->SaveWeighing();
    // Exactly one message, and it is flagged as an error.
    QCOMPARE(m_log, QStringList{log});
    QCOMPARE(m_logErrors, QList<bool>{true});
    QVERIFY(!m_cycle->WeighArmed());
    QCOMPARE(scalar("select count(*) from WEIGHTING").toInt(), 0);
    // The terminal is told the step failed, and the cycle starts afresh.
    QCOMPARE(m_results.size(), 1);
    // IdWeighing 0 is how a failed step is reported.
    QCOMPARE(m_results[0].IdWeighing, 0);
    QCOMPARE(m_scale->WeightingItem()->Id(), 0);
    QCOMPARE(m_scale->WeightingItem()->ValueTare(), 0.0);
    QCOMPARE(m_cycle->Step(), TAutomatCycle::StepNone);
}

void TestAutomatCycle::offlineAndOverloadDisarm_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("overload");
    QTest::addColumn<int>("state");
    // The state is carried as int so the column stays a plain type.
    QTest::newRow("offline") << false << false << int(TScaleDisplay::NoConnection);
    QTest::newRow("overload") << true << true << int(TScaleDisplay::Overload);
}

void TestAutomatCycle::offlineAndOverloadDisarm()
{
    QFETCH(bool, online);
    QFETCH(bool, overload);
    QFETCH(int, state);
    driver(450);
    QCOMPARE(m_cycle->StartVisit(), 1);
    QCOMPARE(m_cycle->Arm(1), 1);
    // The link state changes after arming, so the next frame shows NoConnection or Overload and
    // disarms.
    m_link->Online = online;
    m_link->Overload = overload;
    feed({3420, true, true});
    QCOMPARE(int(m_displays.value(0).state), state);
    QVERIFY(!m_cycle->WeighArmed());
    // Back, the reading alone weighs nothing: the driver must ask again.
    m_link->Online = true;
    m_link->Overload = false;
    feed({3420, true, true});
    // Nothing is saved after recovery, and no result is reported.
    QCOMPARE(scalar("select count(*) from WEIGHTING").toInt(), 0);
    QVERIFY(m_results.isEmpty());
}

void TestAutomatCycle::terminalThatGaveUpGetsNoLateSave()
{
    // An open weighing for driver 450 (gross 0), so StartVisit answers 2.
    QVERIFY(m_case->db().exec(
        "insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ACTION_TYPE, "
        "VALUE_TARE, VALUE_GROSS, VALUE_NET, ID_AUTHOR) values (501, 1000, :S, 440, 2, 3420, 0, 0, 450)",
        {{"S", m_scaleId}}));
    driver(450);
    QCOMPARE(m_cycle->StartVisit(), 2);
    QCOMPARE(m_cycle->Arm(2), 1);
    // An unstable reading keeps the step armed and waiting.
    feed({9800, false, true});
    QVERIFY(m_cycle->WeighArmed());
    m_gaveUp = true;
    // Once GaveUp returns true, the next stable frame disarms and clears the weighing without
    // saving, logging or reporting.
    feed({9850, true, true});
    QVERIFY(!m_cycle->WeighArmed());
    QCOMPARE(m_scale->WeightingItem()->Id(), 0);
    QCOMPARE(scalar("select VALUE_GROSS from WEIGHTING where ID = 501").toDouble(), 0.0);
    QVERIFY(m_results.isEmpty());
    QVERIFY(m_log.isEmpty());
}

void TestAutomatCycle::noLinkNeverArms()
{
    // Without a link Arm refuses (returns 0), and OnScaleData shows nothing.
    m_cycle->SetLink(nullptr);
    driver(450);
    QCOMPARE(m_cycle->StartVisit(), 1);
    QCOMPARE(m_cycle->Arm(1), 0);
    QVERIFY(!m_cycle->WeighArmed());
    m_cycle->OnScaleData();
    QVERIFY(m_displays.isEmpty());
}

TARVALO_TEST_MAIN(TestAutomatCycle)
#include "tst_automatcycle.moc"
