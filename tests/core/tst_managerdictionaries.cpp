/*
 * Exercises the dictionaries manager on a fresh test database for each test function, logged in as
 * superuser 1 unless setLevel switches to user 600. Helpers write user dictionaries and their
 * items straight into the tables. Tests then load the edit list with GetDictionariesDataSource,
 * focus a dictionary for the items source, and call the add, delete, validate and save methods,
 * checking both the manager's objects and the tables. The five built-in dictionaries are expected
 * to stay out of the edit list and never be written. cleanup releases the manager singletons
 * before the database, so the next test starts with no cached lists.
 */
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

namespace {
// Sets a bare user with just an ID as current. The rights checks and the author and editor columns
// written by saves use this ID.
void logInAs(int id)
{
    TUser user;
    user.SetID(id);
    TManagerUsers::GetInstance()->SetCurrentUser(user);
}

// A user dictionary with items, written straight into the tables.
void addDictionary(TestDatabase &db, int id, const QString &name, const QStringList &items, int author = 1)
{
    QVERIFY(db.exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (:ID, :NAME, :A)"),
                    TDbParams{{"ID", id}, {"NAME", name}, {"A", author}}));
    // Item IDs start at ten times the dictionary ID, so Colours 310 gets 3100, 3101 and 3102.
    int itemId = id * 10;
    // A leading '-' marks an item inactive and is stripped from its name. For example, {Red,
    // -Green, -Blue} stores Green and Blue with IS_ACTIVE false.
    for (const QString &item : items)
        QVERIFY(db.exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR, IS_ACTIVE) "
                                       "values (:ID, :D, :NAME, :A, :ACTIVE)"),
                        TDbParams{{"ID", itemId++}, {"D", id}, {"NAME", QString(item).remove(QLatin1Char('-'))},
                                  {"A", author}, {"ACTIVE", !item.startsWith(QLatin1Char('-'))}}));
}

// The items view focuses a dictionary row.
void focusDictionary(int row)
{
    // The items source asks this provider for its dictionary row. A value of -1 or a row past the
    // list means nothing is focused, as addItem and deleteItem test.
    TManagerDictionaries::GetInstance()->DataSourceDictionaryItems()->SetMasterRowProvider([row] { return row; });
}

void setLevel(TestDatabase &db, int level)
{
    // User 600 is in group 2, whose level on the dictionaries right is set here.
    QVERIFY(db.exec(QStringLiteral("insert into USERS (ID, LOGIN, ID_AUTHOR) values (600, 'u600', 1)")));
    // User 600 and membership ID 900 are fixed, so this can run only once per test. The update
    // changes group 2's existing row for right 4 and inserts none.
    QVERIFY(db.exec(QStringLiteral("insert into ACCESS_GR_USER (ID, ID_GROUP, ID_USER, ID_AUTHOR) values (900, 2, 600, 1)")));
    QVERIFY(db.exec(QStringLiteral("update ACCESS_GR_RIGHT set ID_STATUS = :L where ID_GROUP = 2 and ID_RIGHT = 4"),
                    TDbParams{{"L", level}}));
    logInAs(600);
}
} // namespace

class TestManagerDictionaries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void builtInDictionaries();
    void activeItemsKeepTheChosenOne();
    void unitNames_data();
    void unitNames();
    void editListHoldsUserDictionariesOnly();
    void addItem_data();
    void addItem();
    void deleteDictionary_data();
    void deleteDictionary();
    void deleteItem_data();
    void deleteItem();
    void newDictionaryWithItemsSaves();
    void deletedDictionarySendsItsItems();
    void blankItemRefusedInUnchangedDictionary();
    void validationNamesTheDictionaryRow();
    void duplicateItemStoresNothing();
    void builtInRowsAreNeverWritten();
    void saveItemAtOnce();
    void withoutConnectionEverythingIsEmpty();

private:
    // Created after English is active and kept for the whole run, since the messages are compared
    // in English.
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
};

void TestManagerDictionaries::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestManagerDictionaries::cleanupTestCase()
{
    m_texts.reset();
}

