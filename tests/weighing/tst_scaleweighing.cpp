/*
 * Drives TScaleWeighingLogic directly, with no window: each test writes an indicator frame into
 * the serial link object's fields, calls OnScaleData, and watches what the logic saves, reports
 * and resets. The Save, OnStatus and OnResetEditors callbacks set in init record what happens.
 * Each saved weighing becomes a Saved snapshot, each status line a (kind, title, detail) tuple,
 * and each editor reset its flag, and Save hands back m_answer as its result. The tests cover tare
 * choice, automatic, threshold and print-mode arming, manual weighing, alibi numbers,
 * disconnection and overload, refusals, failed saves and the reset after a weighing.
 */
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "scales/drivers/indSerial_Dovrel_Cont.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/uScaleWeighing.h"

#include <QTest>

#include <memory>

namespace {
// One indicator frame as the link reports it.
struct Frame
{
    // Frames are brace-initialized in the order gross, stable, valid, net, so {30, false, true} is
    // an unstable valid frame of 30.
    double gross = 0;
    bool stable = true;
    bool valid = true;
    double net = qQNaN();  // NaN: the same as gross
};

struct Saved
{
    // The weighing item's values at the moment Save runs; real is ValueReal, which follows the
    // link's net in tarePrecedence.
    double gross, net, tare, real;
    // Whether the saved tare counted as typed by hand.
    bool handTare;
    int alibi;
};
} // namespace

// Lets Frame and QList<Frame> be QTest data columns.
Q_DECLARE_METATYPE(Frame)

// The weighing rules without a window: a real driver object whose fields a test sets
// as its parser would, a runtime scale, and the save recorded.
class TestScaleWeighing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tarePrecedence_data();
    void tarePrecedence();
    void arming_data();
    void arming();
    void manualArmingWaitsForAStableValidFrame();
    void manualWeighingNeedsTheThresholdSequence();
    void manualWeighingNeedsAType();
    void alibiIsAskedForBeforeWeighing();
    void offlineAndOverloadDisarm_data();
    void offlineAndOverloadDisarm();
    void noSecondWeighingWhileOneIsInProgress_data();
    void noSecondWeighingWhileOneIsInProgress();
    void doWeighingRefuses_data();
    void doWeighingRefuses();
    void failedSaveKeepsEditorsAndPhotos_data();
    void failedSaveKeepsEditorsAndPhotos();
    void testScaleWeighsItsSlider_data();
    void testScaleWeighsItsSlider();
    void resetAfterWeighing();

private:
    TScaleDisplay feed(const Frame &frame);

    // Created after English is set, so the status texts compared below are the English ones.
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TCustomScale> m_scale;
    // Tests write its fields directly, as its parser would, and the logic reads them on each
    // OnScaleData.
    std::unique_ptr<TSerialDovrel_Cont> m_link;
    std::unique_ptr<TScaleWeighingLogic> m_logic;
    QList<Saved> m_saved;
    QList<std::tuple<int, QString, QString>> m_status;
    QList<bool> m_resets;
    // The result Save hands back; a test changes it before a weighing to make the save fail.
    TResultRec m_answer;
};

void TestScaleWeighing::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestScaleWeighing::init()
{
    m_scale = std::make_unique<TCustomScale>();
    m_scale->SetID(301);
    m_scale->SetIdUnit(25);
    m_scale->WeightingItem()->SetIdWeightingType(301);
    m_link = std::make_unique<TSerialDovrel_Cont>();
    // Online and this ValueKind hold for every test unless it changes them.
    m_link->Online = true;
    m_link->ValueKind = 2;
    m_logic = std::make_unique<TScaleWeighingLogic>(*m_scale, m_link.get());
    m_saved.clear();
    m_status.clear();
    m_resets.clear();
    // Each test starts from a successful save answer with code 301.
    m_answer = TResultRec();
    m_answer.Success = true;
    m_answer.Code = 301;
    // Takes the snapshot while Save runs, before any reset clears the item, and returns m_answer
    // as the save result.
    m_logic->Save = [this](TResultRec &result) {
        const TCustomWeighting *w = m_scale->WeightingItem();
        m_saved.append({w->ValueGross(), w->ValueNet(), w->ValueTare(), w->ValueReal(), w->IsHandTare(), w->AlibiNbr()});
        result = m_answer;
    };
    m_logic->OnStatus = [this](int kind, const QString &title, const QString &detail) {
        m_status.append({kind, title, detail});
    };
    m_logic->OnResetEditors = [this](bool after) { m_resets.append(after); };
}

