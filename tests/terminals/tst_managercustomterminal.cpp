/*
 * Runs the custom terminal manager against an embedded database. prepare builds a fresh case,
 * optionally running extra SQL that replaces a stored procedure, and inserts kMasterData.
 * saveTerminal stores a terminal whose lists come from LoadGroups. Tests then drive Save,
 * LoadTerminal, LoadGroups, PrepareSendData, CheckAction, FindItemByNumber, the card calls and the
 * port saves, and they check result records as well as row counts. Tests that need only message
 * texts skip the database and use EnglishTexts, so the expected strings are English. cleanup
 * releases the manager singleton before dropping the database.
 */
#include "core/cDataSourceUsers.h"
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "platform/language.h"
#include "support/databasecase.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cItemLCD.h"
#include "terminals/cManagerCustomTerminal.h"
#include "weighing/cItemWeighting.h"

#include <QTest>

namespace {
// Two scales, a weighing type whose form has a product (element) list, a remark (no list)
// and a direction (dictionary) list, and two card holders.
const QStringList kMasterData{
    "insert into SCALE (ID, NAME) values (401, 'Waga 1')",
    "insert into SCALE (ID, NAME) values (402, 'Waga 2')",
    "insert into DICTIONARY (ID, NAME) values (410, 'Kierunki')",
    "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME) values (411, 410, 'Północ')",
    "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE) values (412, 410, 'Południe', 0)",
    "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND) values (420, 'Kierunek', 16, 410)",
    "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND) values (421, 'Towar', 21, 2)",
    "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE) values (422, 'Uwagi', 17)",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (430, 'Piasek', 2)",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (431, 'Żwir płukany frakcja 8-16 mm', 2)",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE, IS_ACTIVE) values (432, 'Glina', 2, 0)",
    "insert into WEIGHTING_TYPE (ID, NAME) values (440, 'Przyjęcie')",
    "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST) values (441, 440, 421, 1)",
    "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST) values (442, 440, 422, 2)",
    "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST) values (443, 440, 420, 3)",
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME) values (450, 'jkowal', 'Jan', 'Kowalski', 'Kowalski Jan')",
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, IS_ENABLED) values (451, 'anowak', 'Anna', 'Nowak', 0)",
};

// A list save whose procedure answers a status the client does not know for items
// named "odd...".
const char *const kOddItemStatus = R"SQL(
set term ^ ;
create or alter procedure TERM_ITEMS_INSERT_UPDATE (
  ID integer, ITEM_NAME varchar(14), IS_ACTIVE smallint, NUMBER integer, ID_TERMINAL_GROUP integer,
  ID_ITEM integer, ID_USER integer, IS_DELETED smallint)
returns (STATUS integer, NEW_ID integer)
as
begin
  if (ITEM_NAME starting with 'odd') then
  begin
    STATUS = 5;
    exit;
  end
  NEW_ID = next value for GEN_TERM_ITEM;
  /* The test's elements have ids from 430 on, its dictionary items below. */
  insert into TERM_ITEM (ID, ID_TERMINAL_GROUP, ID_DICT_ITEM, ID_ELEMENT, ITEM_NAME, IS_ACTIVE, NUMBER, CREATION_DATE,
                         ID_AUTHOR)
    values (:NEW_ID, :ID_TERMINAL_GROUP, iif(:ID_ITEM < 430, :ID_ITEM, null), iif(:ID_ITEM >= 430, :ID_ITEM, null),
            :ITEM_NAME, :IS_ACTIVE, :NUMBER, current_timestamp, :ID_USER);
  STATUS = 1;
end^
set term ; ^
commit;
)SQL";

// TERMINAL_CHECK_ACTION answering fixed rows per card holder, so that every answer the
// client must decide on can be produced.
const char *const kCheckActionRows = R"SQL(
set term ^ ;
create or alter procedure TERMINAL_CHECK_ACTION (ID_WEIGHTING_TYPE integer, ID_USER integer)
returns (ID_WEIGHING integer, VALUE_NET double precision, VALUE_GROSS double precision, VALUE_TARE double precision)
as
begin
  if (ID_USER = 900) then exit;
  if (ID_USER = 901) then begin suspend; exit; end
  if (ID_USER = 902) then begin ID_WEIGHING = 77; VALUE_NET = 0; VALUE_GROSS = 0; VALUE_TARE = 8420.5; suspend; exit; end
  if (ID_USER = 903) then begin ID_WEIGHING = 78; VALUE_GROSS = 0; VALUE_TARE = 7000; suspend; exit; end
  if (ID_USER = 904) then begin ID_WEIGHING = 79; VALUE_NET = 12000; VALUE_GROSS = 20000; VALUE_TARE = 8000; suspend; exit; end
  if (ID_USER = 905) then begin ID_WEIGHING = 80; VALUE_NET = 0; VALUE_GROSS = 15000; VALUE_TARE = 0; suspend; exit; end
  if (ID_USER = 906) then begin ID_WEIGHING = 81; VALUE_NET = 0; VALUE_GROSS = 0; VALUE_TARE = 1; suspend;
                                ID_WEIGHING = 82; VALUE_NET = 5; suspend; exit; end
  if (ID_USER = 907) then ID_WEIGHING = 1 / 0;
end^
set term ; ^
commit;
)SQL";