void TestManagerDictionaries::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    logInAs(1);
    // The program's login reads the rights, which the delete checks ask.
    TManagerAccessGroups::GetInstance();
}

void TestManagerDictionaries::cleanup()
{
    // Access groups go first, then dictionaries and users, and the database last, so nothing
    // cached outlives its connection into the next test.
    TManagerAccessGroups::ReleaseInstance();
    TManagerDictionaries::ReleaseInstance();
    TManagerUsers::ReleaseInstance();
    m_db.reset();
}

void TestManagerDictionaries::builtInDictionaries()
{
    const TObjectList<TDictionary> &all = TManagerDictionaries::GetInstance()->GetDictionaries();
    // Built-in dictionaries 1 to 5 are all authored by user 1, and a plain load leaves none
    // modified and none with items pending.
    QCOMPARE(all.Count(), 5);
    QList<int> ids;
    for (const TDictionary *d : all) {
        ids << d->Id();
        QVERIFY(!d->ItemsPending());
        QVERIFY(!d->IsModified());
        QCOMPARE(d->IdAuthor(), 1);
    }
    QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5}));
    const auto itemIds = [](int dictionary) {
        TObjectList<TDictionaryItem> items;
        TManagerDictionaries::GetInstance()->GetDictionaryItems(items, dictionary);
        QList<int> list;
        for (const TDictionaryItem *item : items)
            list << item->Id();
        return list;
    };
    QCOMPARE(itemIds(1), (QList<int>{1, 2}));
    // Dictionary 2 lists twelve rights, the same run from 3 to 50 that each access group carries.
    QCOMPARE(itemIds(2), (QList<int>{3, 4, 5, 6, 43, 44, 45, 46, 47, 48, 49, 50}));
    QCOMPARE(itemIds(3), (QList<int>{7, 8, 9, 10}));
    QCOMPARE(itemIds(4), (QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24}));
    QCOMPARE(itemIds(5).size(), 4);
    // An unknown dictionary gives an empty list.
    QCOMPARE(itemIds(77), QList<int>());
}

void TestManagerDictionaries::activeItemsKeepTheChosenOne()
{
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red", "-Green", "-Blue"});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    TObjectList<TDictionaryItem> list;
    // With 0, only Red, the active item, comes back. Passing Green's ID 3101 adds it though
    // inactive, while Blue stays out; getting 2 rather than 3 also shows the list is refilled, not
    // appended to.
    m->GetActiveItems(310, 0, list);
    QCOMPARE(list.Count(), 1);
    m->GetActiveItems(310, 3101, list);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.At(1)->Name(), QStringLiteral("Green"));
    QVERIFY(!list.At(1)->IsActive());
    m->GetDictionaryItems(list, 310);
    QCOMPARE(list.Count(), 3);
}

void TestManagerDictionaries::unitNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // Items 25 and 26 belong to the units dictionary. Item 3 is from dictionary 2, so, like an
    // unknown ID or 0, it yields an empty name.
    QTest::addRow("kg") << 25 << "kg";
    QTest::addRow("tonnes") << 26 << "t";
    QTest::addRow("item of another dictionary") << 3 << "";
    QTest::addRow("no such item") << 999 << "";
    QTest::addRow("zero") << 0 << "";
}

void TestManagerDictionaries::unitNames()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QCOMPARE(TManagerDictionaries::GetInstance()->GetUnitName(id), name);
}

