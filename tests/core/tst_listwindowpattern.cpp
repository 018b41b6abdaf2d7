/*
 * Tests the shared behaviour of TListWindowPattern: closing, saving, adding, deleting, refreshing,
 * edit checks and master/detail binding. UsersWindow implements the pattern's hooks over
 * FakeUsersManager, which counts binds, reloads and saves and answers each save with a preset
 * TResultRec. Each action calls back into these hooks, so the tests read the counters, the focused
 * grid row and the message boxes caught by MessageBoxSink to see which path ran. MessageBoxSink
 * can also supply the answer to the next question. English is made active first, because the
 * expected box texts are English.
 */
#include "core/cDataSourceDictionaries.h"
#include "core/cDataSourceUsers.h"
#include "core/uFrmResource.h"
#include "core/uListWindowPattern.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QTest>

namespace {
// Nine user columns. Columns 1 to 5 are shown and editable; column 3 uses a check box and column 5
// a password editor, and the filter is widened on columns 1, 2 and 4.
QList<GridColumn> userColumns()
{
    QList<GridColumn> columns;
    const QStringList captions{"ID", "Lastname", "Firstname", "Active", "Login", "Password", "Modified", "Deleted", "Author"};
    for (int i = 0; i < captions.size(); ++i) {
        GridColumn c;
        c.id = i;
        c.caption = captions[i];
        c.visible = i >= 1 && i <= 5;
        c.editable = i >= 1 && i <= 5;
        c.widenFilter = i == 1 || i == 2 || i == 4;
        c.editor = i == 3 ? GridColumn::Editor::Check
                          : (i == 5 ? GridColumn::Editor::Password : GridColumn::Editor::Text);
        columns << c;
    }
    return columns;
}

// Six dictionary columns, of which only 1 and 2 are shown and editable. Column 2 is a check box.
QList<GridColumn> dictionaryColumns()
{
    QList<GridColumn> columns;
    for (int i = 0; i < 6; ++i) {
        GridColumn c;
        c.id = i;
        c.visible = i == 1 || i == 2;
        c.editable = c.visible;
        c.widenFilter = i == 1;
        c.editor = i == 2 ? GridColumn::Editor::Check : GridColumn::Editor::Text;
        columns << c;
    }
    return columns;
}

// A stand-in for a manager: an edit list refilled from a master list on every bind.
struct FakeUsersManager
{
    TObjectList<TUser> master;
    TObjectList<TUser> edit;
    TDataSourceUsers source{&edit};
    // This starts true, so the first bind, made by the window's constructor, counts as a reload.
    bool reloadNeeded = true;
    int reloads = 0;
    int binds = 0;
    TResultRec saveAnswer{0, QString(), true, QString(), QVariant()};
    int saves = 0;

    // Every call counts a bind, counts a reload only while one is flagged, and then refills the
    // edit list from the master list. Local changes are lost on each bind, which is what refresh
    // and save expect.
    TDataSourceUsers *GetDataSource()
    {
        ++binds;
        if (reloadNeeded) {
            ++reloads;
            reloadNeeded = false;
        }
        {
            // The copy runs inside a ResetScope on the data source, and the scope ends when this
            // block closes.
            TDataSourceBase::ResetScope reset(&source);
            CopyObjectList(edit, master);
        }
        // The flag is cleared after the copy, so a freshly bound window reports nothing to save.
        source.SetIsModified(false);
        return &source;
    }
};

class UsersWindow : public QWidget, public TListWindowPattern
{
public:
    // Rebind runs BindSources and so GetDataSource; after construction binds is 1.
    // InstallEditCheck then connects the grid to the source through CanChangeRow.
    explicit UsersWindow(FakeUsersManager *manager) : TListWindowPattern(6), m_manager(manager)
    {
        grid = new GridTableView(this);
        grid->setColumns(userColumns());
        grid->setFilterRowVisible(true);
        AddGrid(grid);
        Rebind();
        InstallEditCheck(grid, &manager->source);
    }
    GridTableView *grid = nullptr;
    int allowedAuthor = 0;  // rows of this author (and of none) may change
    int savedCalls = 0;
    // Stays -1 until a failed save reports a row.
    int focusedFailure = -1;

protected:
    void BindSources() override { Bind(grid, m_manager->GetDataSource()); }
    void SetReloadNeeded() override { m_manager->reloadNeeded = true; }
    bool ManagerIsModified() const override { return m_manager->source.IsModified(); }
    void ManagerSave(TResultRec &result) override
    {
        ++m_manager->saves;
        result = m_manager->saveAnswer;
    }
    // The result code of a failed save is taken as a grid row: code 2 focuses row 2.
    void FocusFailedRow(int code) override
    {
        focusedFailure = code;
        grid->focusRow(code);
    }
    void OnSaved() override { ++savedCalls; }
    // A null or non-numeric author converts to 0, so rows without an author may always change.
    bool CanChangeRow(const QVariant &author) const override
    {
        return author.toInt() <= 0 || author.toInt() == allowedAuthor;
    }

private:
    FakeUsersManager *m_manager;
};

// The author is computed after id is incremented. Ids 300, 301 and 302 get authors from 301, 302
// and 303, that is 7, 8 and 7.
void fillUsers(FakeUsersManager &m)
{
    const QStringList names{"Kowalski", "Nowak", "Zielinski"};
    int id = 300;
    for (const QString &name : names) {
        TUser *u = m.master.AddNew();
        u->SetID(id++);
        u->SetSurname(name);
        u->SetIdAuthor(id % 2 ? 7 : 8);
        u->SetIsModified(false);
    }
}
} // namespace