void TestScaleWeighing::cleanup()
{
    m_logic.reset();
    m_link.reset();
    m_scale.reset();
}

TScaleDisplay TestScaleWeighing::feed(const Frame &frame)
{
    m_link->Gross = frame.gross;
    // With no net given, net equals gross and the derived tare is 0: {250} gives tare 0, while
    // {100, true, true, 80} gives tare 20.
    m_link->Net = qIsNaN(frame.net) ? frame.gross : frame.net;
    m_link->Tare = m_link->Gross - m_link->Net;
    m_link->Stable = frame.stable;
    m_link->DataValid = frame.valid;
    // A weighing, when armed, happens inside this call, and the returned display is what the tests
    // compare.
    return m_logic->OnScaleData();
}

void TestScaleWeighing::tarePrecedence_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("element");
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("linkNet");
    QTest::addColumn<double>("linkTare");
    QTest::addColumn<bool>("handTareBefore");
    QTest::addColumn<double>("tare");
    QTest::addColumn<bool>("handTare");
    // Typed 5 beats element 12: tare 5 by hand and net 95 from gross 100, while real stays the
    // link's 100.
    QTest::newRow("typed wins over element") << 5.0 << 12.0 << 100.0 << 100.0 << 0.0 << false << 5.0 << true;
    QTest::newRow("element when typed is 0") << 0.0 << 12.0 << 100.0 << 100.0 << 0.0 << false << 12.0 << true;
    QTest::newRow("typed wins over indicator") << 5.0 << 0.0 << 100.0 << 80.0 << 20.0 << false << 5.0 << true;
    // With nothing typed, the indicator's tare 20 counts, giving net 80, and the hand flag is
    // cleared although it was set.
    QTest::newRow("indicator tare") << 0.0 << 0.0 << 100.0 << 80.0 << 20.0 << true << 20.0 << false;
    // The indicator's tare is taken only when it is nonzero and gross is above net; either failing
    // leaves tare 0.
    QTest::newRow("indicator tare 0 with gross above net") << 0.0 << 0.0 << 100.0 << 80.0 << 0.0 << false << 0.0
                                                           << false;
    QTest::newRow("indicator tare without gross above net") << 0.0 << 0.0 << 100.0 << 100.0 << 20.0 << false << 0.0
                                                            << false;
    // A hand flag left from before is cleared once no typed, element or indicator tare remains.
    QTest::newRow("typed tare back to 0, no other tare") << 0.0 << 0.0 << 100.0 << 100.0 << 0.0 << true << 0.0
                                                         << false;
}

void TestScaleWeighing::tarePrecedence()
{
    QFETCH(double, typed);
    QFETCH(double, element);
    QFETCH(double, gross);
    QFETCH(double, linkNet);
    QFETCH(double, linkTare);
    QFETCH(bool, handTareBefore);
    QFETCH(double, tare);
    QFETCH(bool, handTare);
    m_logic->TypedTare = [typed] { return typed; };
    m_logic->ElementTare = element;
    m_scale->WeightingItem()->SetIsHandTare(handTareBefore);
    m_link->Gross = gross;
    m_link->Net = linkNet;
    m_link->Tare = linkTare;
    m_link->AlibiNbr = 9;
    m_link->Stable = true;
    m_link->DataValid = true;
    const TScaleDisplay d = m_logic->OnScaleData();
    const TCustomWeighting *w = m_scale->WeightingItem();
    QCOMPARE(w->ValueTare(), tare);
    QCOMPARE(w->IsHandTare(), handTare);
    QCOMPARE(w->ValueGross(), gross);
    QCOMPARE(w->ValueNet(), gross - tare);
    QCOMPARE(w->ValueReal(), linkNet);
    QCOMPARE(w->AlibiNbr(), 9);
    QCOMPARE(d.state, TScaleDisplay::Live);
    QCOMPARE(d.tare, tare);
    QCOMPARE(d.net, gross - tare);
    // GetManualTare is the typed tare when nonzero, otherwise the element tare.
    QCOMPARE(m_logic->GetManualTare(), typed != 0 ? typed : element);
}

