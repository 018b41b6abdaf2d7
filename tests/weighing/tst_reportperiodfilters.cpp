/*
 * Checks two stored procedures, the weighing report and the photo search, against their earlier
 * bodies and against how much of the table they read. initTestCase builds a database with twenty
 * thousand old weighings and one varied day. It then cuts each earlier body out of its schema
 * file, renames it and creates it beside the current one. Each comparison runs the same parameters
 * through both procedures with rows, which turns every answer into text lines, and requires equal
 * lists plus a known count. The read checks take the attachment's record counters before and after
 * each call through recordsRead.
 */
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// The report procedure and the photo search answer exactly what their earlier bodies
// answered (kept beside them under other names, taken from the schema files as they
// landed), and a report of one day reads that day's weighings, not the table.
class TestReportPeriodFilters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void reportAnswersAsBefore_data();
    void reportAnswersAsBefore();
    void photoSearchAnswersAsBefore_data();
    void photoSearchAnswersAsBefore();
    void oneDayReadsOnlyThatDay_data();
    void oneDayReadsOnlyThatDay();

private:
    // The body of procedure name in the schema file, renamed to newName, without its terminator.
    static QString earlierBody(const QString &file, const QString &name, const QString &newName);
    // Every row the statement answers, each column as text (Null as "<null>").
    QStringList rows(const QString &sql, const TDbParams &params);
    // Records the attachment has read so far (natural and by index, every table).
    qint64 recordsRead();

    // One database for the whole test case, built in initTestCase and dropped in cleanupTestCase,
    // so every row reads the same fill.
    std::unique_ptr<TestDatabase> m_db;
};

