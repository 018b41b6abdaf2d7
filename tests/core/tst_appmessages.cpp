/*
 * Tests the message boxes shown by ShowError, ShowInfo, ShowSaved, AskQuestion and ShowWarning,
 * both as records of a MessageBoxSink and as TFormAppMessages dialogs. While a sink lives it is
 * the active one and records each box's kind, text, caption and answer; a fresh sink shows no box,
 * while one given an interact callback hands each dialog to it, and the callback must end the
 * dialog for the call to return. Other tests build a TFormAppMessages directly to check layout,
 * the close timer, language and long text. init sets English and makes the resource form; cleanup
 * drops the form, sets Polish and checks that no sink is left active.
 */
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "support/testmain.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>

#include <functional>
#include <memory>

// Lets MessageBoxKind serve as a data-table column and be read back with QFETCH.
Q_DECLARE_METATYPE(MessageBoxKind)

namespace {

// Runs the global function of a kind; gives AskQuestion's answer (false for the rest).
bool showBox(MessageBoxKind kind, const QString &text)
{
    // Only AskQuestion gives an answer; every other kind returns false, which
    // escapeClosesEveryKind compares against for all five rows.
    switch (kind) {
    case MessageBoxKind::Error:
        ShowError(text);
        return false;
    case MessageBoxKind::Information:
        ShowInfo(text);
        return false;
    case MessageBoxKind::Saved:
        ShowSaved(text);
        return false;
    case MessageBoxKind::Question:
        return AskQuestion(text);
    case MessageBoxKind::Warning:
        ShowWarning(text);
        return false;
    }
    return false;
}

// Information and Saved share caption 002 through the default branch. The reference is to the
// global text variable, which holds text only while the resource form exists
// (captionWithoutTheResourceForm finds it empty after the form goes).
const QString &captionVariable(MessageBoxKind kind)
{
    switch (kind) {
    case MessageBoxKind::Error:
        return strtxtFormAppMesssages001;
    case MessageBoxKind::Question:
        return strtxtFormAppMesssages003;
    case MessageBoxKind::Warning:
        return strtxtFormAppMesssages004;
    default:
        return strtxtFormAppMesssages002;
    }
}

// One row per kind; five data functions share these rows.
void addKindRows()
{
    QTest::addColumn<MessageBoxKind>("kind");
    QTest::addRow("error") << MessageBoxKind::Error;
    QTest::addRow("information") << MessageBoxKind::Information;
    QTest::addRow("saved") << MessageBoxKind::Saved;
    QTest::addRow("question") << MessageBoxKind::Question;
    QTest::addRow("warning") << MessageBoxKind::Warning;
}

// Null when the dialog is not a TFormAppMessages; callbacks then close it anyway so that the modal
// call returns.
TFormAppMessages *asBox(QDialog *dialog)
{
    return qobject_cast<TFormAppMessages *>(dialog);
}

} // namespace

class TestAppMessages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sinkRecordsWithoutShowing_data();
    void sinkRecordsWithoutShowing();
    void sinkAnswersQuestionsInOrder();
    void sinksNest();

    void boxOfEachKind_data();
    void boxOfEachKind();
    void buttonPlacement_data();
    void buttonPlacement();
    void questionAnswers_data();
    void questionAnswers();
    void escapeClosesEveryKind_data();
    void escapeClosesEveryKind();
    void savedBoxClosesItself();
    void savedTimerHandlerCloses();
    void onlySavedBoxRunsTheTimer_data();
    void onlySavedBoxRunsTheTimer();
    void boxFreesItselfAfterClosing();
    void captionsAndButtonsFollowTheLanguage_data();
    void captionsAndButtonsFollowTheLanguage();
    void captionWithoutTheResourceForm();
    void longTextIsNotCutOff();

private:
    std::unique_ptr<TFormResources> m_form;
};

void TestAppMessages::init()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_form = std::make_unique<TFormResources>();
}

void TestAppMessages::cleanup()
{
    m_form.reset();
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
    // Each test's sinks must be gone by now, because a sink left active would record, and hide,
    // the boxes of later tests.
    QVERIFY(!MessageBoxSink::active());
}

