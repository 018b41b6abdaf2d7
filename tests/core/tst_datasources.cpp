/*
 * Tests the data sources that show TObjectList collections as Qt item models: users, card users,
 * dictionaries with items, and access groups with members and access levels. The helpers build
 * rows already marked unmodified, so each test sees only the changes it makes. Values go through
 * GetValue/SetValue and data/setData, which convert types, ignore rows outside the list and
 * columns without setters, and mark the item and the source modified separately. Detail sources
 * take their rows from the master row a provider function returns. QAbstractItemModelTester checks
 * that appends, deletes, resets and value changes keep each model consistent.
 */
#include "core/cDataSourceAccessGroups.h"
#include "core/cDataSourceDictionaries.h"
#include "core/cDataSourceUsers.h"
#include "support/testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
// The login is the lower-case surname, and the modified flag is cleared last because the setters
// before it mark the row modified.
TUser *addUser(TObjectList<TUser> &list, int id, const QString &surname, int author = 0)
{
    TUser *u = list.AddNew();
    u->SetID(id);
    u->SetSurname(surname);
    u->SetFirstName(QStringLiteral("Jan"));
    u->SetLogin(surname.toLower());
    u->SetIdAuthor(author);
    u->SetIsModified(false);
    return u;
}

// Item ids are id * 10 + position: dictionary 301 with two items gives 3011 and 3012, named
// "Colours item 1" and "Colours item 2"; all flags are cleared at the end.
TDictionary *addDictionary(TObjectList<TDictionary> &list, int id, const QString &name, int items)
{
    TDictionary *d = list.AddNew();
    d->SetID(id);
    d->SetName(name);
    for (int i = 0; i < items; ++i) {
        TDictionaryItem *item = d->Items().AddNew();
        item->SetID(id * 10 + i + 1);
        item->SetIdDictionary(id);
        item->SetName(QStringLiteral("%1 item %2").arg(name).arg(i + 1));
        item->SetIsModified(false);
    }
    d->SetIsModified(false);
    d->SetItemsPending(false);
    return d;
}

// Member ids are id * 10 + i + 301 and users 400 + i (group 305 gives members 3351 and 3352 for
// users 400 and 401); each group also gets three levels, for rights 3, 4 and 5 with status 7.
TAccessGroup *addGroup(TObjectList<TAccessGroup> &list, int id, const QString &name, int members)
{
    TAccessGroup *g = list.AddNew();
    g->SetID(id);
    g->SetName(name);
    for (int i = 0; i < members; ++i) {
        TUserAccessGroup *m = g->UsersGroups().AddNew();
        m->SetID(id * 10 + i + 301);
        m->SetIdGroup(id);
        m->SetIdUser(400 + i);
        m->SetName(QStringLiteral("Member %1").arg(i));
        m->SetIsModified(false);
    }
    for (int right : {3, 4, 5}) {
        TAccessType *t = g->AccessTypes().AddNew();
        t->SetIdGroup(id);
        t->SetIdRight(right);
        t->SetIdStatus(7);
        t->SetIsModified(false);
    }
    g->SetIsModified(false);
    return g;
}
} // namespace

class TestDataSources : public QObject
{
    Q_OBJECT
private slots:
    void itemsCopyAndPassIds();
    void userNameAndCardUserClear();
    void userSimpleTakesComputedName();

    void getValue_data();
    void getValue();
    void setValue_data();
    void setValue();
    void sameValueMarksSourceNotItem();
    void setValueOutsideListIgnored();

    void deleteRecord_data();
    void deleteRecord();
    void deleteMarksChildren();

    void appendUser();
    void sourcesWithoutAppendOrDelete();
    void passwordColumnIsWriteOnly();

    void detailWithoutProviderHasNoRows();
    void detailFollowsFocusedMasterRow();
    void detailAppend_data();
    void detailAppend();
    void detailAppendToUnshownMasterRowFollowsIt();
    void membersOnlyThroughAppendMember();
    void accessTypesFollowFocusedGroup();
    void masterResetEmptiesDetail();

    void modelTesterOverEveryOperation();
    void resetScopeIsOneReset();
};