void TestScaleWeighing::arming_data()
{
    QTest::addColumn<bool>("printMode");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("threshold");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<Frame>>("frames");
    QTest::addColumn<QList<double>>("weighed");  // gross of each weighing
    QTest::addColumn<bool>("armed");
    // arming sets the threshold to 100: frames at or below it count as an empty scale, frames
    // above it as a load.
    const Frame empty{0, true, true};
    const Frame rising{120, false, true};
    const Frame loaded{250, true, true};
    const Frame loadedUnstable{250, false, true};
    const Frame loadedInvalid{250, true, false};
    const Frame light{50, true, true};
    const Frame atThreshold{100, true, true};
    // After the empty frame the unstable 120 waits and the first stable 250 weighs; the later 250s
    // don't, since the scale never went back to 100 or below.
    QTest::newRow("threshold: a rising load weighs once")
        << false << true << true << 301 << QList<Frame>{empty, rising, loaded, loaded, loaded} << QList<double>{250}
        << false;
    // 100 equals the threshold and counts as emptied, so the next stable 250 weighs again.
    QTest::newRow("threshold: again after the load was at or below it")
        << false << true << true << 301 << QList<Frame>{empty, loaded, loaded, atThreshold, loaded, loaded}
        << QList<double>{250, 250} << false;
    // 150 is above 100, so the 250 after it is still the same load.
    QTest::newRow("threshold: a load below it is no new load")
        << false << true << true << 301 << QList<Frame>{empty, loaded, Frame{150, true, true}, loaded}
        << QList<double>{250} << false;
    // Without a frame at or below the threshold first, a load that is there from the start never
    // weighs.
    QTest::newRow("threshold: a load already there at the start")
        << false << true << true << 301 << QList<Frame>{loaded, loaded} << QList<double>{} << false;
    QTest::newRow("threshold: unstable loads wait")
        << false << true << true << 301 << QList<Frame>{light, loadedUnstable, loadedUnstable} << QList<double>{}
        << false;
    // Stable invalid frames leave the logic armed without saving, while unstable valid ones leave
    // it unarmed.
    QTest::newRow("threshold: invalid data never weighs")
        << false << true << true << 301 << QList<Frame>{light, loadedInvalid, loadedInvalid} << QList<double>{}
        << true;
    // Automatic threshold weighing needs both settings on.
    QTest::newRow("automatic without threshold never arms")
        << false << true << false << 301 << QList<Frame>{empty, loaded, loaded} << QList<double>{} << false;
    QTest::newRow("threshold without automatic never arms")
        << false << false << true << 301 << QList<Frame>{empty, loaded, loaded} << QList<double>{} << false;
    QTest::newRow("threshold: no weighing type")
        << false << true << true << 0 << QList<Frame>{empty, loaded, loaded} << QList<double>{} << false;
    // In print mode each stable valid frame is saved, without the threshold or automatic settings.
    QTest::newRow("print mode: every frame weighs")
        << true << false << false << 301 << QList<Frame>{loaded, Frame{260, true, true}} << QList<double>{250, 260}
        << false;
    // An unstable print frame arms, and the next stable one weighs 255.
    QTest::newRow("print mode: an unstable frame arms, the stable one weighs")
        << true << false << false << 301 << QList<Frame>{loadedUnstable, Frame{255, true, true}}
        << QList<double>{255} << false;
    QTest::newRow("print mode: no weighing type") << true << false << false << 0 << QList<Frame>{loaded, loaded}
                                                  << QList<double>{} << false;
}