void TestAppMessages::sinkRecordsWithoutShowing_data()
{
    addKindRows();
}

void TestAppMessages::sinkRecordsWithoutShowing()
{
    QFETCH(MessageBoxKind, kind);
    MessageBoxSink sink;
    QVERIFY(!sink.showsBoxes());
    // Constructing the sink makes it the active one.
    QCOMPARE(MessageBoxSink::active(), &sink);
    const QString text = QStringLiteral("Port COM1 is busy");
    showBox(kind, text);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().kind, kind);
    QCOMPARE(sink.last().text, text);
    // Compared both with the variable and with emptiness, so the resource form must have filled
    // the caption.
    QCOMPARE(sink.last().caption, captionVariable(kind));
    QVERIFY(!sink.last().caption.isEmpty());
    QCOMPARE(sink.count(kind), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFormAppMessages *>(w));
}

void TestAppMessages::sinkAnswersQuestionsInOrder()
{
    MessageBoxSink sink;
    sink.answerNext({MessageBoxAnswer::Yes, MessageBoxAnswer::No});
    sink.answerNext(MessageBoxAnswer::Cancel);
    sink.answerNext(MessageBoxAnswer::Yes);
    QVERIFY(AskQuestion(QStringLiteral("one")));
    QVERIFY(!AskQuestion(QStringLiteral("two")));
    ShowInfo(QStringLiteral("info between does not take an answer"));
    QVERIFY(!AskQuestion(QStringLiteral("three")));
    QVERIFY(AskQuestion(QStringLiteral("four")));
    // The queue is empty: the default answer, No, then Yes once set.
    QVERIFY(!AskQuestion(QStringLiteral("five")));
    sink.setDefaultAnswer(MessageBoxAnswer::Yes);
    QVERIFY(AskQuestion(QStringLiteral("six")));
    QCOMPARE(sink.count(), 7);
    // Tracing the queue Yes, No, Cancel, Yes: one is Yes, two is No, the info box takes no answer
    // and is recorded as Ok, three is Cancel, four is Yes, five falls back to No, and six gets the
    // new default Yes; that makes seven records, with Cancel at index 3.
    QCOMPARE(sink.boxes().at(3).answer, MessageBoxAnswer::Cancel);
    QCOMPARE(sink.boxes().at(2).answer, MessageBoxAnswer::Ok);
    QCOMPARE(sink.texts().first(), QStringLiteral("one"));
    sink.clear();
    QCOMPARE(sink.count(), 0);
}

void TestAppMessages::sinksNest()
{
    MessageBoxSink outer;
    {
        MessageBoxSink inner;
        ShowWarning(QStringLiteral("inner"));
        QCOMPARE(inner.count(), 1);
        QCOMPARE(outer.count(), 0);
    }
    // When the inner sink is destroyed, the outer one becomes active again and records from then
    // on.
    QCOMPARE(MessageBoxSink::active(), &outer);
    ShowWarning(QStringLiteral("outer"));
    QCOMPARE(outer.count(), 1);
}

void TestAppMessages::boxOfEachKind_data()
{
    addKindRows();
}