void TestDataSources::itemsCopyAndPassIds()
{
    TObjectList<TDictionary> dictionaries;
    // Built with id 0 first, so the following SetID(305) shows that the dictionary hands its new
    // id to the items it already holds.
    TDictionary *d = addDictionary(dictionaries, 0, QStringLiteral("Colours"), 2);
    d->SetID(305);
    for (TDictionaryItem *item : d->Items())
        QCOMPARE(item->IdDictionary(), 305);

    TDictionary copy;
    copy.CopyFrom(*d);
    QCOMPARE(copy.Items().Count(), 2);
    // CopyFrom copies deeply: the copied items are new objects that carry equal names.
    QVERIFY(copy.Items().At(0) != d->Items().At(0));
    QCOMPARE(copy.Items().At(1)->Name(), d->Items().At(1)->Name());

    TObjectList<TAccessGroup> groups;
    TAccessGroup *g = addGroup(groups, 0, QStringLiteral("Drivers"), 2);
    g->SetID(321);
    // Setting a group id updates every member, unlike the levels checked below.
    QCOMPARE(g->UsersGroups().At(0)->IdGroup(), 321);
    QCOMPARE(g->UsersGroups().At(1)->IdGroup(), 321);
    // Levels keep the group they were made for until the list is read again.
    QCOMPARE(g->AccessTypes().At(0)->IdGroup(), 0);

    TAccessGroup groupCopy;
    groupCopy.CopyFrom(*g);
    QCOMPARE(groupCopy.UsersGroups().Count(), 2);
    QCOMPARE(groupCopy.AccessTypes().Count(), 3);
    // The levels are copied in order, so the third one keeps right 5.
    QCOMPARE(groupCopy.AccessTypes().At(2)->IdRight(), 5);
}

void TestDataSources::userNameAndCardUserClear()
{
    TUser user;
    user.SetSurname(QStringLiteral("Kowalski"));
    user.SetFirstName(QStringLiteral("Jan"));
    // The name is surname, a space, then first name, and the same value can be read as the Name
    // property.
    QCOMPARE(user.Name(), QStringLiteral("Kowalski Jan"));
    QCOMPARE(user.property("Name").toString(), QStringLiteral("Kowalski Jan"));
    QVERIFY(user.IsEnabled());

    TCardUser card;
    card.SetID(12);
    card.SetSurname(QStringLiteral("Nowak"));
    card.SetCardNbr(QStringLiteral(" 0012 "));
    card.SetIdCardUser(4);
    card.SetIsEnabled(false);
    card.SetIsDeleted(true);
    card.SetIsModified(false);
    card.SetCardNbr(QStringLiteral("0012"));
    QVERIFY2(card.IsModified(), "card numbers compare without trimming");
    // Clear brings every field checked below back to its default, including enabled set to true
    // and the modified flag set to false.
    card.Clear();
    QCOMPARE(card.Id(), 0);
    QCOMPARE(card.Surname(), QString());
    QCOMPARE(card.CardNbr(), QString());
    QCOMPARE(card.IdCardUser(), 0);
    QVERIFY(card.IsEnabled());
    QVERIFY(!card.IsDeleted());
    QVERIFY(!card.IsModified());
    QVERIFY(card.CreationDate().isNull());
}

void TestDataSources::userSimpleTakesComputedName()
{
    TUser user;
    user.SetID(302);
    user.SetSurname(QStringLiteral("Nowak"));
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetIsEnabled(false);
    user.SetIsModified(false);
    TUserSimple simple;
    // AssignUser takes the id, the computed name, enabled and the modified flag, so the simple
    // copy is also unmodified.
    simple.AssignUser(user);
    QCOMPARE(simple.Id(), 302);
    QCOMPARE(simple.Name(), QStringLiteral("Nowak Anna"));
    QVERIFY(!simple.IsEnabled());
    QVERIFY(!simple.IsModified());
}

