/*
 * Builds small MemTable instances with AddColumn, AppendRow, SetValue and SetFormattedValue, then
 * reads cells back directly through Value and the model's data. The ordered and filtered view is
 * read through RecordCount, RecordValue and SourceRow. Value reads need no Refresh. Filters take
 * effect on Refresh, while SetIndexFieldNames reorders the view by itself.
 */
#include "report/memtable.h"
#include "support/testmain.h"

#include <QDateTime>
#include <QTest>

// The report table keeps its cells by column in typed arrays: every type must read back
// as the variant it was given (converted to the column's type), nulls must stay apart
// from empty texts, and sorting and filters must see the values as stored.
class TestMemTable : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadBackTyped_data();
    void valuesReadBackTyped();
    void nullIsNotEmptyText();
    void columnAddedAfterRowsIsNull();
    void textWrittenAgainReadsNewText();
    void sortsByTypeNullsFirst_data();
    void sortsByTypeNullsFirst();
    void filterComparesShownText();
};

// The type is carried as an int and cast back to MemTable::Type. The expected variant's meta type
// is compared as well as its value.
void TestMemTable::valuesReadBackTyped_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out");

    // The 999 ms show that DateTime and Time columns drop the sub-second part rather than round
    // it: 13:45:07.999 reads back as 13:45:07.
    const QDateTime withMs(QDate(2026, 1, 2), QTime(13, 45, 7, 999));
    QTest::newRow("integer from text") << int(MemTable::Type::Integer) << 0 << QVariant(QStringLiteral("42"))
                                       << QVariant(qlonglong(42));
    QTest::newRow("negative integer") << int(MemTable::Type::Integer) << 0 << QVariant(-7) << QVariant(qlonglong(-7));
    QTest::newRow("float") << int(MemTable::Type::Float) << 0 << QVariant(1234.5) << QVariant(1234.5);
    QTest::newRow("date") << int(MemTable::Type::Date) << 0 << QVariant(QDate(1999, 12, 31))
                          << QVariant(QDate(1999, 12, 31));
    QTest::newRow("date time to the second") << int(MemTable::Type::DateTime) << 0 << QVariant(withMs)
                                             << QVariant(QDateTime(QDate(2026, 1, 2), QTime(13, 45, 7)));
    QTest::newRow("time of a date time") << int(MemTable::Type::Time) << 0 << QVariant(withMs)
                                         << QVariant(QTime(13, 45, 7));
    // Size counts characters: five are kept ("Żwir "), even though Ż takes two bytes in UTF-8.
    QTest::newRow("text cut to size") << int(MemTable::Type::Text) << 5 << QVariant(QStringLiteral("Żwir płukany"))
                                      << QVariant(QStringLiteral("Żwir "));
    // The double sum is not exactly 0.3, yet with no decimal count given the stored text is "0.3".
    QTest::newRow("formatted float without decimals")
        << int(MemTable::Type::FormattedFloat) << 0 << QVariant(0.1 + 0.2) << QVariant(QStringLiteral("0.3"));
}

void TestMemTable::valuesReadBackTyped()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    MemTable table;
    // The text column ahead puts the tested column at index 1. Writing only the middle of three
    // rows checks that neighbouring cells stay null.
    table.AddColumn(QStringLiteral("before"), MemTable::Type::Text, 10);
    table.AddColumn(QStringLiteral("value"), MemTable::Type(type), size);
    for (int r = 0; r < 3; ++r) {
        table.AppendRow();
        table.SetValue(r, 0, QStringLiteral("row %1").arg(r));
    }
    table.SetValue(1, 1, in);
    table.Refresh();
    QCOMPARE(table.Value(1, 1).metaType(), out.metaType());
    QCOMPARE(table.Value(1, 1), out);
    QVERIFY(!table.Value(0, 1).isValid());
    QVERIFY(!table.Value(2, 1).isValid());
    QCOMPARE(table.Value(2, 0), QVariant(QStringLiteral("row 2")));
    // The model's default role must agree with Value.
    QCOMPARE(table.data(table.index(1, 1)), out);
}