void TestManagerDictionaries::editListHoldsUserDictionariesOnly()
{
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red"});
    addDictionary(*m_db, 320, QStringLiteral("Shapes"), {"Round", "Square"});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    TDataSourceDictionaries *source = m->GetDictionariesDataSource();
    // Only user dictionaries 310 and 320 are in the edit list; the built-ins are left out.
    QCOMPARE(source->RecordCount(), 2);
    QCOMPARE(m->EditDictionaries().At(0)->Id(), 310);
    QCOMPARE(m->EditDictionaries().At(1)->Items().Count(), 2);
    QVERIFY(!m->IsModified());
    // Copies: changing the edit list leaves the master list alone.
    source->SetValue(0, TDataSourceDictionaries::colName, QStringLiteral("Colors"));
    QVERIFY(m->IsModified());
    // In the master list the user dictionaries follow the five built-ins, so 310 is at index 5 and
    // keeps its stored name.
    QCOMPARE(m->GetDictionaries().At(5)->Name(), QStringLiteral("Colours"));
    TObjectList<TDictionary> user;
    m->GetUserDictionaries(user);
    QCOMPARE(user.Count(), 2);
    // Loading the source again rebuilds the copies, dropping the rename and the modified flag.
    m->GetDictionariesDataSource();
    QVERIFY(!m->IsModified());
    QCOMPARE(m->EditDictionaries().At(0)->Name(), QStringLiteral("Colours"));
    m->ClearEditList();
    // Clearing the edit list leaves the source with zero records.
    QCOMPARE(source->RecordCount(), 0);
}

void TestManagerDictionaries::addItem_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Colours at row 0 has one item, so a new one goes to index 1; Shapes at row 1 has none, so
    // index 0. Code is -1 when no dictionary is focused, including a row past the list.
    QTest::addRow("no dictionary chosen") << -1 << -1
                                          << "To add element to choosen dictionary expand and select elements list.";
    QTest::addRow("first dictionary") << 0 << 1 << "";
    QTest::addRow("second dictionary") << 1 << 0 << "";
    QTest::addRow("past the list") << 2 << -1
                                   << "To add element to choosen dictionary expand and select elements list.";
}

void TestManagerDictionaries::addItem()
{
    QFETCH(int, focused);
    QFETCH(int, code);
    QFETCH(QString, message);
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red"});
    addDictionary(*m_db, 320, QStringLiteral("Shapes"), {});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    m->GetDictionariesDataSource();
    focusDictionary(focused);
    TResultRec r;
    m->AddItem(r);
    QCOMPARE(r.Code, code);
    QCOMPARE(r.Msg, message);
    // A refused add changes nothing, so Success and IsModified follow whether a message came back.
    QCOMPARE(r.Success, message.isEmpty());
    QCOMPARE(m->IsModified(), message.isEmpty());
    if (r.Success) {
        const TDictionaryItem *item = m->EditDictionaries().At(focused)->Items().At(code);
        // The new item takes the focused dictionary's ID and starts active.
        QCOMPARE(item->IdDictionary(), focused == 0 ? 310 : 320);
        QVERIFY(item->IsActive());
    }
}

void TestManagerDictionaries::deleteDictionary_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    // Row 0 is Colours by user 1, row 1 Shapes by 600, and row 2 Sizes with author 0 and no items;
    // user 600 is logged in at the given level. At 9, a dictionary by 600 or with author 0 may be
    // deleted but one by user 1 may not. At 8, even 600's own is refused.
    QTest::addRow("outside") << 10 << 3 << false << "Select element which you want to delete";
    QTest::addRow("full access") << 10 << 0 << true << "";
    QTest::addRow("own rows, another's") << 9 << 0 << false << "You have no access to delete selected element.";
    QTest::addRow("own rows, own") << 9 << 1 << true << "";
    QTest::addRow("own rows, no author") << 9 << 2 << true << "";
    QTest::addRow("view") << 8 << 1 << false << "You have no access to delete selected element.";
}

void TestManagerDictionaries::deleteDictionary()
{
    QFETCH(int, level);
    QFETCH(int, row);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red", "Green"}, 1);
    addDictionary(*m_db, 320, QStringLiteral("Shapes"), {"Round"}, 600);
    addDictionary(*m_db, 330, QStringLiteral("Sizes"), {}, 0);
    setLevel(*m_db, level);
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    m->GetDictionariesDataSource();
    TResultRec r;
    m->DeleteDictionary(row, r);
    QCOMPARE(r.Success, deleted);
    QCOMPARE(r.Msg, message);
    // Deleting marks the dictionary and all its items, and a refusal with a message reports the
    // row in Code. Row 3 is past the list, so At gives null and the checks are skipped.
    if (const TDictionary *d = m->EditDictionaries().At(row)) {
        QCOMPARE(d->IsDeleted(), deleted);
        for (const TDictionaryItem *item : d->Items())
            QCOMPARE(item->IsDeleted(), deleted);
        if (!deleted && !message.isEmpty())
            QCOMPARE(r.Code, row);
    }
}

