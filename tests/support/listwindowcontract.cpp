/*
 * Holds shared checks that a list window obeys access rights and asks the right question when
 * closed with unsaved changes. Each check seeds the database through the ListWindowCase and opens
 * the window. It then compares the window's actions, grid cells and message boxes with what the
 * case describes. A failing check returns from the helper at once, as QVERIFY does.
 */
#include "support/listwindowcontract.h"

#include "core/uAncestorForMDIChild.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "support/accessfixture.h"
#include "support/databasecase.h"
#include "support/gridhelpers.h"

#include <QAction>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace ListWindowContract {
namespace {
QAction *action(QWidget *window, const QString &name)
{
    return window->findChild<QAction *>(name);
}
} // namespace

void checkAccess(DatabaseCase &dbCase, const ListWindowCase &window, int userId, int level, int author,
                 bool actions, bool editable)
{
    QVERIFY(window.Seed(dbCase.db(), author));
    QVERIFY(AccessFixture::addUserWithLevel(dbCase.db(), userId, window.Right, level));
    // The login comes before Open, so the form is opened under this user.
    dbCase.logInAs(userId);

    std::unique_ptr<TFormAncestorForMDIChild> form(window.Open());
    for (const QString &name : window.DataActions) {
        QVERIFY2(action(form.get(), name), qPrintable(name));
        QVERIFY2(action(form.get(), name)->isEnabled() == actions, qPrintable(name));
    }
    for (const QString &name : window.ViewActions) {
        QVERIFY2(action(form.get(), name), qPrintable(name));
        // View actions must be enabled at every level, unlike data actions, which must match
        // actions.
        QVERIFY2(action(form.get(), name)->isEnabled(), qPrintable(name));
    }
    GridTableView *grid = window.Grid(form.get());
    const int row = GridHelpers::rowOfId(grid, window.Id, window.IdColumn);
    QVERIFY(row >= 0);
    for (int column : window.EditColumns)
        QVERIFY2(GridHelpers::isEditable(grid, row, column) == editable, qPrintable(QString::number(column)));
    // The id column must never be editable, whatever the level.
    QVERIFY(!GridHelpers::isEditable(grid, row, window.IdColumn));
    if (window.AlsoEditable) {
        // The seeded row is focused before AlsoEditable checks the form.
        QVERIFY(grid->focusRow(row));
        window.AlsoEditable(form.get(), editable);
    }
}

void checkCloseQuestion(DatabaseCase &dbCase, const ListWindowCase &window, bool answerYes, bool valid,
                        bool savedFirst)
{
    QVERIFY(window.Seed(dbCase.db(), 1));
    // Records the message boxes, which the checks below count and read, and gives the reply set by
    // answerNext.
    MessageBoxSink boxes;
    QPointer<TFormAncestorForMDIChild> form = window.Open();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const int changedRow = window.Change(form, valid);
    QVERIFY(changedRow >= 0);
    GridTableView *grid = window.Grid(form);
    if (savedFirst) {
        QVERIFY(!window.SaveActions.isEmpty());
        for (const QString &name : window.SaveActions) {
            QVERIFY2(action(form, name), qPrintable(name));
            action(form, name)->trigger();
        }
        QCOMPARE(boxes.count(MessageBoxKind::Warning) + boxes.count(MessageBoxKind::Error), 0);
        // Once the save actions have run without a warning or an error, exactly one row must be
        // stored.
        QCOMPARE(window.Stored(dbCase.db()), 1);
        // The saved row looked at: a cell's editor opened and left as it was.
        const int row = std::max(grid->focusedRow(), 0);
        bool opened = false;
        for (int column : window.EditColumns)
            if (!opened && GridHelpers::openEditor(grid, row, column))
                opened = true;
        QVERIFY(opened);
        form->CloseWindow();
        // QTRY_VERIFY keeps the event loop running until the QPointer goes null, that is, until
        // the form is deleted.
        QTRY_VERIFY(form.isNull());
        QCOMPARE(boxes.count(MessageBoxKind::Question), 0);
        QCOMPARE(window.EditListCount(), 0);
        QCOMPARE(window.Stored(dbCase.db()), 1);
        return;
    }
    // The focus moves on: a refused save has to bring the failing row back.
    QVERIFY(grid->focusRow(GridHelpers::rowOfId(grid, window.Id, window.IdColumn)));

    boxes.answerNext(answerYes ? MessageBoxAnswer::Yes : MessageBoxAnswer::No);
    form->CloseWindow();
    QCOMPARE(boxes.boxes().value(0).kind, MessageBoxKind::Question);
    QCOMPARE(boxes.boxes().value(0).text, QStringLiteral("Data has been changed. Do you want to save changes?"));
    // Only a yes to invalid data is refused. The save fails, a warning follows the question, and
    // the window stays open.
    const bool refused = answerYes && !valid;
    if (!refused) {
        QTRY_VERIFY(form.isNull());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(window.EditListCount(), 0);
    } else {
        // qWait(0) lets pending events run before the check that the window is still there.
        QTest::qWait(0);
        QVERIFY(!form.isNull());
        QVERIFY(form->isVisible());
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
        QCOMPARE(boxes.last().text, window.Refusal);
        if (window.FocusesFailedRow)
            QCOMPARE(window.Grid(form)->focusedRow(), changedRow);
        QVERIFY(window.Grid(form)->table()->hasFocus());
        delete form.data();
        QCOMPARE(window.EditListCount(), 0);
    }
    // A row is stored only when yes was answered to valid data; for example, no to valid data
    // leaves 0.
    QCOMPARE(window.Stored(dbCase.db()), answerYes && valid ? 1 : 0);
}

} // namespace ListWindowContract