void TestDataSources::getValue_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected");
    QTest::addRow("id is an integer") << 0 << int(TDataSourceUsers::colId) << QVariant(301);
    QTest::addRow("surname is text") << 0 << int(TDataSourceUsers::colSurname) << QVariant(QStringLiteral("Kowalski"));
    QTest::addRow("enabled is a flag") << 0 << int(TDataSourceUsers::colIsEnabled) << QVariant(true);
    // Only the first user has author 1; addUser gives 0 when no author is passed.
    QTest::addRow("author") << 0 << int(TDataSourceUsers::colIdAuthor) << QVariant(1);
    // Row 2 is past the two users; a row outside the list or column 9 gives an invalid QVariant.
    QTest::addRow("row past the end") << 2 << int(TDataSourceUsers::colId) << QVariant();
    QTest::addRow("negative row") << -1 << int(TDataSourceUsers::colId) << QVariant();
    QTest::addRow("unknown column") << 0 << 9 << QVariant();
}

void TestDataSources::getValue()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, expected);
    TObjectList<TUser> users;
    addUser(users, 301, QStringLiteral("Kowalski"), 1);
    addUser(users, 302, QStringLiteral("Nowak"));
    TDataSourceUsers source(&users);
    const QVariant value = source.GetValue(row, column);
    // Validity is compared first and then the exact meta type, so an id returned as the string
    // "301" would fail even though it converts to 301.
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }
}

void TestDataSources::setValue_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("itemModified");
    QTest::addColumn<bool>("sourceModified");
    const auto col = [](TDataSourceUsers::ColumnId c) { return int(c); };
    QTest::addRow("id") << col(TDataSourceUsers::colId) << QVariant(305) << "Id" << QVariant(305) << true << true;
    // A null value becomes the type's default: 0 for ids, false for flags.
    QTest::addRow("id Null gives 0") << col(TDataSourceUsers::colId) << QVariant() << "Id" << QVariant(0) << true << true;
    QTest::addRow("surname") << col(TDataSourceUsers::colSurname) << QVariant(QStringLiteral("Wiśniewski"))
                             << "Surname" << QVariant(QStringLiteral("Wiśniewski")) << true << true;
    // The surname is stored trimmed, so a value with a blank on each side equals the old one: the
    // item stays unmodified while the source is still marked.
    QTest::addRow("surname with blanks only differs") << col(TDataSourceUsers::colSurname)
                                                      << QVariant(QStringLiteral(" Kowalski ")) << "Surname"
                                                      << QVariant(QStringLiteral("Kowalski")) << false << true;
    QTest::addRow("enabled Null gives false") << col(TDataSourceUsers::colIsEnabled) << QVariant() << "IsEnabled"
                                              << QVariant(false) << true << true;
    QTest::addRow("deleted through the setter") << col(TDataSourceUsers::colIsDeleted) << QVariant(true)
                                                << "IsDeleted" << QVariant(true) << true << true;
    QTest::addRow("modified column sets the flag directly")
        << col(TDataSourceUsers::colIsModified) << QVariant(true) << "IsModified" << QVariant(true) << true << true;
    // The row starts unmodified, so a null written to the modified column leaves the item flag
    // false, yet the source still counts the write.
    QTest::addRow("modified Null gives false") << col(TDataSourceUsers::colIsModified) << QVariant() << "IsModified"
                                               << QVariant(false) << false << true;
    // A column without a setter keeps author 1 and marks nothing, just like a column number past
    // the last one.
    QTest::addRow("author has no setter") << col(TDataSourceUsers::colIdAuthor) << QVariant(5) << "IdAuthor"
                                          << QVariant(1) << false << false;
    QTest::addRow("unknown column") << 12 << QVariant(5) << "IdAuthor" << QVariant(1) << false << false;
}

void TestDataSources::setValue()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    QFETCH(bool, itemModified);
    QFETCH(bool, sourceModified);
    TObjectList<TUser> users;
    TUser *user = addUser(users, 301, QStringLiteral("Kowalski"), 1);
    TDataSourceUsers source(&users);
    // The tester watches the signals SetValue emits and fails the test if the model becomes
    // inconsistent.
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    source.SetValue(0, column, value);
    QCOMPARE(user->property(property.toLatin1().constData()), expected);
    QCOMPARE(user->IsModified(), itemModified);
    QCOMPARE(source.IsModified(), sourceModified);
}