void TestMemTable::nullIsNotEmptyText()
{
    MemTable table;
    table.AddColumn(QStringLiteral("text"), MemTable::Type::Text, 20);
    table.AddColumn(QStringLiteral("weight"), MemTable::Type::FormattedFloat, 50);
    for (int r = 0; r < 3; ++r)
        table.AppendRow();
    // An invalid variant stores null, while both an empty literal and a null QString store a valid
    // empty text.
    table.SetValue(0, 0, QVariant());
    table.SetValue(1, 0, QStringLiteral(""));
    table.SetValue(2, 0, QString());
    // The last argument is the decimal count: 1250.5 with 2 shows "1250.50" and 0 with 0 shows
    // "0". Row 2 is never written and stays null.
    table.SetFormattedValue(0, 1, 1250.5, 2);
    table.SetFormattedValue(1, 1, 0, 0);
    QVERIFY(!table.Value(0, 0).isValid());
    QVERIFY(table.Value(1, 0).isValid());
    QCOMPARE(table.Value(1, 0).toString(), QString());
    QVERIFY(table.Value(2, 0).isValid());
    QCOMPARE(table.Value(0, 1), QVariant(QStringLiteral("1250.50")));
    QCOMPARE(table.Value(1, 1), QVariant(QStringLiteral("0")));
    QVERIFY(!table.Value(2, 1).isValid());
    // The sort value of a formatted number is its number.
    table.Refresh();
    QCOMPARE(table.data(table.index(0, 1), MemTable::SortRole), QVariant(1250.5));
}

void TestMemTable::columnAddedAfterRowsIsNull()
{
    MemTable table;
    table.AddColumn(QStringLiteral("a"), MemTable::Type::Integer);
    // AppendRow returns the new row's index, which is used directly as the row to write.
    table.SetValue(table.AppendRow(), 0, 5);
    table.AddColumn(QStringLiteral("b"), MemTable::Type::DateTime);
    table.AddColumn(QStringLiteral("c"), MemTable::Type::Text, 3);
    // Adding columns adds no rows, and the existing row gets null cells in the new columns.
    QCOMPARE(table.RowCountAll(), 1);
    QVERIFY(!table.Value(0, 1).isValid());
    QVERIFY(!table.Value(0, 2).isValid());
    const int row = table.AppendRow();
    table.SetValue(row, 2, QStringLiteral("abcdef"));
    // The size-3 text column cuts "abcdef" on write.
    QCOMPARE(table.Value(row, 2), QVariant(QStringLiteral("abc")));
    QCOMPARE(table.Value(0, 0), QVariant(qlonglong(5)));
    // Out of range reads and writes are ignored.
    table.SetValue(7, 0, 1);
    QVERIFY(!table.Value(7, 0).isValid());
    QVERIFY(!table.Value(0, 9).isValid());
}

// With size 0 text is kept whole. Rewriting row 0 must not disturb row 1's text.
void TestMemTable::textWrittenAgainReadsNewText()
{
    MemTable table;
    table.AddColumn(QStringLiteral("t"), MemTable::Type::Text, 0);
    table.AppendRow();
    table.AppendRow();
    table.SetValue(0, 0, QStringLiteral("first"));
    table.SetValue(1, 0, QStringLiteral("second"));
    table.SetValue(0, 0, QStringLiteral("again"));
    QCOMPARE(table.Value(0, 0), QVariant(QStringLiteral("again")));
    QCOMPARE(table.Value(1, 0), QVariant(QStringLiteral("second")));
    table.SetValue(1, 0, QVariant());
    QVERIFY(!table.Value(1, 0).isValid());
}