// English message texts, without a database.
struct EnglishTexts
{
    // The language is switched before TFormResources is built, so the texts it loads are the
    // English ones.
    EnglishTexts()
    {
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
        texts = std::make_unique<TFormResources>();
    }
    std::unique_ptr<TFormResources> texts;
};

// A list in memory: items given as (term name, number, offered).
struct ItemRow
{
    QString name;
    int number;
    bool offered;
};
// One list for PrepareSendData cases: whether it is offered on the panel, and its items in order.
struct ListRow
{
    bool offered;
    QList<ItemRow> items;
};

// Returns the first list bound to this attribute type, or null. The tests use 421 for the product
// list and 420 for the direction list.
TTerminalGroup *groupOf(TCustomTerminal &terminal, int idAttributeType)
{
    for (TTerminalGroup *group : terminal.Groups())
        if (group->IdAttributeType() == idAttributeType)
            return group;
    return nullptr;
}

// A null list gives a null item, so groupOf(...) can be passed straight in.
TTerminalGroupItem *itemOf(TTerminalGroup *group, int idItem)
{
    if (!group)
        return nullptr;
    for (TTerminalGroupItem *item : group->Items())
        if (item->IdItem() == idItem)
            return item;
    return nullptr;
}
} // namespace

// Required so that QFETCH can carry QList<ListRow> through the test data.
Q_DECLARE_METATYPE(ListRow)

// Terminals against an embedded database: save and reload, the refusals of the save
// sequence, the panel's lookups, cards, and the preparation of the lists for upload.
class TestManagerCustomTerminal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAndReload();
    void loadByScaleFindsThatScalesTerminal();
    void duplicateNameWritesNothing();
    void scaleOfAnotherTerminal();
    void unknownListStatusFailsTheSave();
    void storedNumbersOutsideTheKeypad();
    void validate_data();
    void validate();
    void prepareSendData_data();
    void prepareSendData();
    void prepareSendDataMasks();
    void prepareSendDataFromStoredLists();
    void checkActionRule_data();
    void checkActionRule();
    void checkActionOnWeighings();
    void itemByNumber();
    void cards();
    void ports();

private:
    bool prepare(const QString &extraSql = QString());
    // A terminal on scale 401 with weighing type 440, its lists offered with numbers.
    int saveTerminal(const QString &name, int idScale);

    std::unique_ptr<DatabaseCase> m_case;
};

// Left empty: each test calls prepare itself, so it can pass its own SQL, and the tests that need
// no database skip it.
void TestManagerCustomTerminal::init() {}

void TestManagerCustomTerminal::cleanup()
{
    // The singleton goes before the database, so the next test's GetInstance starts afresh.
    TManagerCustomTerminal::ReleaseInstance();
    m_case.reset();
}

bool TestManagerCustomTerminal::prepare(const QString &extraSql)
{
    m_case = std::make_unique<DatabaseCase>(1, extraSql);
    if (!m_case->isValid()) {
        qWarning() << m_case->errorString();
        return false;
    }
    // The inserts run one at a time. The first one that fails is logged with its SQL, and prepare
    // reports false.
    for (const QString &sql : kMasterData) {
        QString error;
        if (!m_case->db().exec(sql, TDbParams(), &error)) {
            qWarning() << sql << error;
            return false;
        }
    }
    return true;
}

int TestManagerCustomTerminal::saveTerminal(const QString &name, int idScale)
{
    TCustomTerminal terminal;
    terminal.SetName(name);
    terminal.SetIdScale(idScale);
    terminal.SetIdWeighingType(440);
    // LoadGroups runs before Save, so the weighing type's lists and items are stored along with
    // the terminal.
    TManagerCustomTerminal::GetInstance()->LoadGroups(terminal);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    return result.Success ? terminal.Id() : -1;
}