void TestAppMessages::boxOfEachKind()
{
    QFETCH(MessageBoxKind, kind);
    // Values are read inside the callback while the box is still shown, since the box is no longer
    // there to inspect once showBox returns.
    struct Seen
    {
        bool called = false;
        QString caption;
        QString text;
        bool modal = false;
        bool onTop = false;
        bool closeButton = true;
        bool fixed = false;
        QSize size;
        QPoint centreOffset;
        QList<MessageBoxKind> picturesShown;
        bool yes = false, ok = false, no = false, bottom = false;
        bool bold = false;
        bool wordWrap = false;
        QColor background;
    } seen;

    MessageBoxSink sink;
    sink.interact([&seen](QDialog *dialog) {
        TFormAppMessages *box = asBox(dialog);
        seen.called = true;
        if (!box) {
            dialog->reject();
            return;
        }
        seen.caption = box->windowTitle();
        seen.text = box->TextLabel()->text();
        seen.modal = box->isModal() && box->windowModality() == Qt::ApplicationModal;
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint)
                           || box->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint);
        seen.fixed = box->minimumSize() == box->maximumSize();
        seen.size = box->size();
        // Offset of the frame's centre from the centre of the primary screen's available area; the
        // check below allows 2 pixels horizontally and 40 vertically.
        seen.centreOffset = box->frameGeometry().center()
                            - QGuiApplication::primaryScreen()->availableGeometry().center();
        // Checks the pictures for kind values 0 to 4; only the box's own kind may be visible.
        for (int i = 0; i < 5; ++i) {
            if (box->Picture(MessageBoxKind(i))->isVisible())
                seen.picturesShown.append(MessageBoxKind(i));
        }
        seen.yes = box->BtnYes()->isVisible();
        seen.ok = box->BtnOk()->isVisible();
        seen.no = box->BtnNo()->isVisible();
        seen.bottom = box->BottomPanel()->isVisible();
        seen.bold = box->TextLabel()->font().bold();
        seen.wordWrap = box->TextLabel()->wordWrap();
        seen.background = box->TextLabel()->parentWidget()->palette().color(QPalette::Window);
        // Rejecting ends the modal box, and the sink then records Cancel as the answer.
        box->reject();
    });
    showBox(kind, QStringLiteral("Scale saved"));

    QVERIFY(seen.called);
    QCOMPARE(seen.caption, captionVariable(kind));
    QCOMPARE(seen.text, QStringLiteral("Scale saved"));
    QVERIFY(seen.modal);
    QVERIFY(seen.onTop);
    QVERIFY(!seen.closeButton);
    QVERIFY(seen.fixed);
    QVERIFY(seen.wordWrap);
    QCOMPARE(seen.background, QColor(Qt::white));
    QVERIFY2(qAbs(seen.centreOffset.x()) <= 2 && qAbs(seen.centreOffset.y()) <= 40,
             qPrintable(QStringLiteral("%1,%2").arg(seen.centreOffset.x()).arg(seen.centreOffset.y())));
    QCOMPARE(seen.picturesShown, QList<MessageBoxKind>{kind});

    const bool question = kind == MessageBoxKind::Question;
    const bool saved = kind == MessageBoxKind::Saved;
    QCOMPARE(seen.yes, question);
    QCOMPARE(seen.no, question);
    // For example, Saved shows neither Yes, No nor Ok, hides the bottom panel, uses bold text and
    // is 100 pixels high; Error, Information and Warning show Ok alone.
    QCOMPARE(seen.ok, !question && !saved);
    QCOMPARE(seen.bottom, !saved);
    QCOMPARE(seen.bold, saved);
    QCOMPARE(seen.size.width(), TFormAppMessages::BoxWidth);
    QCOMPARE(seen.size.height(), saved ? 100 : TFormAppMessages::BoxHeight);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().answer, MessageBoxAnswer::Cancel);
}

void TestAppMessages::buttonPlacement_data()
{
    addKindRows();
}

void TestAppMessages::buttonPlacement()
{
    QFETCH(MessageBoxKind, kind);
    TFormAppMessages box(kind, QStringLiteral("x"));
    const int w = box.width();
    QCOMPARE(box.BottomPanel()->width(), w);
    const int bw = box.BtnOk()->width();
    // Ok is centred: with a width of 400 and a button 75 wide, x is qRound(200 - 37.5) = 163.
    QCOMPARE(box.BtnOk()->x(), qRound(w / 2.0 - bw / 2.0));
    // Yes ends 10 pixels left of the centre, No starts 10 pixels right of it.
    QCOMPARE(box.BtnYes()->geometry().x() + box.BtnYes()->width(), w / 2 - 10);
    QCOMPARE(box.BtnNo()->x(), w / 2 + 10);
    QCOMPARE(box.BtnYes()->y(), box.BtnNo()->y());
}

void TestAppMessages::questionAnswers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<MessageBoxAnswer>("answer");
    QTest::addRow("Yes button") << QStringLiteral("yes") << true << MessageBoxAnswer::Yes;
    QTest::addRow("No button") << QStringLiteral("no") << false << MessageBoxAnswer::No;
    QTest::addRow("Escape") << QStringLiteral("escape") << false << MessageBoxAnswer::Cancel;
    QTest::addRow("closed") << QStringLiteral("close") << false << MessageBoxAnswer::Cancel;
    QTest::addRow("Enter on the default") << QStringLiteral("enter") << true << MessageBoxAnswer::Yes;
}

