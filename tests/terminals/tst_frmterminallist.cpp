/*
 * Drives the terminal list window against an embedded database that is built again for each test.
 * init loads the fixture's master data, points the custom terminal manager at the fixture's
 * settings file, and installs a message box sink and a recording navigation. Each test stores
 * terminals through the custom terminal manager, opens the list singleton, and checks its grid,
 * its actions and the windows they open. cleanup deletes the remaining child windows before it
 * releases the manager singletons, so no window survives into the next test's database. Terminals
 * saved after the list opens show up only after a reload notice that names the terminal list.
 */
#include "core/cManagerSettings.h"
#include "core/uChildWindowsBroadcast.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "scales/cManagerScales.h"
#include "support/desktopdoubles.h"
#include "support/gridhelpers.h"
#include "support/testmain.h"
#include "terminalwindowfixture.h"
#include "terminals/cDataSourceTerminals.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/cManagerTerminals.h"
#include "terminals/frmTerminalCard.h"
#include "terminals/frmTerminalConfig.h"
#include "terminals/frmTerminalList.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace GridHelpers;
using Col = TDataSourceTerminals;

// The terminal list window over an embedded database: what it shows, that it saves and
// edits nothing, the windows it opens, and its reload when a configuration was saved.
class TestFrmTerminalList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsEveryTerminalReadOnly();
    void reloadsWhenAConfigurationIsSaved_data();
    void reloadsWhenAConfigurationIsSaved();
    void editOpensOneWindowPerTerminal();
    void editLeavesATerminalInUnattendedUse_data();
    void editLeavesATerminalInUnattendedUse();
    void addOpensANewConfiguration();
    void cardOpensTheOneCardWindow();
    void filterWidensAndRefreshClears();

private:
    // Stores a terminal through the custom terminal manager. It returns the new id, or -1 after
    // logging the manager's message, so callers can compare the result against 0.
    int saveTerminal(const QString &name, int idScale, bool active = true);
    // Returns the list singleton after showing it. A second GetInstance call hands back this same
    // window.
    TFormTerminalList *openList();

    // A fresh database case for each test function. cleanup drops it last.
    std::unique_ptr<DatabaseCase> m_case;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<RecordingNavigation> m_navigation;
};

// Any failing QVERIFY aborts the test function before its body runs, with the case's error text.
void TestFrmTerminalList::init()
{
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(TerminalWindowFixture::insertMasterData(*m_case));
    // This is set before any window opens, so saves made through the custom terminal manager use
    // this test's settings file.
    TManagerCustomTerminal::GetInstance()->SetSettingsFileName(TerminalWindowFixture::settingsFile(*m_case));
    m_boxes = std::make_unique<MessageBoxSink>();
    m_navigation = std::make_unique<RecordingNavigation>();
}

void TestFrmTerminalList::cleanup()
{
    m_navigation.reset();
    // Collected first: a window takes its own top-level helpers with it.
    QList<QPointer<QWidget>> windows;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFormAncestorForMDIChild *>(top))
            windows << top;
    for (const QPointer<QWidget> &window : std::as_const(windows))
        delete window.data();
    // The singletons are released only after the windows are gone. The next init's GetInstance
    // calls then start from the new database.
    TManagerPessLCD::ReleaseInstance();
    TManagerTerminals::ReleaseInstance();
    TManagerCustomTerminal::ReleaseInstance();
    TManagerWeightingTypes::ReleaseInstance();
    TManagerScales::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    // The box sink and the database go last, after everything that could still show a box or read
    // a table.
    m_boxes.reset();
    m_case.reset();
}

// The active flag defaults to true. showsEveryTerminalReadOnly passes false for its second
// terminal to get an unchecked row.
int TestFrmTerminalList::saveTerminal(const QString &name, int idScale, bool active)
{
    TCustomTerminal terminal;
    terminal.SetName(name);
    terminal.SetIsActive(active);
    terminal.SetIdScale(idScale);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    if (!result.Success)
        qWarning() << result.Msg;
    // On failure, -1 keeps the checks "> 0" and "> 300" false, rather than letting the test read
    // an unset id.
    return result.Success ? terminal.Id() : -1;
}

TFormTerminalList *TestFrmTerminalList::openList()
{
    TFormTerminalList *list = TFormTerminalList::GetInstance();
    list->show();
    return list;
}