void TestManagerCustomTerminal::saveAndReload()
{
    QVERIFY(prepare());
    TManagerCustomTerminal *manager = TManagerCustomTerminal::GetInstance();
    TCustomTerminal terminal;
    // The blanks around the name are trimmed on save, as the stored NAME and the reloaded name
    // show.
    terminal.SetName(QStringLiteral("  Terminal wjazd  "));
    terminal.SetIdScale(401);
    terminal.SetIdWeighingType(440);
    terminal.SetStartText(QStringLiteral("Witamy\nna wadze\nWaga 1\n"));
    terminal.SetBacklight(30);
    manager->LoadGroups(terminal);
    // The lists come in the weighing type's order; the remark is no list.
    QCOMPARE(terminal.Groups().Count(), 2);
    QCOMPARE(terminal.Groups().At(0)->Name(), QStringLiteral("Towar"));
    QCOMPARE(terminal.Groups().At(1)->Name(), QStringLiteral("Kierunek"));
    // Three elements, including the inactive Glina, and two dictionary items, including the
    // inactive Południe. Every row is listed, whatever its own active flag.
    QCOMPARE(terminal.Groups().At(0)->Items().Count(), 3);
    QCOMPARE(terminal.Groups().At(1)->Items().Count(), 2);
    QCOMPARE(terminal.Groups().At(0)->Id(), 0);
    TTerminalGroup *products = groupOf(terminal, 421);
    products->SetTermIsActive(true);
    TTerminalGroupItem *gravel = itemOf(products, 431);
    QVERIFY(gravel);
    // Items read fresh from the master data start with number 100.
    QCOMPARE(gravel->Number(), 100);
    gravel->SetDefaultTermName();
    // The element's 28-character name loses its accents and is cut to 14: "Żwir płukany frakcja
    // 8-16 mm" becomes "Zwir plukany f".
    QCOMPARE(gravel->TermName(), QStringLiteral("Zwir plukany f"));
    gravel->SetTermIsActive(true);
    gravel->SetNumber(423);
    TTerminalGroupItem *sand = itemOf(products, 430);
    sand->SetTermName(QStringLiteral("Piasek"));
    sand->SetTermIsActive(true);
    sand->SetNumber(101);

    TResultRec result;
    manager->Save(terminal, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QVERIFY(terminal.Id() > 300);
    // The configuration is a separate stored row with its own id, kept on the terminal after
    // saving.
    QVERIFY(terminal.IdConfig > 300);
    QVERIFY(!terminal.IsModified());
    QVERIFY(!terminal.ConfigModified);
    QVERIFY(products->Id() > 300);
    QVERIFY(groupOf(terminal, 420)->Id() > 300); // every list is stored, offered or not
    QVERIFY(gravel->Id() > 300);
    QVERIFY(!gravel->IsModified());
    TestDatabase &db = m_case->db();
    // The stored name is trimmed, and the author is user 1.
    QCOMPARE(db.scalar("select NAME || '/' || ID_AUTHOR from TERMINAL where ID = :ID", {{"ID", terminal.Id()}}).toString(),
             QStringLiteral("Terminal wjazd/1"));
    // Five item rows, three elements and two dictionary items, offered or not.
    QCOMPARE(db.scalar("select count(*) from TERM_ITEM").toInt(), 5);

    TCustomTerminal loaded;
    loaded.SetID(terminal.Id());
    manager->LoadTerminal(loaded, result);
    QVERIFY(result.Success);
    QCOMPARE(loaded.Name(), QStringLiteral("Terminal wjazd"));
    QCOMPARE(loaded.IdScale(), 401);
    QCOMPARE(loaded.IdWeighingType(), 440);
    QCOMPARE(loaded.Backlight(), 30);
    // The trailing newline leaves the fourth line empty: "Witamy", "na wadze", "Waga 1", "".
    QCOMPARE(loaded.StartLines(), (QStringList{"Witamy", "na wadze", "Waga 1", ""}));
    QCOMPARE(loaded.IdConfig, terminal.IdConfig);
    QVERIFY(!loaded.ConfigModified);
    manager->LoadGroups(loaded);
    TTerminalGroupItem *reloaded = itemOf(groupOf(loaded, 421), 431);
    QVERIFY(reloaded);
    QCOMPARE(reloaded->Number(), 423);
    QCOMPARE(reloaded->TermName(), QStringLiteral("Zwir plukany f"));
    QVERIFY(reloaded->TermIsActive());
    QVERIFY(groupOf(loaded, 421)->TermIsActive());
    QVERIFY(!groupOf(loaded, 420)->TermIsActive());

    // A second save changes the configuration in place.
    loaded.SetBacklight(0);
    manager->Save(loaded, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // The configuration row is updated rather than duplicated, and the items are not inserted
    // again.
    QCOMPARE(db.scalar("select count(*) from TERM_CONFIG").toInt(), 1);
    QCOMPARE(db.scalar("select BACKLIGHT from TERM_CONFIG").toInt(), 0);
    QCOMPARE(db.scalar("select count(*) from TERM_ITEM").toInt(), 5);
}

void TestManagerCustomTerminal::loadByScaleFindsThatScalesTerminal()
{
    QVERIFY(prepare());
    const int first = saveTerminal(QStringLiteral("Terminal A"), 401);
    const int second = saveTerminal(QStringLiteral("Terminal B"), 402);
    QVERIFY(first > 0 && second > first);
    TCustomTerminal terminal;
    // With no id set, LoadTerminal reads by scale instead.
    terminal.SetIdScale(402);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->LoadTerminal(terminal, result);
    QVERIFY(result.Success);
    QCOMPARE(terminal.Id(), second);
    QCOMPARE(terminal.Name(), QStringLiteral("Terminal B"));
    QCOMPARE(terminal.IdWeighingType(), 440);

    TCustomTerminal none;
    // Scale 2 has no terminal: the load fails and leaves the object at id 0 with no name.
    none.SetIdScale(2);
    TManagerCustomTerminal::GetInstance()->LoadTerminal(none, result);
    QVERIFY(!result.Success);
    QCOMPARE(none.Id(), 0);
    QVERIFY(none.Name().isEmpty());

    TCustomTerminal nothing;
    TManagerCustomTerminal::GetInstance()->LoadTerminal(nothing, result);
    QVERIFY(result.Success); // neither id nor scale: nothing to read
}

void TestManagerCustomTerminal::duplicateNameWritesNothing()
{
    QVERIFY(prepare());
    QVERIFY(saveTerminal(QStringLiteral("Terminal A"), 401) > 0);
    TCustomTerminal terminal;
    // A name that differs from the stored one only in letter case counts as a duplicate.
    terminal.SetName(QStringLiteral("terminal a"));
    terminal.SetIdScale(402);
    terminal.SetIdWeighingType(440);
    TManagerCustomTerminal::GetInstance()->LoadGroups(terminal);
    // Captures what the save logs, so the duplicate message can be found there too.
    ExceptionCapture log;
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    QVERIFY(!result.Success);
    QCOMPARE(result.Msg, QStringLiteral("Terminal named terminal a already exists!"));
    QCOMPARE(terminal.Id(), 0);
    // The counts are those of the first terminal alone (1 terminal, 1 configuration, 2 lists), so
    // the refused save wrote nothing.
    QCOMPARE(m_case->db().scalar("select count(*) from TERMINAL").toInt(), 1);
    QCOMPARE(m_case->db().scalar("select count(*) from TERM_CONFIG").toInt(), 1);
    QCOMPARE(m_case->db().scalar("select count(*) from TERM_GROUP").toInt(), 2);
    QVERIFY(log.contains(QStringLiteral("already exists")));
}

void TestManagerCustomTerminal::scaleOfAnotherTerminal()
{
    QVERIFY(prepare());
    QVERIFY(saveTerminal(QStringLiteral("Terminal A"), 401) > 0);
    TCustomTerminal terminal;
    terminal.SetName(QStringLiteral("Terminal B"));
    // Scale 401 already has a terminal. This terminal has no lists, and it is refused with
    // strtxtServiceTerminal002 and code 0.
    terminal.SetIdScale(401);
    terminal.SetIdWeighingType(440);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    QVERIFY(!result.Success);
    QCOMPARE(result.Msg, strtxtServiceTerminal002);
    QCOMPARE(result.Code, 0);
    QCOMPARE(terminal.Id(), 0);
    QCOMPARE(m_case->db().scalar("select count(*) from TERMINAL").toInt(), 1);
    // Another scale: the same terminal saves.
    terminal.SetIdScale(402);
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // The same object, moved to scale 402, saves. Its configuration row carries the new scale.
    QCOMPARE(m_case->db().scalar("select count(*) from TERM_CONFIG where ID_SCALE = 402").toInt(), 1);
}

void TestManagerCustomTerminal::unknownListStatusFailsTheSave()
{
    QVERIFY(prepare(QString::fromLatin1(kOddItemStatus)));
    TCustomTerminal terminal;
    terminal.SetName(QStringLiteral("Terminal C"));
    terminal.SetIdScale(401);
    terminal.SetIdWeighingType(440);
    TManagerCustomTerminal::GetInstance()->LoadGroups(terminal);
    TTerminalGroupItem *sand = itemOf(groupOf(terminal, 421), 430);
    // The replaced procedure answers status 5 for names starting with "odd", a status the client
    // does not handle.
    sand->SetTermName(QStringLiteral("odd name"));
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    QVERIFY(!result.Success);
    // The failure message names both the procedure and the status it returned.
    QVERIFY2(result.Msg.contains(QLatin1String("TERM_ITEMS_INSERT_UPDATE")) && result.Msg.contains(QLatin1String("5")),
             qPrintable(result.Msg));
    // No terminal or list row remains, so the whole save is undone, not only the items.
    QCOMPARE(m_case->db().scalar("select count(*) from TERMINAL").toInt(), 0);
    QCOMPARE(m_case->db().scalar("select count(*) from TERM_GROUP").toInt(), 0);
    QCOMPARE(terminal.Id(), 0);
    // Corrected, the same terminal saves whole.
    sand->SetTermName(QStringLiteral("Piasek"));
    // Once renamed, the same object saves completely, with all five items.
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QCOMPARE(m_case->db().scalar("select count(*) from TERM_ITEM").toInt(), 5);
}

void TestManagerCustomTerminal::storedNumbersOutsideTheKeypad()
{
    QVERIFY(prepare());
    const int id = saveTerminal(QStringLiteral("Terminal A"), 401);
    QVERIFY(id > 0);
    // The stored numbers are set directly, outside what the panel takes. Elements get 1000 and 57,
    // and the dictionary item gets 999.
    QVERIFY(m_case->db().exec("update TERM_ITEM set NUMBER = 1000 where ID_ELEMENT = 430"));
    QVERIFY(m_case->db().exec("update TERM_ITEM set NUMBER = 57 where ID_ELEMENT = 431"));
    QVERIFY(m_case->db().exec("update TERM_ITEM set NUMBER = 999 where ID_DICT_ITEM = 411"));
    TCustomTerminal terminal;
    terminal.SetID(id);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->LoadTerminal(terminal, result);
    TManagerCustomTerminal::GetInstance()->LoadGroups(terminal);
    // Both out-of-range element numbers come back as 100. The dictionary item's 999 is kept, so
    // 999 is still in range.
    QCOMPARE(itemOf(groupOf(terminal, 421), 430)->Number(), 100);
    QCOMPARE(itemOf(groupOf(terminal, 421), 431)->Number(), 100);
    QCOMPARE(itemOf(groupOf(terminal, 420), 411)->Number(), 999);
}

void TestManagerCustomTerminal::validate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("name") << "Terminal" << true;
    QTest::newRow("empty") << "" << false;
    // A name of blanks only is as invalid as an empty one.
    QTest::newRow("blanks only") << "   " << false;
}

void TestManagerCustomTerminal::validate()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    EnglishTexts texts;
    TCustomTerminal terminal;
    terminal.SetName(name);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->Validate(terminal, result);
    QCOMPARE(result.Success, valid);
    QCOMPARE(result.Msg, valid ? QString() : QStringLiteral("There is no name for terminal!"));
}