void TestDataSources::sameValueMarksSourceNotItem()
{
    TObjectList<TDictionary> dictionaries;
    addDictionary(dictionaries, 301, QStringLiteral("Colours"), 0);
    TDataSourceDictionaries source(&dictionaries);
    QSignalSpy changed(&source, &QAbstractItemModel::dataChanged);
    source.SetValue(0, TDataSourceDictionaries::colName, QStringLiteral("Colours"));
    QVERIFY(source.IsModified());
    QVERIFY(!dictionaries.At(0)->IsModified());
    // Exactly one dataChanged is emitted even though the value did not change.
    QCOMPARE(changed.count(), 1);
}

void TestDataSources::setValueOutsideListIgnored()
{
    TObjectList<TDictionary> dictionaries;
    addDictionary(dictionaries, 301, QStringLiteral("Colours"), 0);
    TDataSourceDictionaries source(&dictionaries);
    source.SetValue(1, TDataSourceDictionaries::colName, QStringLiteral("X"));
    source.SetValue(-1, TDataSourceDictionaries::colName, QStringLiteral("X"));
    QVERIFY(!source.IsModified());
    QCOMPARE(dictionaries.At(0)->Name(), QStringLiteral("Colours"));
    // setData on the author column returns false, because the column cannot be written.
    QVERIFY(!source.setData(source.index(0, TDataSourceDictionaries::colIdAuthor), 3));
}

// Ids 1 to 300 are built-in rows and cannot be deleted; 0 (not yet stored) and 301 and above can.
// Rows outside the list are ignored.
void TestDataSources::deleteRecord_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    QTest::addRow("new row") << 0 << 0 << true;
    QTest::addRow("first built-in id") << 1 << 0 << false;
    QTest::addRow("last built-in id") << 300 << 0 << false;
    QTest::addRow("first user id") << 301 << 0 << true;
    QTest::addRow("row past the end") << 301 << 1 << false;
    QTest::addRow("negative row") << 301 << -1 << false;
}

void TestDataSources::deleteRecord()
{
    QFETCH(int, id);
    QFETCH(int, row);
    QFETCH(bool, deleted);
    TObjectList<TUser> users;
    TUser *user = addUser(users, id, QStringLiteral("Kowalski"));
    TDataSourceUsers source(&users);
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    source.DeleteRecord(row);
    QCOMPARE(user->IsDeleted(), deleted);
    QCOMPARE(source.IsModified(), deleted);
    // Deleting only flags the row: the count stays 1, and the row state role reports RowDeleted.
    QCOMPARE(source.RecordCount(), 1);
    QCOMPARE(source.data(source.index(0, 0), TDataSourceBase::RowStateRole).toInt(),
             deleted ? int(TDataSourceBase::RowDeleted) : int(TDataSourceBase::RowNormal));
}

void TestDataSources::deleteMarksChildren()
{
    TObjectList<TDictionary> dictionaries;
    TDictionary *d = addDictionary(dictionaries, 301, QStringLiteral("Colours"), 3);
    TDataSourceDictionaries dictSource(&dictionaries);
    dictSource.DeleteRecord(0);
    QVERIFY(d->IsDeleted());
    for (TDictionaryItem *item : d->Items())
        QVERIFY(item->IsDeleted());

    TObjectList<TAccessGroup> groups;
    TAccessGroup *g = addGroup(groups, 302, QStringLiteral("Drivers"), 2);
    TDataSourceAccessGroups groupSource(&groups);
    groupSource.DeleteRecord(0);
    QVERIFY(g->IsDeleted());
    for (TUserAccessGroup *member : g->UsersGroups())
        QVERIFY(member->IsDeleted());
    // Deleting a group flags its members but not its access levels.
    for (TAccessType *type : g->AccessTypes())
        QVERIFY(!type->IsDeleted());

    // A built-in group keeps its members.
    TAccessGroup *builtIn = addGroup(groups, 2, QStringLiteral("Operators"), 1);
    // Cleared so the check below shows that refusing to delete built-in group 2 marks nothing.
    groupSource.SetIsModified(false);
    groupSource.DeleteRecord(1);
    QVERIFY(!builtIn->IsDeleted());
    QVERIFY(!builtIn->UsersGroups().At(0)->IsDeleted());
    QVERIFY(!groupSource.IsModified());
}