namespace {

// Weighings far older than the reported days: what a station gathers over years.
constexpr int kOldWeighings = 20000;

// Three scales, two types, a series; old weighings a minute apart from 2024-01-01, and
// on 2026-03-10 a day of varied weighings: on the day's limits, deleted, in the series,
// on each scale and type, with values of each kind and with photos. Two weighings have no
// creation date at all.
const char *const kFill = R"(
insert into SCALE (ID, NAME, ID_AUTHOR) values (301, 'North', 1);
insert into SCALE (ID, NAME, ID_AUTHOR) values (302, 'South', 1);
insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (301, 'Delivery', 1);
insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (302, 'Dispatch', 1);
insert into WEIGHTING_SERIES (ID, NAME, ID_AUTHOR) values (301, 'Gravel run', 1);
insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Colours', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (301, 301, 'Grey', 1);
insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE, ID_AUTHOR) values (301, 'Quarry Ltd', 1, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (301, 'Count', 11, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (302, 'Moisture', 12, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (303, 'Made', 13, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (304, 'Loaded', 14, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (305, 'Gate', 15, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND, ID_AUTHOR) values (306, 'Colour', 16, 301, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (307, 'Vehicle', 17, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (308, 'Remark', 18, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (309, 'Checked', 19, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND, ID_AUTHOR) values (310, 'Supplier', 21, 1, 1);
commit;
set term ^ ;
execute block as
declare i integer = 0;
begin
  while (i < 20000) do
  begin
    insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, VALUE_GROSS, VALUE_TARE, VALUE_NET,
                           IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:i + 1000, :i + 1000, 301 + mod(:i, 2), 301 + mod(:i, 3) / 2, 1000 + :i, 200, 800 + :i,
            iif(mod(:i, 97) = 0, 1, 0), dateadd(:i minute to timestamp '2024-01-01 00:00:00'), 1);
    if (mod(i, 10) = 0) then
      insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, ID_AUTHOR)
      values (:i + 1000, :i + 1000, 307, 'OLD ' || :i, 1);
    if (mod(i, 500) = 0) then
      insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, FILE_PATH, ID_AUTHOR)
      values (:i + 1000, :i + 1000, 1, 'old' || :i || '.jpg', 1);
    i = i + 1;
  end
end^
set term ; ^
commit;
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50001, 50001, 301, 301, null, 10, 10, 0, timestamp '2026-03-10 00:00:00', 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50002, 50002, 302, 302, 301, 20, 20, 0, timestamp '2026-03-10 08:15:00', 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50003, 50003, 301, 302, 301, 30, 30, 1, timestamp '2026-03-10 09:00:00', 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50004, 50004, 2, 301, null, 40, 40, 0, timestamp '2026-03-10 09:00:00', 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50005, 50005, null, null, null, 50, 50, 0, timestamp '2026-03-10 17:30:00', 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50006, 50006, 302, 301, 301, 60, 60, 0, timestamp '2026-03-10 23:59:59', 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50007, 50007, 301, 301, null, 70, 70, 0, timestamp '2026-03-11 00:00:00', 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50008, 50008, 301, 301, null, 80, 80, 0, null, 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50009, 50009, 302, 302, 301, 90, 90, 0, null, 1);
insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_NET, IS_DELETED, CREATION_DATE, ID_AUTHOR)
  values (50010, 50010, 302, 302, null, 100, 100, 0, timestamp '2026-03-09 23:59:59.9999', 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_INTEGER, ID_AUTHOR) values (60001, 50002, 301, 12, 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_FLOAT, ID_AUTHOR) values (60002, 50002, 302, 14.25, 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_DATE, ID_AUTHOR) values (60003, 50002, 303, date '2026-03-01', 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_DATETIME, ID_AUTHOR) values (60004, 50002, 304, timestamp '2026-03-10 08:00:00', 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TIME, ID_AUTHOR) values (60005, 50002, 305, time '07:45:30', 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_ID_DICT_ITEM, ID_AUTHOR) values (60006, 50002, 306, 301, 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, ID_AUTHOR) values (60007, 50002, 307, 'WX 1234', 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_500, ID_AUTHOR) values (60008, 50002, 308, 'Wet load', 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_BOOLEAN, ID_AUTHOR) values (60009, 50002, 309, 1, 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_ID_ELEMENT, ID_AUTHOR) values (60010, 50002, 310, 301, 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, IS_DELETED, ID_AUTHOR) values (60011, 50006, 307, 'gone', 1, 1);
insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, ID_AUTHOR) values (60012, 50008, 307, 'undated', 1);
insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, FILE_PATH, ID_AUTHOR) values (70001, 50002, 2, 'b.jpg', 1);
insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, FILE_PATH, ID_AUTHOR) values (70002, 50002, 1, 'a.jpg', 1);
insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, FILE_PATH, IS_DELETED, ID_AUTHOR) values (70003, 50004, 1, 'gone.jpg', 1, 1);
insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, FILE_PATH, ID_AUTHOR) values (70004, 50003, 1, 'deleted-weighing.jpg', 1);
insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, FILE_PATH, ID_AUTHOR) values (70005, 50008, 1, 'undated.jpg', 1);
insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, FILE_PATH, ID_AUTHOR) values (70006, 50006, 3, 'late.jpg', 1);
commit;
)";

// A null whose type is QDateTime, so an open period limit is bound as a typed null rather than an
// untyped invalid value.
QVariant noDate()
{
    return QVariant(QMetaType::fromType<QDateTime>());
}

QVariant at(const char *text)
{
    // Millisecond ISO text; a text that doesn't parse gives an invalid date time.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

} // namespace