void TestManagerCustomTerminal::prepareSendData_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QList<ListRow>>("lists");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Four offered items are numbered 101, 102 and 201, plus one item with no name that is not
    // offered. The second list is not offered, so its 101 clashes with nothing.
    const QList<ListRow> good{{true, {{"Piasek", 101, true}, {"Zwir", 102, true}, {"", 0, false}}},
                               {false, {{"Nie", 101, true}}},
                               {true, {{"Polnoc", 201, true}}}};
    // On success, code is the count of offered items sent: Piasek, Zwir and Polnoc give 3.
    QTest::newRow("three lists, one inactive") << "/dev/ttyUSB0" << good << true << 3 << QString();
    // A port of blanks only is refused before the lists are checked, with code 0.
    QTest::newRow("no port") << "  " << good << false << 0 << "There is no COM port assigned to the terminal!";
    // An offered list with no offered item is still a success, with 0 items.
    QTest::newRow("nothing offered") << "/dev/ttyUSB0" << QList<ListRow>{{true, {{"A", 100, false}}}} << true << 0
                                     << QString();
    // Ten lists are built, with an unoffered one inserted at index 3. Only the nine offered lists
    // count, and nine is too many; code is 9.
    QList<ListRow> nine;
    for (int i = 0; i < 9; ++i)
        nine.append(ListRow{true, {}});
    nine.insert(3, ListRow{false, {}});
    QTest::newRow("nine lists") << "COM1" << nine << false << 9 << "Number of lists has been exceeded!";
    // Numbers must be unique across lists. On failure, code is the item's index within its list: C
    // is item 1 of the second list.
    QTest::newRow("number repeated in another list")
        << "COM1" << QList<ListRow>{{true, {{"A", 150, true}}}, {true, {{"B", 151, true}, {"C", 150, true}}}} << false
        << 1 << "Numbers of items cannot be repeated!";
    QTest::newRow("blank name") << "COM1" << QList<ListRow>{{true, {{"A", 150, true}, {"   ", 151, true}}}} << false
                                << 1 << "Names of elements in the terminal cannot be empty!";
    // An item that is not offered may have a blank name. Only one item is sent, so code is 1.
    QTest::newRow("blank name, not offered") << "COM1" << QList<ListRow>{{true, {{"A", 150, true}, {"", 151, false}}}}
                                             << true << 1 << QString();
    // Numbers must lie from 100 to 999: 1000 fails at index 0, and 99 fails at index 1.
    QTest::newRow("number 1000") << "COM1" << QList<ListRow>{{true, {{"A", 1000, true}}}} << false << 0
                                 << "The number of elements exceeded the permissible value!";
    QTest::newRow("number 99") << "COM1" << QList<ListRow>{{true, {{"A", 150, true}, {"B", 99, true}}}} << false << 1
                               << "The number of elements exceeded the permissible value!";
    QList<ItemRow> many;
    for (int i = 0; i < 256; ++i)
        many.append(ItemRow{QStringLiteral("T%1").arg(i), 100 + i, true});
    // Items 100 to 355 make 256 offered items. The limit is 255, and code 255 is the index of the
    // item that exceeds it.
    QTest::newRow("256 items") << "COM1" << QList<ListRow>{{true, many}} << false << 255
                               << "Exceeded max. number of elements! (up to 255)";
    many.removeLast();
    QTest::newRow("255 items") << "COM1" << QList<ListRow>{{true, many}} << true << 255 << QString();
    // The count check comes before the blank-name check. The blank item at index 0 of the second
    // list fails on the count, with code 0.
    QTest::newRow("max count before a blank name")
        << "COM1" << QList<ListRow>{{true, many}, {true, {{"", 999, true}}}} << false << 0
        << "Exceeded max. number of elements! (up to 255)";
}