void TestDataSources::appendUser()
{
    TObjectList<TUser> users;
    addUser(users, 301, QStringLiteral("Kowalski"));
    TDataSourceUsers source(&users);
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
    // AppendRecord returns the new row's index, 1 after one existing user, and rowsInserted fires
    // once.
    QCOMPARE(source.AppendRecord(), 1);
    QCOMPARE(users.Count(), 2);
    QCOMPARE(source.rowCount(), 2);
    QCOMPARE(inserted.count(), 1);
    QVERIFY(source.IsModified());
    TUser *added = users.At(1);
    // A new user has id 0, starts enabled and is marked modified.
    QCOMPARE(added->Id(), 0);
    QVERIFY(added->IsEnabled());
    QVERIFY(added->IsModified());

    TObjectList<TDictionary> dictionaries;
    TDataSourceDictionaries dictSource(&dictionaries);
    // On an empty list the first appended row is 0; a new dictionary is active with no items, and
    // a new group has no members and no levels.
    QCOMPARE(dictSource.AppendRecord(), 0);
    QVERIFY(dictionaries.At(0)->IsActive());
    QCOMPARE(dictionaries.At(0)->Items().Count(), 0);

    TObjectList<TAccessGroup> groups;
    TDataSourceAccessGroups groupSource(&groups);
    QCOMPARE(groupSource.AppendRecord(), 0);
    QCOMPARE(groups.At(0)->UsersGroups().Count(), 0);
    QCOMPARE(groups.At(0)->AccessTypes().Count(), 0);
}

void TestDataSources::sourcesWithoutAppendOrDelete()
{
    TObjectList<TCardUser> cards;
    TCardUser *card = cards.AddNew();
    card->SetID(301);
    card->SetIsModified(false);
    TDataSourceCardUsers cardSource(&cards);
    // -1 means this source does not append, and its delete is refused as well, yet values can
    // still be set on card users.
    QCOMPARE(cardSource.AppendRecord(), -1);
    cardSource.DeleteRecord(0);
    QCOMPARE(cards.Count(), 1);
    QVERIFY(!card->IsDeleted());
    QVERIFY(!cardSource.IsModified());
    cardSource.SetValue(0, TDataSourceCardUsers::colCardNbr, QStringLiteral("A17"));
    QCOMPARE(card->CardNbr(), QStringLiteral("A17"));

    TObjectList<TUserSimple> simple;
    TUserSimple *s = simple.AddNew();
    s->SetID(301);
    s->SetName(QStringLiteral("Nowak Anna"));
    TDataSourceSimpleUsers simpleSource(&simple);
    QCOMPARE(simpleSource.AppendRecord(), -1);
    // Simple users are read-only: SetValue is ignored and column 1 does not report itself
    // editable.
    simpleSource.SetValue(0, TDataSourceSimpleUsers::colName, QStringLiteral("X"));
    QCOMPARE(s->Name(), QStringLiteral("Nowak Anna"));
    QVERIFY(!simpleSource.IsModified());
    QVERIFY(!(simpleSource.flags(simpleSource.index(0, 1)) & Qt::ItemIsEditable));
}

void TestDataSources::passwordColumnIsWriteOnly()
{
    TObjectList<TUser> users;
    addUser(users, 301, QStringLiteral("Kowalski"));
    TDataSourceUsers source(&users);
    const QModelIndex stored = source.index(0, TDataSourceUsers::colPassword);
    // A stored user shows the fixed PasswordMask for display and an empty edit value, so an editor
    // never starts with the stored password.
    QCOMPARE(source.data(stored, Qt::DisplayRole).toString(), TDataSourceUsers::PasswordMask);
    QCOMPARE(source.data(stored, Qt::EditRole).toString(), QString());

    QCOMPARE(source.AppendRecord(), 1);
    const QModelIndex fresh = source.index(1, TDataSourceUsers::colPassword);
    // A new row with no password shows nothing, not the mask.
    QCOMPARE(source.data(fresh, Qt::DisplayRole).toString(), QString());
    QVERIFY(source.setData(fresh, QStringLiteral("a much longer secret")));
    QCOMPARE(users.At(1)->Password(), QStringLiteral("a much longer secret"));
    // The mask never tells the length.
    QCOMPARE(source.data(fresh, Qt::DisplayRole).toString(), TDataSourceUsers::PasswordMask);
    QCOMPARE(source.data(fresh, Qt::EditRole).toString(), QString());
}