void TestFrmTerminalList::showsEveryTerminalReadOnly()
{
    const int first = saveTerminal(QStringLiteral("Wjazd"), 401);
    const int second = saveTerminal(QStringLiteral("Wyjazd"), 402, false);
    // Both saves must succeed, and the second terminal must get the larger id. The later row
    // checks assume that order.
    QVERIFY(first > 300 && second > first);
    TFormTerminalList *list = openList();
    QCOMPARE(TFormTerminalList::GetInstance(), list);
    QCOMPARE(list->windowTitle(), QStringLiteral("Terminal list"));
    GridTableView *grid = list->gridElementsTableView();
    // The inactive terminal is listed as well, so the list shows every stored terminal, not only
    // active ones.
    QCOMPARE(grid->filterModel()->rowCount(), 2);
    QCOMPARE(cell(grid, 0, Col::colName).toString(), QStringLiteral("Wjazd"));
    // Row 1 is "Wyjazd", saved with active = false, so its check box reads Qt::Unchecked.
    QCOMPARE(cell(grid, 1, Col::colIsActive, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The id and the modified and deleted marks are bookkeeping columns that the grid hides.
    QVERIFY(!grid->isColumnVisible(Col::colId));
    QVERIFY(!grid->isColumnVisible(Col::colIsModified));
    QVERIFY(!grid->isColumnVisible(Col::colIsDeleted));
    // Nothing of the list is saved: no cell takes an edit, and the source keeps nothing.
    for (int column : {Col::colName, Col::colIsActive})
        QVERIFY(!isEditable(grid, 0, column));
    // The write through the filter model itself is refused, not only the editor. The next line
    // confirms the manager's terminal still has its name.
    QVERIFY(!grid->filterModel()->setData(viewIndex(grid, 0, Col::colName), QStringLiteral("Changed")));
    QCOMPARE(TManagerTerminals::GetInstance()->Terminals().At(0)->Name(), QStringLiteral("Wjazd"));
    // Delete stays disabled even though add is enabled. Terminals are not removed from this
    // window.
    QVERIFY(!list->actElemDelItem->isEnabled());
    // The terminal list's right gives every user full access.
    QVERIFY(list->actElemAddItem->isEnabled());
    // Closing asks nothing and frees the window.
    QPointer<TFormTerminalList> guard(list);
    list->actClose->trigger();
    // QTRY_VERIFY processes events while it waits, since the window may be destroyed only once the
    // event loop runs.
    QTRY_VERIFY(!guard);
    QVERIFY(m_boxes->texts().isEmpty());
    // Instance() only looks the window up. GetInstance() would open a new list.
    QVERIFY(!TFormTerminalList::Instance());
}

void TestFrmTerminalList::reloadsWhenAConfigurationIsSaved_data()
{
    // The window id passed to the change notice, as an int because it travels through QTest data.
    QTest::addColumn<int>("told");
    // Rows expected afterwards: 2 when the notice names the terminal list, 1 when it names another
    // window.
    QTest::addColumn<int>("rows");
    QTest::addRow("the terminal list") << int(TChildWindowId::TerminalList) << 2;
    QTest::addRow("another window") << int(TChildWindowId::ElementList) << 1;
}

void TestFrmTerminalList::reloadsWhenAConfigurationIsSaved()
{
    QFETCH(int, told);
    QFETCH(int, rows);
    QVERIFY(saveTerminal(QStringLiteral("Wjazd"), 401) > 0);
    TFormTerminalList *list = openList();
    GridTableView *grid = list->gridElementsTableView();
    QCOMPARE(grid->filterModel()->rowCount(), 1);
    QVERIFY(saveTerminal(QStringLiteral("Wyjazd"), 402) > 0);
    // The manager is marked for reload before the notice. A list that reacts to the notice then
    // reads both terminals.
    TManagerTerminals::GetInstance()->ReloadNeeded = true;
    // The int from the data row is cast back to TChildWindowId. Only TerminalList makes the grid
    // grow from 1 to 2.
    NotifyChildWindowsDataChanged(TChildWindowId(told));
    QCOMPARE(grid->filterModel()->rowCount(), rows);
}

void TestFrmTerminalList::editOpensOneWindowPerTerminal()
{
    const int first = saveTerminal(QStringLiteral("Wjazd"), 401);
    const int second = saveTerminal(QStringLiteral("Wyjazd"), 402);
    TFormTerminalList *list = openList();
    GridTableView *grid = list->gridElementsTableView();
    // Rows are found by terminal id, so the test does not depend on the grid's row order.
    grid->focusRow(rowOfId(grid, first));
    list->actElemEdit->trigger();
    // FindWindow looks up an open configuration window by its terminal id. Its name field shows
    // that the focused terminal was loaded.
    TFormTerminalConfig *config = TFormTerminalConfig::FindWindow(first);
    QVERIFY(config);
    QCOMPARE(config->edtTerminalName->text(), QStringLiteral("Wjazd"));
    // Editing the same terminal again must bring back the open window rather than add one. The
    // count of configuration windows stays 1.
    list->actElemEdit->trigger();
    int open = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        open += qobject_cast<TFormTerminalConfig *>(top) ? 1 : 0;
    QCOMPARE(open, 1);
    // A double click on another terminal opens its own window.
    grid->focusRow(rowOfId(grid, second));
    // The double-click signal is emitted directly on the table. It must act like edit for the row
    // it names.
    emit grid->table()->doubleClicked(viewIndex(grid, rowOfId(grid, second), Col::colName));
    QVERIFY(TFormTerminalConfig::FindWindow(second));
    // The second terminal gets its own window; the first one is not reused.
    QVERIFY(TFormTerminalConfig::FindWindow(second) != config);

    // The configuration saved there reloads the list.
    TFormTerminalConfig *other = TFormTerminalConfig::FindWindow(second);
    other->edtTerminalName->setText(QStringLiteral("Wyjazd północ"));
    // The save shows strtxtFormTerminalConfig_002 through the sink, then reloads the list. The row
    // is looked up again by id, because a reload may rebuild the rows.
    other->actSave->trigger();
    QCOMPARE(m_boxes->last().text, strtxtFormTerminalConfig_002);
    QCOMPARE(cell(grid, rowOfId(grid, second), Col::colName).toString(), QStringLiteral("Wyjazd północ"));
}

void TestFrmTerminalList::editLeavesATerminalInUnattendedUse_data()
{
    // A busyScale of 0 marks no scale as busy; 401 is the terminal's own scale; 402 is a different
    // scale.
    QTest::addColumn<int>("busyScale");
    QTest::addColumn<bool>("opens");
    QTest::addRow("no unattended window") << 0 << true;
    QTest::addRow("unattended on its scale") << 401 << false;
    QTest::addRow("unattended on another scale") << 402 << true;
}

void TestFrmTerminalList::editLeavesATerminalInUnattendedUse()
{
    QFETCH(int, busyScale);
    QFETCH(bool, opens);
    // The terminal's id and its scale's id differ: the scale is what is compared.
    const int id = saveTerminal(QStringLiteral("Wjazd"), 401);
    // The terminal's id differs from its scale id. A check that compared the terminal id against
    // busy scales would therefore give a different answer.
    QVERIFY(id != 401);
    // The navigation reports these scale ids as in unattended use whenever it is asked.
    m_navigation->scalesInUnattendedUse = {busyScale};
    TFormTerminalList *list = openList();
    GridTableView *grid = list->gridElementsTableView();
    grid->focusRow(rowOfId(grid, id));
    list->actElemEdit->trigger();
    // The list asks once, with the terminal's scale 401, whatever the answer. The window then
    // opens only if that scale is not busy.
    QCOMPARE(m_navigation->askedScales, QList<int>{401});
    QCOMPARE(TFormTerminalConfig::FindWindow(id) != nullptr, opens);
}

void TestFrmTerminalList::addOpensANewConfiguration()
{
    TFormTerminalList *list = openList();
    // The database starts with no terminals, so the grid is empty.
    QCOMPARE(list->gridElementsTableView()->filterModel()->rowCount(), 0);
    // Each add opens a separate window. Unlike edit, there is no terminal id to look up an open
    // one by, so two triggers give two windows.
    list->actElemAddItem->trigger();
    list->actElemAddItem->trigger();
    QList<TFormTerminalConfig *> windows;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *config = qobject_cast<TFormTerminalConfig *>(top))
            windows << config;
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows.at(0)->Tag(), 0);
    // No row, nothing to edit or to give a card.
    list->actElemEdit->trigger();
    list->actCard->trigger();
    QVERIFY(!TFormTerminalCard::Instance());
}