void TestManagerCustomTerminal::prepareSendData()
{
    QFETCH(QString, port);
    QFETCH(QList<ListRow>, lists);
    QFETCH(bool, success);
    QFETCH(int, code);
    QFETCH(QString, message);
    EnglishTexts texts;
    TCustomTerminal terminal;
    terminal.SetPortComTerminal(port);
    for (const ListRow &list : lists) {
        TTerminalGroup *group = terminal.Groups().AddNew();
        group->SetTermIsActive(list.offered);
        for (const ItemRow &i : list.items) {
            TTerminalGroupItem *item = group->Items().AddNew();
            item->SetTermName(i.name);
            item->SetNumber(i.number);
            item->SetTermIsActive(i.offered);
        }
    }
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->PrepareSendData(terminal, result);
    QCOMPARE(result.Success, success);
    QCOMPARE(result.Code, code);
    QCOMPARE(result.Msg, message);
    // A refused preparation leaves no send lists behind.
    if (!success)
        QCOMPARE(terminal.SendGroups().Count(), 0);
}

void TestManagerCustomTerminal::prepareSendDataMasks()
{
    EnglishTexts texts;
    TCustomTerminal terminal;
    terminal.SetPortComTerminal(QStringLiteral("/dev/ttyUSB0"));
    // Of five lists, those at 0, 2 and 3 are offered. Bits are handed out by position among the
    // offered lists only: 1, 2, 4.
    const bool offered[] = {true, false, true, true, false};
    for (bool o : offered) {
        TTerminalGroup *group = terminal.Groups().AddNew();
        group->SetTermIsActive(o);
        // The lists start unmodified, so the checks below see only the marks PrepareSendData sets.
        group->SetIsModified(false);
        TTerminalGroupItem *item = group->Items().AddNew();
        item->SetTermName(QStringLiteral("T"));
        // The numbers run 101 to 105, one per list, so no two collide.
        item->SetNumber(100 + terminal.Groups().Count());
        item->SetTermIsActive(true);
        // The hidden item has no name and is not offered. It is left out of the send list, and its
        // blank name does not fail the preparation.
        TTerminalGroupItem *hidden = group->Items().AddNew();
        hidden->SetTermIsActive(false);
    }
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->PrepareSendData(terminal, result);
    QVERIFY(result.Success);
    QCOMPARE(result.Code, 3);
    QCOMPARE(terminal.SendGroups().Count(), 3);
    QCOMPARE(int(terminal.SendGroups().At(0)->TermMask()), 1);
    QCOMPARE(int(terminal.SendGroups().At(1)->TermMask()), 2);
    QCOMPARE(int(terminal.SendGroups().At(2)->TermMask()), 4);
    QCOMPARE(terminal.SendGroups().At(2)->Items().Count(), 1);
    // The lists themselves take their bits (and so need saving); skipped ones keep none.
    QCOMPARE(int(terminal.Groups().At(0)->TermMask()), 1);
    QCOMPARE(int(terminal.Groups().At(1)->TermMask()), 0);
    // List 1 is not offered, keeps mask 0 and stays unmodified. List 3 changed from 0 to 4 and is
    // marked.
    QVERIFY(!terminal.Groups().At(1)->IsModified());
    QCOMPARE(int(terminal.Groups().At(3)->TermMask()), 4);
    QVERIFY(terminal.Groups().At(3)->IsModified());
}