void TestScaleWeighing::arming()
{
    QFETCH(bool, printMode);
    QFETCH(bool, automatic);
    QFETCH(bool, threshold);
    QFETCH(int, type);
    QFETCH(QList<Frame>, frames);
    QFETCH(QList<double>, weighed);
    QFETCH(bool, armed);
    m_link->PrintMode = printMode;
    m_scale->SetIsAutoStableWeighing(automatic);
    m_scale->SetIsThresholdWeighing(threshold);
    m_scale->SetWeighingThresholdValue(100);
    m_scale->WeightingItem()->SetIdWeightingType(type);
    for (const Frame &f : frames)
        feed(f);
    QList<double> grosses;
    for (const Saved &s : m_saved)
        grosses << s.gross;
    QCOMPARE(grosses, weighed);
    QCOMPARE(m_logic->Armed(), armed);
    // Every weighing is followed by the reset of the editors for the next one.
    QCOMPARE(m_resets, QList<bool>(weighed.size(), true));
}

void TestScaleWeighing::manualArmingWaitsForAStableValidFrame()
{
    // ManualWeighing arms on an unstable frame but saves nothing until a frame is both stable and
    // valid.
    feed({30, false, true});
    m_logic->ManualWeighing();
    QVERIFY(m_logic->Armed());
    QVERIFY(m_saved.isEmpty());
    feed({40, false, true});
    feed({40, true, false});
    QVERIFY(m_saved.isEmpty());
    feed({42, true, true});
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved[0].gross, 42.0);
    QVERIFY(!m_logic->Armed());
    // A success reports status kind 1 with these English texts.
    QCOMPARE(std::get<1>(m_status.last()), QString("Weighing OK"));
    QCOMPARE(std::get<2>(m_status.last()), QString("WEIGHING OK"));
    QCOMPARE(std::get<0>(m_status.last()), 1);
    // The logic is disarmed after saving, so the same stable frame again doesn't weigh.
    feed({42, true, true});
    QCOMPARE(m_saved.size(), 1);
}

void TestScaleWeighing::manualWeighingNeedsTheThresholdSequence()
{
    m_scale->SetIsThresholdWeighing(true);
    m_scale->SetWeighingThresholdValue(100);
    // 0 and then 250 meet the threshold sequence, so the armed manual weighing saves on the next
    // frame.
    feed({0, true, true});
    feed({250, true, true});
    m_logic->ManualWeighing();
    feed({250, true, true});
    QCOMPARE(m_saved.size(), 1);
    // The load stays: the next attempt is refused until the gross was at or below 100.
    m_logic->ManualWeighing();
    QVERIFY(!m_logic->Armed());
    QCOMPARE(m_status.last(), std::make_tuple(0, QString("Error of next measurement threshold!"),
                                              QString("To weigh in weight indicated on a scale must exceed set "
                                                      "threshold value between weighings")));
    // 80 is at or below 100, so the 260 after it is a new load and ManualWeighing arms again.
    feed({80, true, true});
    feed({260, true, true});
    m_logic->ManualWeighing();
    QVERIFY(m_logic->Armed());
    feed({260, true, true});
    QCOMPARE(m_saved.size(), 2);
}

void TestScaleWeighing::manualWeighingNeedsAType()
{
    m_scale->WeightingItem()->SetIdWeightingType(0);
    feed({50, true, true});
    m_logic->ManualWeighing();
    QVERIFY(!m_logic->Armed());
    // A refusal reports kind 0 with this title and detail.
    QCOMPARE(m_status.last(), std::make_tuple(0, QString("Choose weighing type!"),
                                              QString("To do weighing choose \"Weighing type\"")));
}

void TestScaleWeighing::alibiIsAskedForBeforeWeighing()
{
    m_link->IsAlibi = true;
    // With alibi on and no number yet, the armed weighing raises a request instead of saving, and
    // stays armed.
    m_link->AlibiNbr = 0;
    feed({70, true, true});
    m_logic->ManualWeighing();
    feed({70, true, true});
    QVERIFY(m_saved.isEmpty());
    QVERIFY(m_link->AlibiRequest);
    QVERIFY(m_logic->Armed());
    // The indicator answered: the link has the number and no request outstanding.
    m_link->AlibiRequest = false;
    m_link->AlibiNbr = 1234;
    feed({70, true, true});
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved[0].alibi, 1234);
    QVERIFY(!m_logic->Armed());
}

