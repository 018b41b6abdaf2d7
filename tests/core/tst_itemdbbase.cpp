/*
 * Tests TItemDBBase, a record with an id, a name, dates, an author, an editor and deleted and
 * modified flags. A new item starts modified with id 0 and both dates taken from the fake clock.
 * The name setter keeps the stored value when the new one differs only in surrounding blanks.
 * CopyFrom carries the modified flag along with the data. LoadFromQuery reads fields from a
 * QSqlRecord, keeping the current name when its second argument is false and taking NAME when it
 * is true.
 */
#include "core/uItemDbBase.h"
#include "support/fakeclock.h"
#include "support/testmain.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

class TestItemDBBase : public QObject
{
    Q_OBJECT
private slots:
    void newItemIsModified();
    void nameSetterRule_data();
    void nameSetterRule();
    void copyFromCopiesModifiedFlag();
    void loadFromQuery();
    void loadFromEmptyRecordChangesNothing();
};

void TestItemDBBase::newItemIsModified()
{
    // The clock is created before the item, so the dates the item takes when it is built can be
    // compared with clock.now().
    FakeClock clock;
    TItemDBBase item;
    QVERIFY(item.IsModified());
    QCOMPARE(item.Id(), 0);
    QCOMPARE(item.CreationDate(), clock.now());
    QCOMPARE(item.EditDate(), clock.now());
}

void TestItemDBBase::nameSetterRule_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("modified");
    QTest::addRow("same") << "Scale" << "Scale" << "Scale" << false;
    // Trimmed, "  Scale " equals the stored "Scale", so the stored text stays as it was and the
    // flag stays clear.
    QTest::addRow("only blanks differ") << "Scale" << "  Scale " << "Scale" << false;
    // "Truck " differs from "Scale" after trimming, so the raw value is stored with its trailing
    // blank, untrimmed, and the item becomes modified.
    QTest::addRow("new with trailing blank") << "Scale" << "Truck " << "Truck " << true;
    QTest::addRow("emptied") << "Scale" << "" << "" << true;
}

void TestItemDBBase::nameSetterRule()
{
    QFETCH(QString, stored);
    QFETCH(QString, newValue);
    QFETCH(QString, expected);
    QFETCH(bool, modified);
    TItemDBBase item;
    item.SetName(stored);
    // The first SetName marks the item modified, so the flag is cleared here and only the second
    // call decides the expected value.
    item.SetIsModified(false);
    item.SetName(newValue);
    QCOMPARE(item.Name(), expected);
    QCOMPARE(item.IsModified(), modified);
}

void TestItemDBBase::copyFromCopiesModifiedFlag()
{
    TItemDBBase source;
    source.SetID(42);
    source.SetName(QStringLiteral("Gravel"));
    source.SetIsDeleted(true);
    source.SetIdAuthor(7);
    source.SetIsModified(false);
    TItemDBBase copy;
    copy.CopyFrom(source);
    QCOMPARE(copy.Id(), 42);
    QCOMPARE(copy.Name(), QStringLiteral("Gravel"));
    QVERIFY(copy.IsDeleted());
    QCOMPARE(copy.IdAuthor(), 7);
    QVERIFY(!copy.IsModified());
}

// Each field takes its metatype from its value. When withName is false the record has no NAME
// field at all.
static QSqlRecord makeRecord(bool withName)
{
    QSqlRecord r;
    auto add = [&r](const char *name, const QVariant &v) {
        QSqlField f(QLatin1String(name), v.metaType());
        f.setValue(v);
        r.append(f);
    };
    add("ID", 305);
    if (withName)
        add("NAME", QStringLiteral("Sand"));
    add("CREATION_DATE", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    add("ID_AUTHOR", 2);
    add("EDIT_DATE", QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
    // A null int field, which the loaded item must read as editor 0.
    add("ID_EDITOR", QVariant(QMetaType::fromType<int>()));
    return r;
}

void TestItemDBBase::loadFromQuery()
{
    TItemDBBase item;
    item.SetName(QStringLiteral("kept"));
    // With false the item keeps "kept" although the record carries "Sand". All other fields are
    // read.
    item.LoadFromQuery(makeRecord(true), false);
    QCOMPARE(item.Id(), 305);
    QCOMPARE(item.Name(), QStringLiteral("kept"));
    QCOMPARE(item.CreationDate(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(item.IdAuthor(), 2);
    QCOMPARE(item.IdEditor(), 0);
    // The item was new and so already modified, and loading leaves the flag set.
    QVERIFY(item.IsModified());
    // The same record loaded with true now replaces the name.
    item.LoadFromQuery(makeRecord(true), true);
    QCOMPARE(item.Name(), QStringLiteral("Sand"));
}

void TestItemDBBase::loadFromEmptyRecordChangesNothing()
{
    TItemDBBase item;
    item.SetID(9);
    // A record with no fields leaves every value alone, so id 9 survives.
    item.LoadFromQuery(QSqlRecord(), true);
    QCOMPARE(item.Id(), 9);
}

TARVALO_TEST_MAIN(TestItemDBBase)
#include "tst_itemdbbase.moc"