void TestMemTable::sortsByTypeNullsFirst_data()
{
    // An order is a ';'-separated list of column:flags. A is ascending, D is descending, and,
    // going by the row names, N ignores letter case.
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("ids");
    // Rows: id, number (formatted), text, date time.
    QTest::newRow("number ascending") << QStringLiteral("n:A") << QList<int>{4, 3, 1, 2};
    QTest::newRow("number descending") << QStringLiteral("n:D") << QList<int>{2, 1, 3, 4};
    QTest::newRow("text, letter case counts") << QStringLiteral("t:A") << QList<int>{2, 3, 4, 1};
    QTest::newRow("text without regard to case") << QStringLiteral("t:AN") << QList<int>{2, 3, 1, 4};
    // Row 4's null date comes first, then row 2's time. Rows 3 and 1 share a later time, and the
    // id tiebreak puts 3 first.
    QTest::newRow("date time, then id descending") << QStringLiteral("d:A;id:D") << QList<int>{4, 2, 3, 1};
}

void TestMemTable::sortsByTypeNullsFirst()
{
    QFETCH(QString, order);
    QFETCH(QList<int>, ids);
    MemTable table;
    table.AddColumn(QStringLiteral("id"), MemTable::Type::Integer);
    table.AddColumn(QStringLiteral("n"), MemTable::Type::FormattedFloat);
    table.AddColumn(QStringLiteral("t"), MemTable::Type::Text, 20);
    table.AddColumn(QStringLiteral("d"), MemTable::Type::DateTime);
    const QDateTime day(QDate(2026, 1, 2), QTime(8, 0));
    // Every sorted column holds a null somewhere, and rows 1 and 3 share a time, so each order
    // meets a null and the date order needs its tiebreak.
    const struct
    {
        int id;
        QVariant number;
        QVariant text;
        QVariant when;
    } rows[] = {
        {1, 10.0, QStringLiteral("beta"), day.addSecs(60)},
        {2, 100.0, QVariant(), day},
        {3, 9.5, QStringLiteral("Alpha"), day.addSecs(60)},
        {4, QVariant(), QStringLiteral("Gamma"), QVariant()},
    };
    for (const auto &row : rows) {
        const int r = table.AppendRow();
        table.SetValue(r, 0, row.id);
        // A null number is left unwritten, because SetFormattedValue takes a double.
        if (row.number.isValid())
            table.SetFormattedValue(r, 1, row.number.toDouble(), 1);
        table.SetValue(r, 2, row.text);
        table.SetValue(r, 3, row.when);
    }
    // No Refresh is called: SetIndexFieldNames alone reorders what RecordCount and RecordValue
    // read.
    table.SetIndexFieldNames(order);
    QList<int> sorted;
    for (int r = 0; r < table.RecordCount(); ++r)
        sorted << table.RecordValue(r, 0).toInt();
    QCOMPARE(sorted, ids);
}

void TestMemTable::filterComparesShownText()
{
    MemTable table;
    table.AddColumn(QStringLiteral("name"), MemTable::Type::Text, 20);
    table.AddColumn(QStringLiteral("net"), MemTable::Type::FormattedFloat);
    const QStringList names = {QStringLiteral("Gravel"), QStringLiteral("GRAVEL"), QStringLiteral("Sand"),
                               QStringLiteral("gravel 0-16")};
    for (int i = 0; i < names.size(); ++i) {
        const int r = table.AppendRow();
        table.SetValue(r, 0, names.at(i));
        // Row 1 gets two decimals, so its net shows "12.50" while the others show "12.5".
        table.SetFormattedValue(r, 1, 12.5, i == 1 ? 2 : 1);
    }
    // The filter matches "Gravel" and "GRAVEL" but not "gravel 0-16". It therefore compares the
    // whole shown text without regard to case. The view keeps source order, so "GRAVEL" is view
    // row 1.
    table.AddFilter(0, QStringLiteral("gravel"));
    table.Refresh();
    QCOMPARE(table.RecordCount(), 2);
    QCOMPARE(table.RecordValue(1, 0), QVariant(QStringLiteral("GRAVEL")));
    // The second filter narrows the first, leaving only the row whose net text is "12.50".
    // SourceRow maps view row 0 back to stored row 1.
    table.AddFilter(1, QStringLiteral("12.50"));
    table.Refresh();
    QCOMPARE(table.RecordCount(), 1);
    QCOMPARE(table.SourceRow(0), 1);
}

TARVALO_TEST_MAIN(TestMemTable)
#include "tst_memtable.moc"
