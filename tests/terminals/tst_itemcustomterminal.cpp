/*
 * Tests the terminal item classes in memory, without a database. The cases cover which setters
 * raise the configuration or port marks, how panel names are derived and cut, copying a list with
 * or without its items, and splitting start text into panel lines. They also cover the grid
 * sources a terminal hands out for its lists and their items, and clearing an LCD item. The item
 * source shows rows only once a master row provider names a list and DataChanged is called, so
 * groupSources follows that order.
 */
#include "support/testmain.h"
#include "terminals/cDataSourceTerminalGroups.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cItemLCD.h"

#include <QTest>

// Terminal items: the setters' marks, default terminal names, copies and the grid
// sources of lists and items.
class TestItemCustomTerminal : public QObject
{
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void defaultTermName_data();
    void defaultTermName();
    void termNameIsCut();
    void copyGroup_data();
    void copyGroup();
    void startLines_data();
    void startLines();
    void groupSources();
    void itemLcdClear();
};

// Each row names a property that is set through QObject::setProperty. config and ports are the
// marks that this one change is expected to raise.
void TestItemCustomTerminal::marks_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("config");
    QTest::addColumn<bool>("ports");
    QTest::newRow("scale") << "IdScale" << QVariant(401) << true << false;
    QTest::newRow("weighing type") << "IdWeighingType" << QVariant(440) << true << false;
    QTest::newRow("start text") << "StartText" << QVariant("Witamy") << true << false;
    QTest::newRow("backlight") << "Backlight" << QVariant(30) << true << false;
    // The port settings raise only PortsModified, while the scale, weighing type, start text and
    // backlight raise only ConfigModified.
    QTest::newRow("panel port") << "PortComTerminal" << QVariant("/dev/ttyUSB0") << false << true;
    QTest::newRow("reader port") << "PortComReader" << QVariant("/dev/ttyUSB1") << false << true;
    // A single blank still differs from the empty default, so it counts as a port change.
    QTest::newRow("port with a blank") << "PortComTerminal" << QVariant(" ") << false << true;
}

void TestItemCustomTerminal::marks()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(bool, config);
    QFETCH(bool, ports);
    TCustomTerminal terminal;
    QVERIFY(!terminal.ConfigModified);
    QVERIFY(!terminal.PortsModified);
    // setProperty returns true only for a declared Q_PROPERTY. A misspelt name therefore fails
    // here instead of silently creating a dynamic property.
    QVERIFY(terminal.setProperty(property.toLatin1(), value));
    QCOMPARE(terminal.ConfigModified, config);
    QCOMPARE(terminal.PortsModified, ports);
    // The same value again marks nothing.
    terminal.ConfigModified = false;
    terminal.PortsModified = false;
    QVERIFY(terminal.setProperty(property.toLatin1(), value));
    QVERIFY(!terminal.ConfigModified);
    QVERIFY(!terminal.PortsModified);
}

void TestItemCustomTerminal::defaultTermName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("termName");
    QTest::addColumn<QString>("expected");
    // The 20-character name loses its Polish accents and is cut to 14 characters: "Żwir płukany
    // ąęśćźńó" becomes "Zwir plukany a".
    QTest::newRow("20 characters with Polish letters") << "Żwir płukany ąęśćźńó" << "" << "Zwir plukany a";
    QTest::newRow("short name") << "Piasek" << "" << "Piasek";
    // A term name of blanks only counts as unset, so the element's name is used.
    QTest::newRow("spaces only") << "Glina" << "   " << "Glina";
    // A term name that is already set is left as it is.
    QTest::newRow("set name kept") << "Glina" << "GL" << "GL";
}

void TestItemCustomTerminal::defaultTermName()
{
    QFETCH(QString, name);
    QFETCH(QString, termName);
    QFETCH(QString, expected);
    TTerminalGroupItem item;
    item.SetName(name);
    item.SetTermName(termName);
    item.SetDefaultTermName();
    QCOMPARE(item.TermName(), expected);
}

void TestItemCustomTerminal::termNameIsCut()
{
    TTerminalGroupItem item;
    item.SetTermName(QStringLiteral("Mieszanka betonowa C20"));
    // SetTermName cuts to 14 characters by itself, without SetDefaultTermName: the 22 characters
    // of "Mieszanka betonowa C20" become "Mieszanka beto".
    QCOMPARE(item.TermName(), QStringLiteral("Mieszanka beto"));
}

void TestItemCustomTerminal::copyGroup_data()
{
    QTest::addColumn<bool>("withItems");
    QTest::newRow("with items") << true;
    QTest::newRow("without items") << false;
}