class TestListWindowPattern : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void closeQuery_data();
    void closeQuery();
    void saveActionSuccess();
    void saveActionFailureFocusesRow();
    void addFocusesNewRowOrShowsRefusal();
    void deleteShowsRefusal();
    void refreshDropsFilterSortAndReloads();
    void editCheck();
    void masterDetailBinding();
    void providerSurvivesWindow();

private:
    // Created after English is made active and kept for the whole test case.
    std::unique_ptr<TFormResources> m_texts;
};

void TestListWindowPattern::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestListWindowPattern::cleanupTestCase()
{
    m_texts.reset();
}

void TestListWindowPattern::closeQuery_data()
{
    QTest::addColumn<bool>("askSaveOnClose");
    QTest::addColumn<bool>("saveEnabled");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("saves");
    // Answers are stored as ints in the data table and cast back to MessageBoxAnswer when queued.
    const int yes = int(MessageBoxAnswer::Yes);
    const int no = int(MessageBoxAnswer::No);
    QTest::addRow("nothing changed") << true << true << false << yes << true << true << 0 << 0;
    QTest::addRow("changed, No") << true << true << true << no << true << true << 1 << 0;
    QTest::addRow("changed, Yes, saved") << true << true << true << yes << true << true << 1 << 1;
    // The failed save keeps the window open, and a warning carries the message.
    QTest::addRow("changed, Yes, save fails") << true << true << true << yes << false << false << 1 << 1;
    QTest::addRow("closing without question") << false << true << true << yes << true << true << 0 << 0;
    // With saving disabled, changed data is dropped without a question.
    QTest::addRow("read-only window") << true << false << true << yes << true << true << 0 << 0;
}

void TestListWindowPattern::closeQuery()
{
    QFETCH(bool, askSaveOnClose);
    QFETCH(bool, saveEnabled);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closes);
    QFETCH(int, questions);
    QFETCH(int, saves);
    FakeUsersManager manager;
    fillUsers(manager);
    // Code 1 is the row FocusFailedRow must focus on failure. Info is set so the test can show
    // that a save on close raises no information box.
    manager.saveAnswer.Success = saveSucceeds;
    manager.saveAnswer.Msg = saveSucceeds ? QString() : QStringLiteral("No login for user!");
    manager.saveAnswer.Code = 1;
    manager.saveAnswer.Info = QStringLiteral("deactivated");
    UsersWindow window(&manager);
    if (modified)
        manager.source.SetValue(0, TDataSourceUsers::colSurname, QStringLiteral("Kowalska"));
    MessageBoxSink boxes;
    // Supplies the answer to the next question box; when no question is asked it goes unused.
    boxes.answerNext(MessageBoxAnswer(answer));
    QCOMPARE(window.CloseQuery(askSaveOnClose, saveEnabled), closes);
    QCOMPARE(boxes.count(MessageBoxKind::Question), questions);
    if (questions)
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("Data has been changed. Do you want to save changes?"));
    QCOMPARE(manager.saves, saves);
    // Saving on close shows no information box; a failure shows its message.
    QCOMPARE(boxes.count(MessageBoxKind::Information), 0);
    QCOMPARE(boxes.count(MessageBoxKind::Warning), saves && !saveSucceeds ? 1 : 0);
    if (saves && !saveSucceeds) {
        QCOMPARE(boxes.last().text, QStringLiteral("No login for user!"));
        QCOMPARE(window.grid->focusedRow(), 1);
    }
}

