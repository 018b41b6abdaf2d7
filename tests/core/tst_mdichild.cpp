/*
 * Tests the MDI child ancestor through a sample form that counts how often it is asked whether it
 * may close, answers with a preset flag, and keeps only data-change notices for its own window id.
 * CloseWindow must ask exactly once: on refusal the form and its frame stay, and on consent the
 * form is destroyed. CloseWithoutQuery must destroy the form even though the form would refuse if
 * asked. Notices for another id must be ignored.
 */
#include "core/uAncestorForMDIChild.h"
#include "support/testmain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

class TFormSample : public TFormAncestorForMDIChild
{
    Q_OBJECT
public:
    // Counts calls to CanCloseWindow, so a test can see whether closing asked and how often.
    int questions = 0;
    // Defaults to refusing. This is why the form vanishing in closeWithoutQueryNeverAsks shows
    // that no answer was taken.
    bool answerClose = false;
    QList<TChildWindowId> notified;
    TChildWindowId WindowId() const override { return TChildWindowId::Series; }
    void NotifyDataChanged(TChildWindowId window) override
    {
        // Drops notices for other ids; notifyById expects AccessRights to be ignored.
        if (window == WindowId())
            notified << window;
    }

protected:
    bool CanCloseWindow() override
    {
        ++questions;
        return answerClose;
    }
};

class TestMdiChild : public QObject
{
    Q_OBJECT
private slots:
    void closeAsksAndMayRefuse_data();
    void closeAsksAndMayRefuse();
    void closeWithoutQueryNeverAsks();
    void notifyById();
};

void TestMdiChild::closeAsksAndMayRefuse_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addRow("refused") << false;
    QTest::addRow("allowed") << true;
}

void TestMdiChild::closeAsksAndMayRefuse()
{
    QFETCH(bool, answer);
    QMdiArea area;
    area.show();
    // The QPointer turns null once the form is deleted, so the check after a close never touches a
    // dangling pointer.
    QPointer<TFormSample> form = new TFormSample;
    form->answerClose = answer;
    QMdiSubWindow *frame = area.addSubWindow(form);
    frame->show();
    QVERIFY(form->AskSaveOnClose);
    form->CloseWindow();
    if (answer) {
        // QTRY_VERIFY keeps running the event loop until the timeout, so a deletion that happens
        // later from the loop still passes.
        QTRY_VERIFY(form.isNull());
    } else {
        QVERIFY(!form.isNull());
        QCOMPARE(form->questions, 1);
        QVERIFY(frame->isVisible());
        // The frame holds the form, so deleting the frame also removes the form left alive by the
        // refusal.
        delete frame;
    }
}

void TestMdiChild::closeWithoutQueryNeverAsks()
{
    QMdiArea area;
    area.show();
    QPointer<TFormSample> form = new TFormSample;
    QPointer<QMdiSubWindow> frame = area.addSubWindow(form);
    frame->show();
    form->CloseWithoutQuery();
    QTRY_VERIFY(form.isNull());
    // The frame may end up deleted or only hidden; either is accepted.
    QTRY_VERIFY(frame.isNull() || !frame->isVisible());
}

void TestMdiChild::notifyById()
{
    TFormSample form;
    QCOMPARE(form.ClassName(), QStringLiteral("TFormSample"));
    form.NotifyDataChanged(TChildWindowId::AccessRights);
    form.NotifyDataChanged(TChildWindowId::Series);
    QCOMPARE(form.notified, QList<TChildWindowId>{TChildWindowId::Series});
}

TARVALO_TEST_MAIN(TestMdiChild)
#include "tst_mdichild.moc"