void TestScaleWeighing::offlineAndOverloadDisarm_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("overload");
    QTest::addColumn<int>("state");
    // Offline gives NoConnection and overload on a connected link gives Overload; both drop the
    // armed weighing.
    QTest::newRow("offline") << false << false << int(TScaleDisplay::NoConnection);
    QTest::newRow("overload") << true << true << int(TScaleDisplay::Overload);
}

void TestScaleWeighing::offlineAndOverloadDisarm()
{
    QFETCH(bool, online);
    QFETCH(bool, overload);
    QFETCH(int, state);
    feed({70, true, true});
    m_logic->ManualWeighing();
    QVERIFY(m_logic->Armed());
    m_link->Online = online;
    m_link->Overload = overload;
    const TScaleDisplay d = feed({70, true, true});
    QCOMPARE(int(d.state), state);
    QVERIFY(!m_logic->Armed());
    QVERIFY(m_saved.isEmpty());
    m_link->Online = true;
    m_link->Overload = false;
    // The link is back, but the weighing was disarmed, so nothing is saved until it is armed
    // again.
    feed({70, true, true});
    QVERIFY(m_saved.isEmpty());
}

void TestScaleWeighing::noSecondWeighingWhileOneIsInProgress_data()
{
    QTest::addColumn<bool>("printMode");
    QTest::newRow("automatic threshold") << false;
    QTest::newRow("print mode") << true;
}

void TestScaleWeighing::noSecondWeighingWhileOneIsInProgress()
{
    QFETCH(bool, printMode);
    m_link->PrintMode = printMode;
    m_scale->SetIsAutoStableWeighing(!printMode);
    m_scale->SetIsThresholdWeighing(!printMode);
    m_scale->SetWeighingThresholdValue(100);
    // The saved box pumps events: frames of the load that stays arrive meanwhile.
    QList<double> minimumWhenBoxShown;
    int framesInBox = 0;
    m_logic->OnSaved = [&](const TResultRec &) {
        // MinimumGross already holds the value ResetAfterWeighing(true) leaves, so that reset runs
        // before OnSaved.
        minimumWhenBoxShown << m_scale->MinimumGross;
        for (int i = 0; i < 3; ++i) {
            feed({250, true, true});
            ++framesInBox;
        }
        // A manual request made while the box is up doesn't arm a second weighing.
        m_logic->ManualWeighing();
    };
    // Threshold mode needs an empty frame first; print mode weighs the first stable frame.
    if (!printMode)
        feed({0, true, true});
    feed({250, true, true});
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(framesInBox, 3);
    QCOMPARE(minimumWhenBoxShown, QList<double>{999999999.0});
    QVERIFY(!m_logic->Armed());
    QVERIFY(!m_logic->InProgress());
    if (!printMode) {
        // The load stays on the scale after the box: no new weighing without a new load.
        feed({250, true, true});
        feed({250, true, true});
        QCOMPARE(m_saved.size(), 1);
    }
}

void TestScaleWeighing::doWeighingRefuses_data()
{
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<bool>("alibi");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    // Unstable and invalid frames get the same refusal text.
    QTest::newRow("unstable") << Frame{50, false, true} << false << "Weighing Error!"
                              << "Weighing error. The measurement is not stable!";
    QTest::newRow("invalid") << Frame{50, true, false} << false << "Weighing Error!"
                             << "Weighing error. The measurement is not stable!";
    // Alibi on with the link's number still 0 refuses the weighing.
    QTest::newRow("alibi without number") << Frame{50, true, true} << true << "Weighing Error!"
                                          << "Weighing error! Cannot save alibi nbr.";
}

void TestScaleWeighing::doWeighingRefuses()
{
    QFETCH(Frame, frame);
    QFETCH(bool, alibi);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    feed(frame);
    m_link->IsAlibi = alibi;
    // DoWeighing returns false and Save is never called; kind 2 marks weighing errors.
    QVERIFY(!m_logic->DoWeighing());
    QVERIFY(m_saved.isEmpty());
    QCOMPARE(m_status.last(), std::make_tuple(2, title, detail));
}