void TestListWindowPattern::saveActionSuccess()
{
    FakeUsersManager manager;
    fillUsers(manager);
    manager.saveAnswer.Info = QStringLiteral("Elements being deleted are linked");
    UsersWindow window(&manager);
    // The single bind is the one made by the constructor.
    QCOMPARE(manager.binds, 1);
    MessageBoxSink boxes;
    QVERIFY(window.SaveAction());
    QCOMPARE(boxes.count(MessageBoxKind::Information), 1);
    QCOMPARE(boxes.last().text, manager.saveAnswer.Info);
    QCOMPARE(window.savedCalls, 1);
    // A successful save shows Info in an information box, calls OnSaved and binds again. Reloads
    // reaches 2 because the save flagged a reload before rebinding.
    QCOMPARE(manager.binds, 2);
    QCOMPARE(manager.reloads, 2);

    manager.saveAnswer.Info.clear();
    boxes.clear();
    QVERIFY(window.SaveAction());
    // With empty Info, a successful save shows no box.
    QCOMPARE(boxes.count(), 0);
}

void TestListWindowPattern::saveActionFailureFocusesRow()
{
    FakeUsersManager manager;
    fillUsers(manager);
    manager.saveAnswer = TResultRec{2, QStringLiteral("No surname for user!"), false, QString(), QVariant()};
    UsersWindow window(&manager);
    MessageBoxSink boxes;
    QVERIFY(!window.SaveAction());
    QCOMPARE(boxes.count(MessageBoxKind::Warning), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("No surname for user!"));
    QCOMPARE(window.focusedFailure, 2);
    QCOMPARE(window.grid->focusedRow(), 2);
    QCOMPARE(window.savedCalls, 0);
    // A failed save neither rebinds nor flags a reload.
    QCOMPARE(manager.binds, 1);
    QVERIFY(!manager.reloadNeeded);
}

void TestListWindowPattern::addFocusesNewRowOrShowsRefusal()
{
    FakeUsersManager manager;
    fillUsers(manager);
    UsersWindow window(&manager);
    MessageBoxSink boxes;
    // The grid is sorted before adding, yet the appended record, index 3 after three users, is
    // still the one focused.
    window.grid->sortByColumn(TDataSourceUsers::colSurname, Qt::DescendingOrder);
    QVERIFY(window.RunAdd(window.grid, [&](TResultRec &r) {
        r.Code = manager.source.AppendRecord();
        r.Success = true;
    }));
    QCOMPARE(window.grid->focusedRow(), 3);
    QCOMPARE(boxes.count(), 0);

    // A refusal's Msg is shown with the box kind passed as the last argument.
    QVERIFY(!window.RunAdd(window.grid, [](TResultRec &r) { r.Msg = QStringLiteral("refused"); },
                           MessageBoxKind::Warning));
    QCOMPARE(boxes.count(MessageBoxKind::Warning), 1);
    // Without success and without a message, RunAdd fails silently, and the box count stays 1.
    QVERIFY(!window.RunAdd(window.grid, [](TResultRec &) {}));
    QCOMPARE(boxes.count(), 1);
}