void TestFrmTerminalList::cardOpensTheOneCardWindow()
{
    const int first = saveTerminal(QStringLiteral("Wjazd"), 401);
    const int second = saveTerminal(QStringLiteral("Wyjazd"), 402);
    TFormTerminalList *list = openList();
    GridTableView *grid = list->gridElementsTableView();
    grid->focusRow(rowOfId(grid, first));
    // Card opens the single card window, bound to the focused terminal.
    list->actCard->trigger();
    TFormTerminalCard *card = TFormTerminalCard::Instance();
    QVERIFY(card);
    QCOMPARE(card->Terminal()->Id(), first);
    // Asked for a second terminal, the open window stays that of the first.
    grid->focusRow(rowOfId(grid, second));
    // With a card window already open, asking for the second terminal returns the same window. It
    // still shows the first terminal.
    list->actCard->trigger();
    QCOMPARE(TFormTerminalCard::Instance(), card);
    QCOMPARE(card->Terminal()->Id(), first);
}

void TestFrmTerminalList::filterWidensAndRefreshClears()
{
    QVERIFY(saveTerminal(QStringLiteral("Wjazd północny"), 401) > 0);
    QVERIFY(saveTerminal(QStringLiteral("Wyjazd"), 402) > 0);
    TFormTerminalList *list = openList();
    GridTableView *grid = list->gridElementsTableView();
    // The filter matches by substring: "półn" occurs only in "Wjazd północny", leaving 1 of 2
    // rows.
    grid->setFilterText(Col::colName, QStringLiteral("półn"));
    QCOMPARE(grid->filterModel()->rowCount(), 1);
    // Refresh empties the column filter as well as reloading, so both rows come back.
    list->actElemRefresh->trigger();
    QCOMPARE(grid->filterText(Col::colName), QString());
    QCOMPARE(grid->filterModel()->rowCount(), 2);
}

TARVALO_TEST_MAIN(TestFrmTerminalList)
#include "tst_frmterminallist.moc"