void TestAppMessages::questionAnswers()
{
    QFETCH(QString, action);
    QFETCH(bool, expected);
    QFETCH(MessageBoxAnswer, answer);
    MessageBoxSink sink;
    sink.interact([action](QDialog *dialog) {
        TFormAppMessages *box = asBox(dialog);
        // A dialog that is not a box, or the "close" row, is closed like a window; afterwards any
        // dialog still visible is rejected so that AskQuestion returns.
        if (!box || action == QLatin1String("close"))
            dialog->close();
        else if (action == QLatin1String("yes"))
            QTest::mouseClick(box->BtnYes(), Qt::LeftButton);
        else if (action == QLatin1String("no"))
            QTest::mouseClick(box->BtnNo(), Qt::LeftButton);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (action == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    // True only for Yes; Enter gives Yes, so Yes is the default button.
    QCOMPARE(AskQuestion(strtxtModyficationQuestion), expected);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().answer, answer);
    QCOMPARE(sink.last().text, strtxtModyficationQuestion);
}

void TestAppMessages::escapeClosesEveryKind_data()
{
    addKindRows();
}

void TestAppMessages::escapeClosesEveryKind()
{
    QFETCH(MessageBoxKind, kind);
    MessageBoxSink sink;
    bool wasVisible = false;
    sink.interact([&wasVisible](QDialog *dialog) {
        // Shows that the callback runs while the dialog is already on screen.
        wasVisible = dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->done(99); // Escape failed: end anyway so the test does not hang
    });
    QCOMPARE(showBox(kind, QStringLiteral("text")), false);
    QVERIFY(wasVisible);
    // Escape gives Cancel for every kind, including Saved, which has no buttons.
    QCOMPARE(sink.last().answer, MessageBoxAnswer::Cancel);
}

void TestAppMessages::savedBoxClosesItself()
{
    MessageBoxSink sink;
    int interval = 0;
    bool active = false;
    bool singleShot = false;
    sink.interact([&](QDialog *dialog) {
        TFormAppMessages *box = asBox(dialog);
        if (!box) {
            dialog->reject();
            return;
        }
        // The timer's state is read before it is restarted below.
        interval = box->TimerClose()->interval();
        active = box->TimerClose()->isActive();
        singleShot = box->TimerClose()->isSingleShot();
        // Let the real timer expire now instead of after two seconds; nothing else
        // closes the box.
        box->TimerClose()->start(1);
        QTimer::singleShot(5000, dialog, [dialog] { dialog->done(99); });
    });
    QElapsedTimer clock;
    clock.start();
    ShowSaved(QStringLiteral("WEIGHING OK"));
    // The box closes through its timer well before the 5-second backstop, and the Closed answer
    // tells the two apart, since the backstop would record 99.
    QVERIFY(clock.elapsed() < 4000);
    QCOMPARE(interval, 2000);
    QVERIFY(active);
    QVERIFY(singleShot);
    QCOMPARE(sink.last().answer, MessageBoxAnswer::Closed);
    QCOMPARE(sink.last().kind, MessageBoxKind::Saved);
}

void TestAppMessages::savedTimerHandlerCloses()
{
    TFormAppMessages box(MessageBoxKind::Saved, QStringLiteral("Saved"));
    box.show();
    QVERIFY(box.isVisible());
    // Calling the timer handler directly hides the box, sets both ModalResult and result to
    // Closed, and stops the timer.
    box.TimerCloseTimer();
    QVERIFY(!box.isVisible());
    QCOMPARE(box.ModalResult(), MessageBoxAnswer::Closed);
    QCOMPARE(box.result(), int(MessageBoxAnswer::Closed));
    QVERIFY(!box.TimerClose()->isActive());
}

void TestAppMessages::onlySavedBoxRunsTheTimer_data()
{
    addKindRows();
}

void TestAppMessages::onlySavedBoxRunsTheTimer()
{
    QFETCH(MessageBoxKind, kind);
    TFormAppMessages box(kind, QStringLiteral("x"));
    // The interval is 2000 ms for every kind, but the timer runs only for Saved.
    QCOMPARE(box.TimerClose()->interval(), 2000);
    QCOMPARE(box.TimerClose()->isActive(), kind == MessageBoxKind::Saved);
}

void TestAppMessages::boxFreesItselfAfterClosing()
{
    MessageBoxSink sink;
    QPointer<QDialog> seen;
    sink.interact([&seen](QDialog *dialog) {
        seen = dialog;
        dialog->reject();
    });
    ShowInfo(QStringLiteral("Template was saved"));
    // Deferred deletions are run by hand, so the QPointer becomes null only if the box scheduled
    // its own deletion after closing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(seen.isNull());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFormAppMessages *>(w));
}

void TestAppMessages::captionsAndButtonsFollowTheLanguage_data()
{
    // Rows pass the language as a number; the last checks run only for the row whose number equals
    // LanguageDispatcher::English.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("ok");
    QTest::addRow("Polish") << 1 << QStringLiteral("Tak") << QStringLiteral("Nie") << QStringLiteral("Ok");
    QTest::addRow("English") << 2 << QStringLiteral("Yes") << QStringLiteral("No") << QStringLiteral("Ok");
    QTest::addRow("German") << 3 << QStringLiteral("Ja") << QStringLiteral("Nein") << QStringLiteral("Ok");
    QTest::addRow("Spanish") << 4 << QStringLiteral("Sí") << QStringLiteral("No") << QStringLiteral("Aceptar");
}

void TestAppMessages::captionsAndButtonsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, ok);
    LanguageDispatcher::instance().setActiveLanguage(language);
    TFormAppMessages question(MessageBoxKind::Question, QStringLiteral("?"));
    // TextIn looks a text up by its key name and a language, independently of the active language.
    QCOMPARE(question.windowTitle(), TFormResources::TextIn(u"strtxtFormAppMesssages003", language));
    QCOMPARE(question.BtnYes()->text(), yes);
    QCOMPARE(question.BtnNo()->text(), no);
    QCOMPARE(question.BtnOk()->text(), ok);
    TFormAppMessages error(MessageBoxKind::Error, QStringLiteral("!"));
    QCOMPARE(error.windowTitle(), TFormResources::TextIn(u"strtxtFormAppMesssages001", language));
    if (language == LanguageDispatcher::English) {
        QCOMPARE(error.windowTitle(), QStringLiteral("Error…"));
        QCOMPARE(question.windowTitle(), QStringLiteral("Question…"));
    }
}