void TestListWindowPattern::deleteShowsRefusal()
{
    FakeUsersManager manager;
    fillUsers(manager);
    UsersWindow window(&manager);
    MessageBoxSink boxes;
    int deletedRow = -2;
    QVERIFY(window.RunDelete(1, [&](int row, TResultRec &r) {
        deletedRow = row;
        r.Success = true;
    }));
    QCOMPARE(deletedRow, 1);
    // Without a kind argument, a refused delete shows its message as an error.
    QVERIFY(!window.RunDelete(0, [](int, TResultRec &r) { r.Msg = QStringLiteral("Default user deleting not possible!"); }));
    QCOMPARE(boxes.count(MessageBoxKind::Error), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Default user deleting not possible!"));
}

void TestListWindowPattern::refreshDropsFilterSortAndReloads()
{
    FakeUsersManager manager;
    fillUsers(manager);
    UsersWindow window(&manager);
    // "ow" matches Kowalski and Nowak, leaving 2 of the 3 rows.
    window.grid->setFilterText(TDataSourceUsers::colSurname, QStringLiteral("ow"));
    window.grid->sortByColumn(TDataSourceUsers::colSurname, Qt::DescendingOrder);
    QCOMPARE(window.grid->table()->model()->rowCount(), 2);
    manager.source.SetValue(0, TDataSourceUsers::colSurname, QStringLiteral("Changed"));
    // Refresh clears the filter and sort and flags a reload. Rebinding then copies the master list
    // back over the changed "Kowalski".
    window.Refresh();
    QCOMPARE(window.grid->filterText(TDataSourceUsers::colSurname), QString());
    QCOMPARE(window.grid->sortColumn(), -1);
    QCOMPARE(window.grid->table()->model()->rowCount(), 3);
    QCOMPARE(manager.reloads, 2);
    QCOMPARE(manager.edit.At(0)->Surname(), QStringLiteral("Kowalski"));
    QVERIFY(!manager.source.IsModified());
}

void TestListWindowPattern::editCheck()
{
    FakeUsersManager manager;
    fillUsers(manager);  // ids 300 (built-in), 301, 302; authors 7, 8, 7
    UsersWindow window(&manager);
    // Only rows whose author is 8 or none may change, so row 1, by author 8, is editable and row
    // 2, by author 7, is not.
    window.allowedAuthor = 8;
    const QAbstractItemModel *m = window.grid->table()->model();
    const auto editable = [m](int row) { return bool(m->flags(m->index(row, 1)) & Qt::ItemIsEditable); };
    QVERIFY(!editable(0));  // built-in id
    QVERIFY(editable(1));   // own row
    QVERIFY(!editable(2));  // another author's row
    QVERIFY(window.CanEditRow(0, QVariant()));
    QVERIFY(window.CanEditRow(QVariant(), 0));
    QVERIFY(!window.CanEditRow(1, 0));
}

void TestListWindowPattern::masterDetailBinding()
{
    // Dictionary 301 gets one item (id 400) and 302 gets two (400 and 401), because id minus 300
    // items are added.
    TObjectList<TDictionary> dictionaries;
    for (int id : {301, 302}) {
        TDictionary *d = dictionaries.AddNew();
        d->SetID(id);
        d->SetName(QStringLiteral("Dictionary %1").arg(id));
        for (int i = 0; i < id - 300; ++i) {
            TDictionaryItem *item = d->Items().AddNew();
            item->SetID(400 + i);
            item->SetIdDictionary(id);
        }
    }
    TDataSourceDictionaries master(&dictionaries);
    TDataSourceDictionaryItems items(&master);
    GridMasterDetailView view;
    view.master()->setColumns(dictionaryColumns());
    view.detail()->setColumns(dictionaryColumns());
    TListWindowPattern::BindMasterDetail(&view, &master, &items);
    // The detail grid stays empty until a master row is focused.
    QCOMPARE(view.detail()->table()->model()->rowCount(), 0);
    // Row 1 is dictionary 302, so its two items appear.
    view.focusMasterRow(1);
    QCOMPARE(items.MasterRowIndex(), 1);
    QCOMPARE(view.detail()->table()->model()->rowCount(), 2);
    view.focusMasterRow(0);
    QCOMPARE(view.detail()->table()->model()->rowCount(), 1);

    // A bare pattern with no-op hooks and every row changeable, used only to drive RunAddDetail on
    // the view.
    struct Window : TListWindowPattern
    {
        Window() : TListWindowPattern(4) {}
        void BindSources() override {}
        void SetReloadNeeded() override {}
        bool ManagerIsModified() const override { return false; }
        void ManagerSave(TResultRec &) override {}
        bool CanChangeRow(const QVariant &) const override { return true; }
    } window;
    window.AddGrid(&view);
    // The item is appended to the focused master row, row 0 with one item, so it becomes detail
    // row 1. The master focus stays on row 0 and the detail grid becomes active.
    QVERIFY(window.RunAddDetail(&view, [&](TResultRec &r) {
        r.Code = items.AppendRecord();
        r.Success = r.Code >= 0;
    }));
    QCOMPARE(dictionaries.At(0)->Items().Count(), 2);
    QCOMPARE(view.focusedMasterRow(), 0);
    QCOMPARE(view.detail()->focusedRow(), 1);
    QVERIFY(view.isDetailActive());
}

void TestListWindowPattern::providerSurvivesWindow()
{
    TObjectList<TDictionary> dictionaries;
    dictionaries.AddNew()->SetID(301);
    TDataSourceDictionaries master(&dictionaries);
    TDataSourceDictionaryItems items(&master);
    {
        GridMasterDetailView view;
        TListWindowPattern::BindMasterDetail(&view, &master, &items);
        view.focusMasterRow(0);
        QCOMPARE(items.FocusedMasterRow(), 0);
    }
    // Destroying the view at the end of the block detaches the detail source. With no master row
    // focused, appending returns -1.
    QVERIFY(!items.HasProvider());
    QCOMPARE(items.FocusedMasterRow(), -1);
    QCOMPARE(items.AppendRecord(), -1);
}

TARVALO_TEST_MAIN(TestListWindowPattern)
#include "tst_listwindowpattern.moc"