QString TestReportPeriodFilters::earlierBody(const QString &file, const QString &name, const QString &newName)
{
    // Schema files are read from the source tree's database directory.
    QFile f(QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database/") + file));
    // A missing file gives an empty body, and initTestCase then fails on its contains checks.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(f.readAll());
    const QString head = QStringLiteral("create procedure ") + name + QStringLiteral(" (");
    const qsizetype from = text.indexOf(head);
    // The first "end^" after the header ends that procedure, and the search starts at from, so an
    // end that comes earlier in the file is never taken.
    const qsizetype to = text.indexOf(QStringLiteral("end^"), from);
    if (from < 0 || to < 0)
        return QString();
    // The length to + 3 - from keeps "end" and drops the '^' terminator: with from 100 and to 500
    // it takes 403 characters, positions 100 to 502.
    QString body = text.mid(from, to + 3 - from);
    // Only the header holds this text, so the parameters and statements stay as they are and only
    // the name changes.
    body.replace(head, QStringLiteral("create procedure ") + newName + QStringLiteral(" ("));
    return body;
}

void TestReportPeriodFilters::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(QStringLiteral("UTF8"), QString::fromLatin1(kFill));
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    // 20,000 old weighings plus the ten numbered 50001 to 50010 show the whole fill ran, including
    // the execute block.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from WEIGHTING")).toInt(), kOldWeighings + 10);
    const QString report =
        earlierBody(QStringLiteral("470_reports.sql"), QStringLiteral("REPORT_WEIGHTINGS_LIST_3"),
                    QStringLiteral("EARLIER_REPORT_WEIGHTINGS"));
    const QString photos =
        earlierBody(QStringLiteral("400_weighings.sql"), QStringLiteral("WEIGHTING_PHOTO_SEARCH"),
                    QStringLiteral("EARLIER_PHOTO_SEARCH"));
    // Both bodies must contain the null-start test, so an empty extraction or the wrong procedure
    // fails here rather than as a mismatch later.
    QVERIFY(report.contains(QStringLiteral(":DATE_START is null or")));
    QVERIFY(photos.contains(QStringLiteral(":DATE_START is null or")));
    QString error;
    // Each earlier body is created before any data row runs; a failed create shows its error text.
    QVERIFY2(m_db->exec(report, TDbParams(), &error), qPrintable(error));
    QVERIFY2(m_db->exec(photos, TDbParams(), &error), qPrintable(error));
}

void TestReportPeriodFilters::cleanupTestCase()
{
    m_db.reset();
}

QStringList TestReportPeriodFilters::rows(const QString &sql, const TDbParams &params)
{
    QStringList list;
    QSqlDatabase db = m_db->direct();
    // Every statement runs in its own transaction, so it reads what was committed when it starts.
    db.transaction();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        // A failure becomes the only line of the answer instead of rows, so a comparison shows the
        // server's message.
        list << QStringLiteral("prepare failed: ") + q.lastError().text();
        db.rollback();
        return list;
    }
    for (const auto &p : params.items())
        q.bindValue(QLatin1Char(':') + p.first, TDbParams::normalized(p.second));
    if (!q.exec()) {
        list << QStringLiteral("failed: ") + q.lastError().text();
        db.rollback();
        return list;
    }
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c) {
            const QVariant v = q.value(c);
            // A null must differ from an empty string in the comparison, so it is written as
            // "<null>".
            row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        // Columns are joined with '|', so the first section of a line is the first output column,
        // as reportAnswersAsBefore counts it.
        list << row.join(QLatin1Char('|'));
    }
    // The cursor is closed and the transaction ended before the next statement on the same
    // connection.
    q.finish();
    db.commit();
    return list;
}