void TestAppMessages::captionWithoutTheResourceForm()
{
    // The "No settings file" error comes before the resource form exists.
    m_form.reset();
    // With the form gone the caption variable is empty, yet the sink below still records "Error…",
    // so ShowError finds its caption without that variable.
    QVERIFY(strtxtFormAppMesssages001.isEmpty());
    MessageBoxSink sink;
    ShowError(TFormResources::TextIn(strtxtNoSettingsFile, LanguageDispatcher::English));
    QCOMPARE(sink.last().caption, QStringLiteral("Error…"));
    QCOMPARE(sink.last().text, QStringLiteral("No settings file. Error while loading application!"));
}

void TestAppMessages::longTextIsNotCutOff()
{
    // Twelve repeats make the text too long for the normal box height.
    const QString longText = QStringLiteral("An error has occured while attempt to open Port /dev/ttyUSB0. ").repeated(12);
    TFormAppMessages box(MessageBoxKind::Error, longText);
    QLabel *label = box.TextLabel();
    QVERIFY(box.height() > TFormAppMessages::BoxHeight);
    // The label's height is enough for its text wrapped at the label's width, while the box keeps
    // its fixed width.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    QCOMPARE(box.width(), TFormAppMessages::BoxWidth);
    // The buttons stay in the bottom panel, below the text.
    QVERIFY(box.BottomPanel()->geometry().top() >= label->geometry().bottom());
}

TARVALO_TEST_MAIN(TestAppMessages)
#include "tst_appmessages.moc"