void TestScaleWeighing::failedSaveKeepsEditorsAndPhotos_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::newRow("with a message") << "Weighing failed - unit not set up in scale configuration"
                                    << "Weighing failed - unit not set up in scale configuration";
    // An empty message is replaced by a general error text.
    QTest::newRow("without a message") << "" << "An error has occured during the process of weighing!";
}

void TestScaleWeighing::failedSaveKeepsEditorsAndPhotos()
{
    QFETCH(QString, message);
    QFETCH(QString, detail);
    m_answer = TResultRec();
    m_answer.Msg = message;
    // A photo added before the weighing must still be there after the failed save.
    m_scale->WeightingItem()->Photos().AddNew()->SetCameraNbr(1);
    const double minimum = 5;
    feed({minimum, true, true});
    // Save runs once and hands back the failed answer.
    QVERIFY(!m_logic->DoWeighing());
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_status.last(), std::make_tuple(2, QString("Weighing Error!"), detail));
    // A failure triggers no editor reset, so what the operator entered stays.
    QVERIFY(m_resets.isEmpty());
    QCOMPARE(m_scale->WeightingItem()->Photos().Count(), 1);
    // MinimumGross keeps the gross fed, 5, and not the value a full reset leaves.
    QCOMPARE(m_scale->MinimumGross, minimum);
}

void TestScaleWeighing::testScaleWeighsItsSlider_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<bool>("handTare");
    QTest::newRow("typed tare") << 5.0 << true;
    QTest::newRow("no tare") << 0.0 << false;
}

void TestScaleWeighing::testScaleWeighsItsSlider()
{
    QFETCH(double, typed);
    QFETCH(bool, handTare);
    TCustomScale scale;
    scale.SetID(2);
    scale.SetIdUnit(25);
    scale.WeightingItem()->SetIdWeightingType(301);
    scale.WeightingItem()->SetIsHandTare(true);
    // With a null link, ManualWeighing(value) weighs the value given instead of a frame.
    TScaleWeighingLogic logic(scale, nullptr);
    QList<Saved> saved;
    logic.Save = [&](TResultRec &r) {
        const TCustomWeighting *w = scale.WeightingItem();
        saved.append({w->ValueGross(), w->ValueNet(), w->ValueTare(), w->ValueReal(), w->IsHandTare(), w->AlibiNbr()});
        r.Success = true;
    };
    logic.TypedTare = [typed] { return typed; };
    // The slider value becomes net and real: typed 5 gives tare 5 and gross 45 with the hand flag
    // set, while typed 0 gives gross 40 and clears the flag set above.
    logic.ManualWeighing(40);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0].net, 40.0);
    QCOMPARE(saved[0].real, 40.0);
    QCOMPARE(saved[0].tare, typed);
    QCOMPARE(saved[0].gross, 40.0 + typed);
    QCOMPARE(saved[0].handTare, handTare);
    // Without a weighing type the slider weighs nothing.
    scale.WeightingItem()->SetIdWeightingType(0);
    logic.ManualWeighing(50);
    QCOMPARE(saved.size(), 1);
}

void TestScaleWeighing::resetAfterWeighing()
{
    m_scale->WeightingItem()->Photos().AddNew()->SetCameraNbr(1);
    m_scale->WeightingItem()->SetIsModified(false);
    // Leaves MinimumGross at 3.
    m_scale->TrackMinimumGross(false, 3);
    // With false it notifies the editors with false, clears the photos, marks the item modified
    // and keeps the minimum.
    m_logic->ResetAfterWeighing(false);
    QCOMPARE(m_resets, QList<bool>{false});
    QCOMPARE(m_scale->MinimumGross, 3.0);
    QVERIFY(m_scale->WeightingItem()->Photos().IsEmpty());
    QVERIFY(m_scale->WeightingItem()->IsModified());
    m_logic->ResetAfterWeighing(true);
    QCOMPARE(m_resets, (QList<bool>{false, true}));
    // With true, MinimumGross is reset as well.
    QCOMPARE(m_scale->MinimumGross, 999999999.0);
}

TARVALO_TEST_MAIN(TestScaleWeighing)
#include "tst_scaleweighing.moc"