void TestManagerDictionaries::deleteItem_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    // Colours' items Red and Green are by user 1, and Shapes' Round by 600. An unfocused list or a
    // negative row asks for a selection, while row 5, past the items, fails with no message.
    QTest::addRow("no dictionary open") << 10 << -1 << 0 << false << "Select element which you want to delete";
    QTest::addRow("negative row") << 10 << 0 << -1 << false << "Select element which you want to delete";
    QTest::addRow("past the items") << 10 << 0 << 5 << false << "";
    QTest::addRow("full access") << 10 << 0 << 1 << true << "";
    QTest::addRow("own rows, another's item") << 9 << 0 << 0 << false
                                              << "You have no access to delete selected element.";
    QTest::addRow("own rows, own item") << 9 << 1 << 0 << true << "";
}

void TestManagerDictionaries::deleteItem()
{
    QFETCH(int, level);
    QFETCH(int, focused);
    QFETCH(int, row);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red", "Green"}, 1);
    addDictionary(*m_db, 320, QStringLiteral("Shapes"), {"Round"}, 600);
    setLevel(*m_db, level);
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    m->GetDictionariesDataSource();
    focusDictionary(focused);
    TResultRec r;
    m->DeleteItem(row, r);
    QCOMPARE(r.Success, deleted);
    QCOMPARE(r.Msg, message);
    if (focused >= 0 && row >= 0)
        if (const TDictionaryItem *item = m->EditDictionaries().At(focused)->Items().At(row))
            QCOMPARE(item->IsDeleted(), deleted);
    // Deleting an item never marks its dictionary deleted, and the manager counts as modified only
    // when an item was deleted.
    QVERIFY(!m->EditDictionaries().At(0)->IsDeleted());
    QCOMPARE(m->IsModified(), deleted);
}

void TestManagerDictionaries::newDictionaryWithItemsSaves()
{
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    TDataSourceDictionaries *source = m->GetDictionariesDataSource();
    TResultRec r;
    m->AddDictionary(r);
    // There are no user dictionaries, so the edit list starts empty and the new one is row 0.
    QCOMPARE(r.Code, 0);
    source->SetValue(0, TDataSourceDictionaries::colName, QStringLiteral("  Colours "));
    focusDictionary(0);
    TDataSourceDictionaryItems *items = m->DataSourceDictionaryItems();
    for (const char *name : {"Red", "Green"}) {
        m->AddItem(r);
        // AddItem reports the new item's index in Code, which then addresses it for naming.
        items->SetValue(r.Code, TDataSourceDictionaryItems::colName, QString::fromLatin1(name));
    }
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    const TDictionary *saved = m->EditDictionaries().At(0);
    // Save assigns IDs to the dictionary and its items, points each item at the new dictionary ID
    // and clears the modified flags. The name is stored trimmed, and the items carry author 1, the
    // logged-in user.
    QVERIFY(saved->Id() > 300);
    QVERIFY(!saved->IsModified());
    for (const TDictionaryItem *item : saved->Items()) {
        QCOMPARE(item->IdDictionary(), saved->Id());
        QVERIFY(item->Id() > 300);
        QVERIFY(!item->IsModified());
    }
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY where ID = :ID"), TDbParams{{"ID", saved->Id()}})
                 .toString(),
             QStringLiteral("Colours"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = :ID "
                                         "and ID_AUTHOR = 1"),
                          TDbParams{{"ID", saved->Id()}})
                 .toInt(),
             2);
    // Forces GetDictionaryItems to read the tables again, so the order and names checked come from
    // the database.
    m->ReloadNeeded = true;
    TObjectList<TDictionaryItem> list;
    m->GetDictionaryItems(list, saved->Id());
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.At(0)->Name(), QStringLiteral("Red"));
}