void TestDataSources::detailWithoutProviderHasNoRows()
{
    TObjectList<TDictionary> dictionaries;
    addDictionary(dictionaries, 301, QStringLiteral("Colours"), 3);
    TDataSourceDictionaries master(&dictionaries);
    TDataSourceDictionaryItems items(&master);
    // Without SetMasterRowProvider the detail has no master row (-1), no rows and no values, and
    // it refuses appends.
    QCOMPARE(items.MasterRowIndex(), -1);
    QCOMPARE(items.FocusedMasterRow(), -1);
    QCOMPARE(items.RecordCount(), 0);
    QVERIFY(!items.GetValue(0, TDataSourceDictionaryItems::colName).isValid());
    QCOMPARE(items.AppendRecord(), -1);
    QCOMPARE(dictionaries.At(0)->Items().Count(), 3);
    QVERIFY(!items.IsModified());
}

void TestDataSources::detailFollowsFocusedMasterRow()
{
    TObjectList<TDictionary> dictionaries;
    addDictionary(dictionaries, 301, QStringLiteral("Colours"), 3);
    addDictionary(dictionaries, 302, QStringLiteral("Shapes"), 1);
    TDataSourceDictionaries master(&dictionaries);
    TDataSourceDictionaryItems items(&master);
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int focused = 1;
    // The provider returns the variable by reference, so the test moves the focus just by changing
    // focused.
    items.SetMasterRowProvider([&focused] { return focused; });
    QCOMPARE(items.MasterRowIndex(), 1);
    QCOMPARE(items.RecordCount(), 1);
    QCOMPARE(items.GetValue(0, TDataSourceDictionaryItems::colName).toString(), QStringLiteral("Shapes item 1"));

    focused = 0;
    // DataChanged asks the provider again: row 0 has three items, while row 5 is past the two
    // dictionaries and gives none.
    items.DataChanged();
    QCOMPARE(items.RecordCount(), 3);
    focused = 5;
    items.DataChanged();
    QCOMPARE(items.RecordCount(), 0);

    // Deleting the shown dictionary repaints its items.
    focused = 0;
    items.DataChanged();
    QSignalSpy repaint(&items, &QAbstractItemModel::dataChanged);
    master.DeleteRecord(0);
    // The master delete emits one dataChanged on the detail, and item row 2 now reports RowDeleted
    // because deleting a dictionary flags its items.
    QCOMPARE(repaint.count(), 1);
    QCOMPARE(items.data(items.index(2, 0), TDataSourceBase::RowStateRole).toInt(), int(TDataSourceBase::RowDeleted));
}

void TestDataSources::detailAppend_data()
{
    QTest::addColumn<int>("dictionaryId");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("answer");
    // Dictionaries 301 and 5 accept a new item at row 2 after two items; dictionary 4 answers -2;
    // no focused row or a row past the end answers -1.
    QTest::addRow("user dictionary") << 301 << 0 << 2;
    QTest::addRow("units") << 5 << 0 << 2;
    QTest::addRow("attribute data types") << 4 << 0 << -2;
    QTest::addRow("no focused row") << 301 << -1 << -1;
    QTest::addRow("focused row past the end") << 301 << 3 << -1;
}

void TestDataSources::detailAppend()
{
    QFETCH(int, dictionaryId);
    QFETCH(int, focused);
    QFETCH(int, answer);
    TObjectList<TDictionary> dictionaries;
    TDictionary *d = addDictionary(dictionaries, dictionaryId, QStringLiteral("D"), 2);
    TDataSourceDictionaries master(&dictionaries);
    TDataSourceDictionaryItems items(&master);
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    items.SetMasterRowProvider([focused] { return focused; });
    QCOMPARE(items.AppendRecord(), answer);
    QCOMPARE(items.IsModified(), answer >= 0);
    QCOMPARE(d->Items().Count(), answer >= 0 ? 3 : 2);
    if (answer >= 0) {
        // On success the item gets the dictionary's id, is active, has id 0, and the detail shows
        // three rows.
        TDictionaryItem *added = d->Items().At(answer);
        QCOMPARE(added->IdDictionary(), dictionaryId);
        QVERIFY(added->IsActive());
        QCOMPARE(added->Id(), 0);
        QCOMPARE(items.rowCount(), 3);
    }
}