qint64 TestReportPeriodFilters::recordsRead()
{
    QSqlDatabase db = m_db->direct();
    // A new transaction sees a new snapshot of the monitoring tables.
    db.transaction();
    QSqlQuery q(db);
    // Stays -1 when the monitoring query fails or finds no row, and oneDayReadsOnlyThatDay stops
    // on that.
    qint64 read = -1;
    // Sequential plus indexed reads of the current attachment, summed since the connection opened,
    // so callers take differences between two calls.
    if (q.exec(QStringLiteral("select r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS from MON$ATTACHMENTS a "
                              "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                              "where a.MON$ATTACHMENT_ID = current_connection")) &&
        q.next())
        read = q.value(0).toLongLong();
    q.finish();
    // Ending the transaction lets the next call start a new one and see fresh counters.
    db.commit();
    return read;
}

void TestReportPeriodFilters::reportAnswersAsBefore_data()
{
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("stop");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("weighings");

    // Both limits are inclusive to the millisecond: 50006 at 23:59:59 is in, 50007 at midnight of
    // the 11th and 50010 late on the 9th are out.
    const QVariant dayStart = at("2026-03-10T00:00:00.000");
    const QVariant dayEnd = at("2026-03-10T23:59:59.999");
    // The day: 50001, 50002, 50004, 50005, 50006 (50003 deleted; 50007 the next day; 50010 the day before).
    QTest::newRow("one day") << dayStart << dayEnd << 0 << 0 << 0 << 5;
    // Scale 301 leaves only 50001; 50003 is on that scale too, but deleted.
    QTest::newRow("one day, scale 301") << dayStart << dayEnd << 301 << 0 << 0 << 1;
    // Scale 302: 50002 and 50006.
    QTest::newRow("one day, scale 302") << dayStart << dayEnd << 302 << 0 << 0 << 2;
    QTest::newRow("one day, type 302") << dayStart << dayEnd << 0 << 302 << 0 << 1;
    // The series value 1 keeps only weighings in a series: 50002 and 50006.
    QTest::newRow("one day, series") << dayStart << dayEnd << 0 << 0 << 1 << 2;
    QTest::newRow("one day, scale, type and series") << dayStart << dayEnd << 302 << 301 << 1 << 1;
    // Equal limits include a weighing at exactly that moment: 50004 at 09:00, while 50003 at the
    // same time is deleted.
    QTest::newRow("limits on the same moment") << at("2026-03-10T09:00:00.000") << at("2026-03-10T09:00:00.000")
                                               << 0 << 0 << 0 << 1;
    // From 08:15 with no end: 50002, 50004, 50005, 50006 and 50007 of the next day; the undated
    // 50008 and 50009 stay out.
    QTest::newRow("start only") << at("2026-03-10T08:15:00.000") << noDate() << 0 << 0 << 0 << 5;
    // Up to 00:09 of the first day: the even old weighings 1000, 1002, 1004, 1006 and 1008 are on
    // scale 301, and 1000 is deleted (i = 0, a multiple of 97), leaving 4.
    QTest::newRow("stop only, scale 301") << noDate() << at("2024-01-01T00:09:00.000") << 301 << 0 << 0 << 4;
    // -1 asks only for more than seven rows.
    QTest::newRow("no limits, type 302") << noDate() << noDate() << 0 << 302 << 0 << -1;
    // With no limits the undated 50009 counts, so the series weighings not deleted are 50002,
    // 50006 and 50009.
    QTest::newRow("no limits, series") << noDate() << noDate() << 0 << 0 << 1 << 3;
    QTest::newRow("an old hour") << at("2024-01-05T10:00:00.000") << at("2024-01-05T10:59:59.999") << 0 << 0 << 0
                                 << -1;
    // Reversed limits match nothing.
    QTest::newRow("stop before start") << dayEnd << dayStart << 0 << 0 << 0 << 0;
    QTest::newRow("a day without weighings") << at("2025-06-01T00:00:00.000") << at("2025-06-01T23:59:59.999") << 0
                                             << 0 << 0 << 0;
    // -1 becomes a typed null, and null filters answer as 0 does: the same five weighings of the
    // day.
    QTest::newRow("Null scale, type and series flag") << dayStart << dayEnd << -1 << -1 << -1 << 5;
}

void TestReportPeriodFilters::reportAnswersAsBefore()
{
    QFETCH(QVariant, start);
    QFETCH(QVariant, stop);
    QFETCH(int, scale);
    QFETCH(int, type);
    QFETCH(int, series);
    QFETCH(int, weighings);
    // Negative values become typed int nulls; 0 and positive ids pass unchanged.
    const auto orNull = [](int v) { return v < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(v); };
    const TDbParams params{{"DS", start}, {"DE", stop}, {"SC", orNull(scale)}, {"TY", orNull(type)},
                           {"SE", orNull(series)}};
    const QStringList now = rows(QStringLiteral("select * from REPORT_WEIGHTINGS_LIST_3(:DS, :DE, :SC, :TY, :SE)"),
                                 params);
    const QStringList before =
        rows(QStringLiteral("select * from EARLIER_REPORT_WEIGHTINGS(:DS, :DE, :SC, :TY, :SE)"), params);
    // Rejects an execution failure of the earlier body, whose line starts with "failed".
    QVERIFY(!before.value(0).startsWith(QStringLiteral("failed")));
    // Equal text lists mean the same rows, with the same values, in the same order.
    QCOMPARE(now, before);
    if (weighings >= 0) {
        // First-column values are counted distinct, so a weighing spread over several rows counts
        // once.
        QSet<QString> ids;
        for (const QString &row : now)
            ids.insert(row.section(QLatin1Char('|'), 0, 0));
        QCOMPARE(ids.size(), weighings);
    } else {
        QVERIFY(now.size() > 7);
    }
}

void TestReportPeriodFilters::photoSearchAnswersAsBefore_data()
{
    QTest::addColumn<int>("weighing");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("stop");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("photos");

    const QVariant dayStart = at("2026-03-10T00:00:00.000");
    const QVariant dayEnd = at("2026-03-10T23:59:59.999");
    // An id selects that weighing's photos, and 50002 has two.
    QTest::newRow("one weighing") << 50002 << noDate() << noDate() << 0 << 0 << 2;
    // With an id given, a period that excludes the weighing and scale and type filters it doesn't
    // match still drop none of its photos.
    QTest::newRow("one weighing, period ignored") << 50002 << at("2020-01-01T00:00:00.000")
                                                  << at("2020-01-02T00:00:00.000") << 301 << 301 << 2;
    // The undated 50008 still gives its photo when asked by id.
    QTest::newRow("an undated weighing") << 50008 << noDate() << noDate() << 0 << 0 << 1;
    QTest::newRow("a weighing without photos") << 50001 << noDate() << noDate() << 0 << 0 << 0;
    // A negative id is not treated like 0: it finds nothing, even over the day that has photos.
    QTest::newRow("a negative id") << -5 << dayStart << dayEnd << 0 << 0 << 0;
    // Id 0 searches the period: 70001, 70002, 70004 of the deleted 50003, and 70006; 70003 is
    // itself deleted and drops out.
    QTest::newRow("one day") << 0 << dayStart << dayEnd << 0 << 0 << 4;
    // Scale 302: both photos of 50002 and the one of 50006.
    QTest::newRow("one day, scale 302") << 0 << dayStart << dayEnd << 302 << 0 << 3;
    // Type 302: the two of 50002 and the one of 50003.
    QTest::newRow("one day, type 302") << 0 << dayStart << dayEnd << 0 << 302 << 3;
    // -1000 is turned into a typed null id, which answers as 0 does.
    QTest::newRow("Null id, one day") << -1000 << dayStart << dayEnd << 0 << 0 << 4;
    // 40 old photos, one for each 500 weighings, plus 70001, 70002, 70004, 70005 of the undated
    // 50008, and 70006, make 45.
    QTest::newRow("no limits") << 0 << noDate() << noDate() << 0 << 0 << 45;
    // 08:20 on the first day is minute 500, so the old photos from i = 500 on are 39, plus the
    // four dated day photos: 43.
    QTest::newRow("start only") << 0 << at("2024-01-01T08:20:00.000") << noDate() << 0 << 0 << 43;
    // Up to that minute come the photos of i = 0 and i = 500; the weighing of the first is
    // deleted, yet its photo still counts.
    QTest::newRow("stop only") << 0 << noDate() << at("2024-01-01T08:20:00.000") << 0 << 0 << 2;
}

void TestReportPeriodFilters::photoSearchAnswersAsBefore()
{
    QFETCH(int, weighing);
    QFETCH(QVariant, start);
    QFETCH(QVariant, stop);
    QFETCH(int, scale);
    QFETCH(int, type);
    QFETCH(int, photos);
    // Scale and type pass unchanged, 0 included; only the id can become null.
    const TDbParams params{{"ID", weighing == -1000 ? QVariant(QMetaType::fromType<int>()) : QVariant(weighing)},
                           {"DS", start},
                           {"DE", stop},
                           {"SC", scale},
                           {"TY", type}};
    const QStringList now =
        rows(QStringLiteral("select * from WEIGHTING_PHOTO_SEARCH(:ID, :DS, :DE, :SC, :TY)"), params);
    const QStringList before = rows(QStringLiteral("select * from EARLIER_PHOTO_SEARCH(:ID, :DS, :DE, :SC, :TY)"),
                                    params);
    QVERIFY(!before.value(0).startsWith(QStringLiteral("failed")));
    QCOMPARE(now, before);
    QCOMPARE(now.size(), photos);
}

void TestReportPeriodFilters::oneDayReadsOnlyThatDay_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("stop");
    QTest::addColumn<int>("rowsOfTheDay");
    QTest::addColumn<bool>("earlierReadOn");

    // 2024-01-02 holds 1,440 of the old weighings (13 of them deleted), far from the table's end.
    QTest::newRow("report, an old hour") << "REPORT_WEIGHTINGS_LIST_3" << "(:DS, :DE, 0, 0, 0)"
                                         << at("2024-01-02T10:00:00.000") << at("2024-01-02T10:59:59.999") << 60 << true;
    // The day has six dated weighings, 50001 to 50006, one of them deleted; so close to the
    // table's end, reading from the start onward costs little, so no gap is required.
    QTest::newRow("report, the newest day") << "REPORT_WEIGHTINGS_LIST_3" << "(:DS, :DE, 0, 0, 0)"
                                            << at("2026-03-10T00:00:00.000") << at("2026-03-10T23:59:59.999") << 6 << false;
    // Scale and type narrow the answer but not the period read, so the bound still counts all 60
    // weighings of the hour.
    QTest::newRow("report, an old hour of one scale") << "REPORT_WEIGHTINGS_LIST_3" << "(:DS, :DE, 301, 301, 0)"
                                                      << at("2024-01-02T10:00:00.000")
                                                      << at("2024-01-02T10:59:59.999") << 60 << true;
    // 1,440 weighings give a bound of 5,810 reads; the earlier photo search is not measured
    // against it.
    QTest::newRow("photo search, an old day") << "WEIGHTING_PHOTO_SEARCH" << "(0, :DS, :DE, 0, 0)"
                                              << at("2024-01-08T00:00:00.000") << at("2024-01-08T23:59:59.999")
                                              << 1440 << false;
}

void TestReportPeriodFilters::oneDayReadsOnlyThatDay()
{
    QFETCH(QString, procedure);
    QFETCH(QString, args);
    QFETCH(QVariant, start);
    QFETCH(QVariant, stop);
    QFETCH(int, rowsOfTheDay);
    QFETCH(bool, earlierReadOn);
    const TDbParams params{{"DS", start}, {"DE", stop}};

    // The earlier report read the table from the period's start onwards: the measure tells them apart.
    qint64 before = recordsRead();
    QVERIFY(before >= 0);
    // The earlier body is chosen by prefix: a REPORT procedure is compared with the earlier
    // report, any other with the earlier photo search.
    const QString earlier = procedure.startsWith(QStringLiteral("REPORT")) ? QStringLiteral("EARLIER_REPORT_WEIGHTINGS")
                                                                          : QStringLiteral("EARLIER_PHOTO_SEARCH");
    // The earlier body runs first, and each call's cost is the rise in the counter between two
    // recordsRead calls around it.
    const QStringList earlierRows = rows(QStringLiteral("select * from ") + earlier + args, params);
    const qint64 earlierRead = recordsRead() - before;

    before = recordsRead();
    const QStringList nowRows = rows(QStringLiteral("select * from ") + procedure + args, params);
    const qint64 read = recordsRead() - before;
    QCOMPARE(nowRows, earlierRows);

    // Each weighing of the period is read once with its scale and series, plus its values
    // and photos by their indexes; a few reads of the monitoring tables themselves.
    const qint64 bound = 4LL * rowsOfTheDay + 50;
    QVERIFY2(read <= bound, qPrintable(QStringLiteral("%1 records read, at most %2 expected").arg(read).arg(bound)));
    if (earlierReadOn)
        QVERIFY2(earlierRead > 5 * bound, qPrintable(QStringLiteral("the earlier body read only %1").arg(earlierRead)));
}

TARVALO_TEST_MAIN(TestReportPeriodFilters)
#include "tst_reportperiodfilters.moc"