void TestManagerDictionaries::deletedDictionarySendsItsItems()
{
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red", "Green"});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    m->GetDictionariesDataSource();
    TResultRec r;
    m->DeleteDictionary(0, r);
    QVERIFY(r.Success);
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The dictionary and both items stay as rows with IS_DELETED 1, and the items also record
    // editor 1. After a reload the deleted dictionary is left out, so only the five built-ins
    // remain.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from DICTIONARY where ID = 310 and IS_DELETED = 1")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 310 "
                                         "and IS_DELETED = 1 and ID_EDITOR = 1"))
                 .toInt(),
             2);
    m->ReloadNeeded = true;
    QCOMPARE(m->GetDictionaries().Count(), 5);
}

void TestManagerDictionaries::blankItemRefusedInUnchangedDictionary()
{
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red"});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    m->GetDictionariesDataSource();
    focusDictionary(0);
    m->DataSourceDictionaryItems()->SetValue(0, TDataSourceDictionaryItems::colName, QStringLiteral("   "));
    // Changing an item does not mark its dictionary modified, yet Save still checks the items and
    // refuses the blank name, reporting dictionary row 0. Item 3100 keeps its stored name.
    QVERIFY(!m->EditDictionaries().At(0)->IsModified());
    TResultRec r;
    m->Save(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QStringLiteral("There is no name for dictionary element!"));
    QCOMPARE(r.Code, 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY_ITEM where ID = 3100")).toString(),
             QStringLiteral("Red"));
    // A deleted blank item is no problem.
    m->DeleteItem(0, r);
    m->Validate(r);
    QVERIFY(r.Success);
}

void TestManagerDictionaries::validationNamesTheDictionaryRow()
{
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red"});
    addDictionary(*m_db, 320, QStringLiteral("Shapes"), {"Round"});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    TDataSourceDictionaries *source = m->GetDictionariesDataSource();
    source->SetValue(0, TDataSourceDictionaries::colName, QStringLiteral("Colours 2"));
    source->SetValue(1, TDataSourceDictionaries::colName, QString());
    TResultRec r;
    m->Validate(r);
    // Row 0 has a name and row 1 an empty one, so Code points at row 1; once that row is deleted
    // it is no longer checked.
    QCOMPARE(r.Msg, QStringLiteral("There is no name for dictionary!"));
    QCOMPARE(r.Code, 1);
    source->DeleteRecord(1);
    m->Validate(r);
    QVERIFY(r.Success);
}

void TestManagerDictionaries::duplicateItemStoresNothing()
{
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red"});
    addDictionary(*m_db, 320, QStringLiteral("Shapes"), {"Round"});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    TDataSourceDictionaries *source = m->GetDictionariesDataSource();
    source->SetValue(0, TDataSourceDictionaries::colName, QStringLiteral("Colors"));
    focusDictionary(1);
    TResultRec r;
    // ROUND clashes with Shapes' stored Round regardless of case. Row 0's rename comes first in
    // the same Save, yet the table keeps Colours, so the failure undoes it while the edits stay
    // pending.
    m->AddItem(r);
    m->DataSourceDictionaryItems()->SetValue(r.Code, TDataSourceDictionaryItems::colName, QStringLiteral("ROUND"));
    ExceptionCapture errors;
    m->Save(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QStringLiteral("Dictionary element named ROUND already exist in database!"));
    QCOMPARE(r.Code, 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY where ID = 310")).toString(), QStringLiteral("Colours"));
    QVERIFY(m->EditDictionaries().At(0)->IsModified());
    QVERIFY(m->IsModified());

    // Index 1 is the added item, after Round at 0. Renaming it lets both pending changes save
    // together.
    m->DataSourceDictionaryItems()->SetValue(1, TDataSourceDictionaryItems::colName, QStringLiteral("Oval"));
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY where ID = 310")).toString(), QStringLiteral("Colors"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 320")).toInt(), 2);

    // The same for a dictionary name.
    m->ReloadNeeded = true;
    // After the reload, row 1 is Shapes again, and colors clashes with the saved Colors regardless
    // of case.
    m->GetDictionariesDataSource()->SetValue(1, TDataSourceDictionaries::colName, QStringLiteral("colors"));
    m->Save(r);
    QCOMPARE(r.Msg, QStringLiteral("Dictionary named colors already exists in database!"));
}