void TestManagerCustomTerminal::prepareSendDataFromStoredLists()
{
    QVERIFY(prepare());
    TManagerCustomTerminal *manager = TManagerCustomTerminal::GetInstance();
    TCustomTerminal terminal;
    terminal.SetName(QStringLiteral("Terminal A"));
    terminal.SetIdScale(401);
    terminal.SetIdWeighingType(440);
    manager->LoadGroups(terminal);
    for (TTerminalGroup *group : terminal.Groups())
        group->SetTermIsActive(true);
    TTerminalGroupItem *sand = itemOf(groupOf(terminal, 421), 430);
    sand->SetTermIsActive(true);
    sand->SetTermName(QStringLiteral("Piasek"));
    sand->SetNumber(150);
    TTerminalGroupItem *north = itemOf(groupOf(terminal, 420), 411);
    north->SetTermIsActive(true);
    // The dictionary item Północ gets the default term name "Polnoc".
    north->SetDefaultTermName();
    // Both items are numbered 150, in different lists, so the reloaded terminal will fail the
    // uniqueness check.
    north->SetNumber(150);
    TResultRec result;
    manager->Save(terminal, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));

    TCustomTerminal stored;
    stored.SetID(terminal.Id());
    manager->LoadTerminal(stored, result);
    manager->LoadGroups(stored);
    // The port is set in memory only, since this test has no settings file for ports.
    stored.SetPortComTerminal(QStringLiteral("/dev/ttyUSB0"));
    manager->PrepareSendData(stored, result);
    QVERIFY(!result.Success);
    QCOMPARE(result.Msg, strtxtManagerCustomTerminal_005);
    QCOMPARE(result.Code, 0); // the first item of the second list

    // Renumbered and saved, the lists are ready, each with its bit.
    itemOf(groupOf(stored, 420), 411)->SetNumber(201);
    // Renumbered to 201, the terminal saves and then prepares. Each list's offered item is sent,
    // and the inactive Południe is not.
    manager->Save(stored, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    manager->PrepareSendData(stored, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QCOMPARE(result.Code, 2);
    QCOMPARE(stored.SendGroups().Count(), 2);
    QCOMPARE(stored.SendGroups().At(1)->Items().At(0)->TermName(), QStringLiteral("Polnoc"));
    // The masks reached the stored lists with the next save.
    manager->Save(stored, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // The masks 1 and 2, set by the last preparation, are stored by this save, in list id order.
    QCOMPARE(m_case->db().scalar("select list(MASK, ',') from (select MASK from TERM_GROUP order by ID)").toString(),
             QStringLiteral("1,2"));
}

void TestManagerCustomTerminal::checkActionRule_data()
{
    QTest::addColumn<int>("user");
    // 0 means nothing to do, 1 a new weighing, and 2 continuing an open weighing whose id and tare
    // are taken from the row.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("idWeighing");
    QTest::addColumn<double>("tare");
    QTest::newRow("no row") << 900 << 0 << 0 << 0.0;
    QTest::newRow("all Null: new weighing") << 901 << 1 << 0 << 0.0;
    QTest::newRow("net 0 and gross 0: open tare weighing") << 902 << 2 << 77 << 8420.5;
    // A null net counts like a net of 0 when the gross is 0.
    QTest::newRow("net Null and gross 0: open tare weighing") << 903 << 2 << 78 << 7000.0;
    // A row with net and gross set is finished, so a new weighing starts: action 1, and the id
    // stays 0.
    QTest::newRow("a finished weighing") << 904 << 1 << 0 << 0.0;
    QTest::newRow("net 0, gross not 0") << 905 << 1 << 0 << 0.0;
    // With two rows, only the first is read: id 81, tare 1.
    QTest::newRow("first row counts") << 906 << 2 << 81 << 1.0;
    // The procedure's division by zero gives action 0, and an error is logged. In every other row
    // the log stays empty.
    QTest::newRow("error") << 907 << 0 << 0 << 0.0;
}

void TestManagerCustomTerminal::checkActionRule()
{
    QFETCH(int, user);
    QFETCH(int, action);
    QFETCH(int, idWeighing);
    QFETCH(double, tare);
    QVERIFY(prepare(QString::fromLatin1(kCheckActionRows)));
    ExceptionCapture log;
    TWeighting weighing;
    weighing.SetIdWeightingType(440);
    TCardUser holder;
    holder.SetID(user);
    QCOMPARE(TManagerCustomTerminal::GetInstance()->CheckAction(weighing, holder), action);
    QCOMPARE(weighing.Id(), idWeighing);
    QCOMPARE(weighing.ValueTare(), tare);
    QCOMPARE(log.entries.isEmpty(), user != 907);
}

void TestManagerCustomTerminal::checkActionOnWeighings()
{
    QVERIFY(prepare());
    TManagerCustomTerminal *manager = TManagerCustomTerminal::GetInstance();
    TCardUser jan;
    jan.SetID(450);
    TWeighting weighing;
    weighing.SetIdWeightingType(440);
    QCOMPARE(manager->CheckAction(weighing, jan), 1); // nothing open: tare step first
    // Jan's tare step of an unattended weighing, and someone else's.
    QVERIFY(m_case->db().exec("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ACTION_TYPE, "
                              "VALUE_TARE, ID_AUTHOR) values (501, 1, 401, 440, 2, 8420.5, 450)"));
    QVERIFY(m_case->db().exec("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ACTION_TYPE, "
                              "VALUE_TARE, ID_AUTHOR) values (502, 2, 401, 440, 2, 9000, 1)"));
    QCOMPARE(manager->CheckAction(weighing, jan), 2);
    QCOMPARE(weighing.Id(), 501);
    QCOMPARE(weighing.ValueTare(), 8420.5);
    // Completed, it is no longer open.
    QVERIFY(m_case->db().exec("update WEIGHTING set VALUE_GROSS = 30000, VALUE_NET = 21579.5 where ID = 501"));
    TWeighting next;
    next.SetIdWeightingType(440);
    QCOMPARE(manager->CheckAction(next, jan), 1);
    QCOMPARE(next.Id(), 0);
    // A disabled holder or an unknown weighing type: nothing to do.
    TCardUser anna;
    anna.SetID(451);
    // Anna's account is disabled (IS_ENABLED 0), so nothing is offered. Type 999 does not exist,
    // so Jan gets 0 too.
    QCOMPARE(manager->CheckAction(next, anna), 0);
    next.SetIdWeightingType(999);
    QCOMPARE(manager->CheckAction(next, jan), 0);
}

void TestManagerCustomTerminal::itemByNumber()
{
    QVERIFY(prepare());
    TManagerCustomTerminal *manager = TManagerCustomTerminal::GetInstance();
    TCustomTerminal terminal;
    terminal.SetName(QStringLiteral("Terminal A"));
    terminal.SetIdScale(401);
    terminal.SetIdWeighingType(440);
    manager->LoadGroups(terminal);
    groupOf(terminal, 421)->SetTermIsActive(true);
    groupOf(terminal, 420)->SetTermIsActive(true);
    // Glina (432) is offered although the element itself is inactive. Element 431 gets a number
    // but is not offered.
    const struct { int attr; int id; int number; bool offered; } settings[] = {
        {421, 430, 101, true}, {421, 432, 102, true}, {421, 431, 103, false}, {420, 411, 201, true}};
    for (const auto &s : settings) {
        TTerminalGroupItem *item = itemOf(groupOf(terminal, s.attr), s.id);
        item->SetNumber(s.number);
        item->SetTermIsActive(s.offered);
        item->SetDefaultTermName();
    }
    TResultRec result;
    manager->Save(terminal, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));

    TItemLCD item;
    QVERIFY(manager->FindItemByNumber(terminal.Id(), 101, item));
    QCOMPARE(item.Id(), 430);
    QCOMPARE(item.Name(), QStringLiteral("Piasek"));
    QVERIFY(item.IsActive);
    // DataType comes from the list's attribute type: 21 for products and 16 for directions.
    QCOMPARE(item.DataType, 21);
    QCOMPARE(item.Number, 101);
    QVERIFY(manager->FindItemByNumber(terminal.Id(), 102, item));
    QCOMPARE(item.Id(), 432);
    QVERIFY(!item.IsActive); // the element itself is inactive
    QVERIFY(manager->FindItemByNumber(terminal.Id(), 201, item));
    QCOMPARE(item.Id(), 411);
    QCOMPARE(item.DataType, 16);
    // The item is cleared first, so the id of 0 after the failed lookups shows that a miss writes
    // nothing into it.
    item.Clear();
    QVERIFY(!manager->FindItemByNumber(terminal.Id(), 103, item)); // not offered
    QVERIFY(!manager->FindItemByNumber(terminal.Id() + 1, 101, item));
    QCOMPARE(item.Id(), 0);
}

void TestManagerCustomTerminal::cards()
{
    QVERIFY(prepare());
    TManagerCustomTerminal *manager = TManagerCustomTerminal::GetInstance();
    const int id = saveTerminal(QStringLiteral("Terminal A"), 401);
    QVERIFY(id > 0);
    TCustomTerminal terminal;
    terminal.SetID(id);
    TResultRec result;
    // No user given (0): refused with strtxtTerminalCard_001 before the card is looked at.
    manager->AssignCard(0, 0, result, terminal, QStringLiteral("12AB34CD56"));
    QVERIFY(!result.Success);
    QCOMPARE(result.Msg, strtxtTerminalCard_001);
    // A card number of blanks only is refused with strtxtTerminalCard_004.
    manager->AssignCard(0, 450, result, terminal, QStringLiteral("  "));
    QVERIFY(!result.Success);
    QCOMPARE(result.Msg, strtxtTerminalCard_004);
    manager->AssignCard(0, 450, result, terminal, QStringLiteral("12AB34CD56"));
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // The same card a second time as a new card: refused without a message.
    manager->AssignCard(0, 451, result, terminal, QStringLiteral("12AB34CD56"));
    QVERIFY(!result.Success);
    QVERIFY(result.Msg.isEmpty());

    TCardUser holder;
    QVERIFY(manager->FindCardUser(id, QStringLiteral("12AB34CD56"), holder));
    QCOMPARE(holder.Id(), 450);
    QCOMPARE(holder.Surname(), QStringLiteral("Kowalski"));
    QCOMPARE(holder.CardNbr(), QStringLiteral("12AB34CD56"));
    // The card assignment has its own id, apart from the user's. Passing that id to AssignCard
    // moves the card instead of adding one.
    QVERIFY(holder.IdCardUser() > 300);
    QVERIFY(!manager->FindCardUser(id, QStringLiteral("FFFFFFFFFF"), holder));
    // A failed lookup leaves the holder as it was.
    QCOMPARE(holder.Id(), 450); // unchanged

    // The card given to another user through its assignment.
    manager->AssignCard(holder.IdCardUser(), 451, result, terminal, QStringLiteral("12AB34CD56"));
    QVERIFY2(result.Success, qPrintable(result.Msg));
    TCardUser now;
    QVERIFY(manager->FindCardUser(id, QStringLiteral("12AB34CD56"), now));
    QCOMPARE(now.Id(), 451);
    QVERIFY(!now.IsEnabled());

    // Every live user is listed (so that one without a card can be given one), each with
    // the card held at this terminal.
    TDataSourceCardUsers *source = terminal.GetCardUsersSource();
    QCOMPARE(source->RecordCount(), m_case->db().scalar("select count(*) from USERS where IS_DELETED = 0").toInt());
    QStringList cards;
    for (const TCardUser *user : terminal.CardUsers())
        if (user->Id() >= 450)
            cards << QStringLiteral("%1:%2:%3").arg(user->Surname(), user->CardNbr()).arg(user->IdCardUser() > 0);
    QCOMPARE(cards, (QStringList{"Kowalski::0", "Nowak:12AB34CD56:1"}));
    // The assignment row is written with author 1.
    QCOMPARE(m_case->db().scalar("select ID_AUTHOR from TERMINAL_CARD").toInt(), 1);
}

void TestManagerCustomTerminal::ports()
{
    QVERIFY(prepare());
    TManagerCustomTerminal *manager = TManagerCustomTerminal::GetInstance();
    // A fresh settings file with the initial XML content. Port settings go here, not into the
    // database.
    const QString file = m_case->db().dataDir().writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
    manager->SetSettingsFileName(file);
    TCustomTerminal terminal;
    terminal.SetName(QStringLiteral("Terminal A"));
    terminal.SetPortComTerminal(QStringLiteral("/dev/ttyUSB0"));
    terminal.SetPortComReader(QStringLiteral("/dev/ttyUSB1"));
    QVERIFY(terminal.PortsModified);
    TResultRec result;
    manager->Save(terminal, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // The save clears the port mark once the panel's port is written.
    QVERIFY(!terminal.PortsModified);
    {
        TIniXml ini(file);
        // The key holds the terminal's id, so each terminal keeps its own ports.
        QCOMPARE(ini.ReadString(QStringLiteral("TERMINALS/ID_%1/PORT_COM_TERMINAL").arg(terminal.Id())),
                 QStringLiteral("/dev/ttyUSB0"));
        // The save writes only the panel's port; the reader's has its own save.
        QCOMPARE(ini.ReadString(QStringLiteral("TERMINALS/ID_%1/PORT_COM_READER").arg(terminal.Id())), QString());
    }
    terminal.SetPortComReader(QStringLiteral("/dev/ttyUSB2"));
    // SaveReaderPort writes the reader's port alone, after the main save.
    manager->SaveReaderPort(terminal, result);
    QVERIFY(result.Success);
    TCustomTerminal loaded;
    loaded.SetID(terminal.Id());
    manager->LoadTerminal(loaded, result);
    QVERIFY(result.Success);
    // LoadTerminal reads both ports back from the settings file without raising the port mark.
    QCOMPARE(loaded.PortComTerminal(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(loaded.PortComReader(), QStringLiteral("/dev/ttyUSB2"));
    QVERIFY(!loaded.PortsModified);
}

TARVALO_TEST_MAIN(TestManagerCustomTerminal)
#include "tst_managercustomterminal.moc"