void TestDataSources::detailAppendToUnshownMasterRowFollowsIt()
{
    TObjectList<TDictionary> dictionaries;
    addDictionary(dictionaries, 301, QStringLiteral("Colours"), 3);
    addDictionary(dictionaries, 302, QStringLiteral("Shapes"), 1);
    TDataSourceDictionaries master(&dictionaries);
    TDataSourceDictionaryItems items(&master);
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int focused = 0;
    items.SetMasterRowProvider([&focused] { return focused; });
    focused = 1;  // the view moved without telling the source
    // AppendRecord asks the provider itself, so the item goes to dictionary 302 at row 1 and the
    // detail switches to it; the first dictionary keeps its three items.
    QCOMPARE(items.AppendRecord(), 1);
    QCOMPARE(items.MasterRowIndex(), 1);
    QCOMPARE(items.RecordCount(), 2);
    QCOMPARE(dictionaries.At(0)->Items().Count(), 3);
}

void TestDataSources::membersOnlyThroughAppendMember()
{
    TObjectList<TAccessGroup> groups;
    TAccessGroup *g = addGroup(groups, 305, QStringLiteral("Drivers"), 1);
    TDataSourceAccessGroups master(&groups);
    TDataSourceUsersGroups members(&master);
    QAbstractItemModelTester tester(&members, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Without a provider there is no group, so AppendMember answers -1; AppendRecord stays -1 even
    // with a provider, because members are added only with a user id and name.
    QCOMPARE(members.AppendMember(401, QStringLiteral("Nowak Anna")), -1);
    members.SetMasterRowProvider([] { return 0; });
    QCOMPARE(members.AppendRecord(), -1);
    QCOMPARE(g->UsersGroups().Count(), 1);
    QCOMPARE(members.AppendMember(401, QStringLiteral("Nowak Anna")), 1);
    TUserAccessGroup *m = g->UsersGroups().At(1);
    QCOMPARE(m->IdGroup(), 305);
    QCOMPARE(m->IdUser(), 401);
    QCOMPARE(m->Name(), QStringLiteral("Nowak Anna"));
    QCOMPARE(m->Id(), 0);
    // Member changes mark the member source but not the group source.
    QVERIFY(members.IsModified());
    QVERIFY(!master.IsModified());
}

void TestDataSources::accessTypesFollowFocusedGroup()
{
    TObjectList<TAccessGroup> groups;
    addGroup(groups, 1, QStringLiteral("Administrators"), 0);
    TAccessGroup *drivers = addGroup(groups, 305, QStringLiteral("Drivers"), 0);
    TDataSourceAccessGroups master(&groups);
    TDataSourceAccessTypes types(&master);
    QAbstractItemModelTester tester(&types, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // No rows before the provider is set; once it is set, group 305 shows its three levels.
    QCOMPARE(types.RecordCount(), 0);
    int focused = 1;
    types.SetMasterRowProvider([&focused] { return focused; });
    QCOMPARE(types.RecordCount(), 3);
    // Levels can be neither appended nor deleted, only edited.
    QCOMPARE(types.AppendRecord(), -1);
    types.DeleteRecord(0);
    QVERIFY(!drivers->AccessTypes().At(0)->IsDeleted());
    QVERIFY(!types.IsModified());

    types.SetValue(1, TDataSourceAccessTypes::colIdStatus, 10);
    QCOMPARE(drivers->AccessTypes().At(1)->IdStatus(), 10);
    QVERIFY(drivers->AccessTypes().At(1)->IsModified());
    types.SetValue(2, TDataSourceAccessTypes::colIdStatus, QVariant());
    // A null status becomes 0.
    QCOMPARE(drivers->AccessTypes().At(2)->IdStatus(), 0);
    QVERIFY(types.IsModified());
    QVERIFY(!master.IsModified());
}

void TestDataSources::masterResetEmptiesDetail()
{
    TObjectList<TDictionary> dictionaries;
    addDictionary(dictionaries, 301, QStringLiteral("Colours"), 3);
    TDataSourceDictionaries master(&dictionaries);
    TDataSourceDictionaryItems items(&master);
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    items.SetMasterRowProvider([] { return 0; });
    QCOMPARE(items.RecordCount(), 3);
    {
        // The scope wraps the list change in one model reset of the master.
        TDataSourceBase::ResetScope reset(&master);
        dictionaries.Clear();
        addDictionary(dictionaries, 302, QStringLiteral("Other"), 1);
    }
    // The view has not chosen a row of the new list yet.
    QCOMPARE(items.MasterRowIndex(), -1);
    // The detail drops its master row even though the provider still returns 0.
    QCOMPARE(items.RecordCount(), 0);
}

void TestDataSources::modelTesterOverEveryOperation()
{
    TObjectList<TUser> users;
    addUser(users, 301, QStringLiteral("Kowalski"));
    TObjectList<TCardUser> cards;
    cards.AddNew()->SetID(301);
    TObjectList<TDictionary> dictionaries;
    addDictionary(dictionaries, 301, QStringLiteral("Colours"), 2);
    TObjectList<TAccessGroup> groups;
    addGroup(groups, 1, QStringLiteral("Administrators"), 1);
    TObjectList<TUserSimple> simple;
    simple.AddNew()->SetID(301);

    TDataSourceUsers usersSource(&users);
    TDataSourceCardUsers cardSource(&cards);
    TDataSourceDictionaries dictSource(&dictionaries);
    TDataSourceDictionaryItems itemSource(&dictSource);
    TDataSourceAccessGroups groupSource(&groups);
    TDataSourceUsersGroups memberSource(&groupSource);
    TDataSourceAccessTypes typeSource(&groupSource);
    TDataSourceSimpleUsers simpleSource(&simple);
    const QList<TDataSourceBase *> all{&usersSource, &cardSource, &dictSource, &itemSource,
                                       &groupSource, &memberSource, &typeSource, &simpleSource};
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (TDataSourceBase *s : all)
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            s, QAbstractItemModelTester::FailureReportingMode::QtTest));

    // Detail sources have no rows to exercise until a provider names a master row.
    itemSource.SetMasterRowProvider([] { return 0; });
    memberSource.SetMasterRowProvider([] { return 0; });
    typeSource.SetMasterRowProvider([] { return 0; });
    for (TDataSourceBase *s : all) {
        const int appended = s->AppendRecord();
        const int rows = s->RecordCount();
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < s->ColumnCount(); ++c) {
                const QModelIndex idx = s->index(row, c);
                // Checkable cells get Checked through CheckStateRole, and editable cells get their
                // own edit value back, so every writable cell goes through setData.
                if (s->flags(idx) & Qt::ItemIsUserCheckable)
                    s->setData(idx, Qt::Checked, Qt::CheckStateRole);
                else if (s->flags(idx) & Qt::ItemIsEditable)
                    s->setData(idx, s->data(idx, Qt::EditRole), Qt::EditRole);
            }
        // Deletes the appended row, or row 0 when the source refuses appends.
        s->DeleteRecord(appended >= 0 ? appended : 0);
        s->DataChanged();
        // Stops at the first source whose tester reported a failure.
        QVERIFY(!QTest::currentTestFailed());
    }
    {
        TDataSourceBase::ResetScope reset(&groupSource);
        groups.Clear();
    }
    // Emptying the groups under a reset leaves both of the group's detail sources empty.
    QCOMPARE(memberSource.RecordCount(), 0);
    QCOMPARE(typeSource.RecordCount(), 0);
}

void TestDataSources::resetScopeIsOneReset()
{
    TObjectList<TUser> users;
    TDataSourceUsers source(&users);
    QSignalSpy resets(&source, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&source, &QAbstractItemModel::rowsInserted);
    {
        TDataSourceBase::ResetScope outer(&source);
        // Nested scopes on one source give a single modelReset in total, and the append inside
        // them emits no rowsInserted.
        TDataSourceBase::ResetScope inner(&source);
        addUser(users, 301, QStringLiteral("A"));
        source.AppendRecord();
        source.DataChanged();
    }
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    // The row count includes both the user added directly and the appended row.
    QCOMPARE(source.rowCount(), 2);
}

TARVALO_TEST_MAIN(TestDataSources)
#include "tst_datasources.moc"