void TestManagerDictionaries::builtInRowsAreNeverWritten()
{
    // Holds the errors that the refused service writes report.
    ExceptionCapture errors;
    TServiceDictionary service;
    TObjectList<TDictionary> all;
    // Loads the dictionaries straight through the service, without the manager. Index 4 is
    // dictionary 5, whose first item is 25, kg.
    service.LoadList(all);
    TDictionary *units = all.At(4);
    units->SetName(QStringLiteral("Weights"));
    QVERIFY(!service.InsertUpdate(*units).Success);
    TDictionaryItem *kg = units->Items().At(0);
    kg->SetIsDeleted(true);
    QVERIFY(!service.InsertUpdateItem(*kg).Success);
    // Both refused writes leave the tables unchanged.
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY where ID = 5")).toString(),
             QStringLiteral("Units of weight"));
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from DICTIONARY_ITEM where ID = 25")).toInt(), 0);

    // Dictionary 4 takes no new item, even from a direct write.
    TDictionaryItem item;
    item.SetIdDictionary(4);
    item.SetName(QStringLiteral("Colour"));
    TResultRec r;
    // SaveItem returns 0 on failure, and dictionary 4 keeps its 13 items.
    QCOMPARE(TManagerDictionaries::GetInstance()->SaveItem(item, r), 0);
    QVERIFY(!r.Success);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 4")).toInt(), 13);
}

void TestManagerDictionaries::saveItemAtOnce()
{
    addDictionary(*m_db, 310, QStringLiteral("Colours"), {"Red"});
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    TDictionaryItem item;
    item.SetIdDictionary(310);
    item.SetName(QStringLiteral("Blue"));
    TResultRec r;
    // A new item gets its ID written back into the object and recorded as LastSavedItemId.
    const int id = m->SaveItem(item, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(id > 300);
    QCOMPARE(item.Id(), id);
    QCOMPARE(m->LastSavedItemId(), id);
    item.SetName(QStringLiteral("Navy"));
    // Saving again with that ID updates the same row rather than inserting a new one.
    QCOMPARE(m->SaveItem(item, r), id);
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY_ITEM where ID = :ID"), TDbParams{{"ID", id}})
                 .toString(),
             QStringLiteral("Navy"));
    item.SetName(QStringLiteral(" "));
    // A blank name is refused with 0, and LastSavedItemId keeps the last good ID.
    QCOMPARE(m->SaveItem(item, r), 0);
    QCOMPARE(r.Msg, QStringLiteral("There is no name for dictionary element!"));
    QCOMPARE(m->LastSavedItemId(), id);
}

void TestManagerDictionaries::withoutConnectionEverythingIsEmpty()
{
    // With the connection dropped, the lists come back empty and names come back blank.
    TConnectionFb::GetInstance()->Disconnect();
    TManagerDictionaries *m = TManagerDictionaries::GetInstance();
    QCOMPARE(m->GetDictionaries().Count(), 0);
    QCOMPARE(m->GetUnitName(25), QString());
    QCOMPARE(m->GetDictionariesDataSource()->RecordCount(), 0);
    logInAs(600);
    // Nothing is read for user 600 here, so the level falls back to 7, while TerminalList gives
    // 10, as for a user in no group.
    QCOMPARE(TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Dictionaries), 7);
    QCOMPARE(TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::TerminalList), 10);
}

TARVALO_TEST_MAIN(TestManagerDictionaries)
#include "tst_managerdictionaries.moc"