void TestItemCustomTerminal::copyGroup()
{
    QFETCH(bool, withItems);
    TTerminalGroup group;
    group.SetID(305);
    group.SetName(QStringLiteral("Towar"));
    group.SetTermIsActive(true);
    group.SetTermIsList(false);
    group.SetIdAttributeType(421);
    group.SetTermMask(8);
    TTerminalGroupItem *item = group.Items().AddNew();
    item->SetNumber(423);
    item->SetTermName(QStringLiteral("Piasek"));
    TTerminalGroup copy;
    // The second argument decides whether the items are copied. The list's own fields are copied
    // either way, as the checks below show.
    copy.CopyFrom(group, withItems);
    QCOMPARE(copy.Id(), 305);
    QCOMPARE(copy.Name(), QStringLiteral("Towar"));
    QVERIFY(copy.TermIsActive());
    QVERIFY(!copy.TermIsList());
    QCOMPARE(copy.IdAttributeType(), 421);
    QCOMPARE(int(copy.TermMask()), 8);
    QCOMPARE(copy.Items().Count(), withItems ? 1 : 0);
    if (withItems) {
        // The copied item is a new object that holds the same values, not a shared pointer to the
        // original.
        QVERIFY(copy.Items().At(0) != item);
        QCOMPARE(copy.Items().At(0)->Number(), 423);
        QCOMPARE(copy.Items().At(0)->TermName(), QStringLiteral("Piasek"));
    }
}

void TestItemCustomTerminal::startLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // StartLines always returns four entries: missing lines are padded with empty strings, and a
    // fifth line is dropped.
    QTest::newRow("four lines") << "a\nb\nc\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("two lines") << "a\nb" << QStringList{"a", "b", "", ""};
    QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
    // CR LF counts as one line break, and a trailing break adds no extra non-empty line.
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b", "", ""};
    QTest::newRow("five lines") << "a\nb\nc\nd\ne" << QStringList{"a", "b", "c", "d"};
}

void TestItemCustomTerminal::startLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TCustomTerminal terminal;
    terminal.SetStartText(text);
    QCOMPARE(terminal.StartLines(), lines);
}

void TestItemCustomTerminal::groupSources()
{
    TCustomTerminal terminal;
    TTerminalGroup *group = terminal.Groups().AddNew();
    group->SetID(305);
    group->SetName(QStringLiteral("Towar"));
    TTerminalGroupItem *item = group->Items().AddNew();
    item->SetID(306);
    // Both marks are cleared here, so later IsModified checks reflect only edits made through the
    // sources.
    item->SetIsModified(false);
    group->SetIsModified(false);

    TDataSourceTerminalGroups *groups = terminal.GetGroupsSource();
    TDataSourceTerminalGroupItems *items = terminal.GetGroupItemsSource();
    QCOMPARE(groups->RecordCount(), 1);
    QCOMPARE(groups->GetValue(0, TDataSourceTerminalGroups::colName).toString(), QStringLiteral("Towar"));
    // Without a focused list the items source has no rows and appends nothing.
    QCOMPARE(items->RecordCount(), 0);
    QCOMPARE(items->AppendRecord(), -1);
    // The provider names list row 0 as the master. DataChanged makes the item source read that
    // list's items.
    items->SetMasterRowProvider([] { return 0; });
    items->DataChanged();
    QCOMPARE(items->RecordCount(), 1);
    // A null number falls back to 100, the same value the manager gives new items.
    items->SetValue(0, TDataSourceTerminalGroupItems::colNumber, QVariant());
    QCOMPARE(item->Number(), 100);
    // Writes through the source reach the item object itself, so the two stay in step.
    items->SetValue(0, TDataSourceTerminalGroupItems::colNumber, 423);
    QCOMPARE(item->Number(), 423);
    items->SetValue(0, TDataSourceTerminalGroupItems::colTermName, QStringLiteral("Piasek"));
    QCOMPARE(items->GetValue(0, TDataSourceTerminalGroupItems::colTermName).toString(), QStringLiteral("Piasek"));
    QVERIFY(items->IsModified());
    // The appended item goes to row 1 of the focused list and takes that list's id, 305, as its
    // parent.
    const int row = items->AppendRecord();
    QCOMPARE(row, 1);
    QCOMPARE(group->Items().At(1)->IdTerminalGroup(), 305);
    // Deleting a list marks its items.
    groups->DeleteRecord(0);
    QVERIFY(group->IsDeleted());
    QVERIFY(item->IsDeleted());
    QVERIFY(group->Items().At(1)->IsDeleted());
    // Sources handed out again start unchanged.
    terminal.GetGroupsSource();
    QVERIFY(!groups->IsModified());
    QVERIFY(!items->IsModified());
}

void TestItemCustomTerminal::itemLcdClear()
{
    TItemLCD item;
    item.SetID(430);
    item.SetName(QStringLiteral("Piasek"));
    item.IsActive = true;
    item.Number = 101;
    item.DataType = 21;
    // Clear resets the id, name, active flag, number and data type to zero or empty.
    item.Clear();
    QCOMPARE(item.Id(), 0);
    QVERIFY(item.Name().isEmpty());
    QVERIFY(!item.IsActive);
    QCOMPARE(item.Number, 0);
    QCOMPARE(item.DataType, 0);
}

TARVALO_TEST_MAIN(TestItemCustomTerminal)
#include "tst_itemcustomterminal.moc"
