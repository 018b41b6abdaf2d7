/*
 * Sets up a series weighing test database on top of WeighingCase and offers helpers that write
 * rows straight into it with SQL. The constructor configures one scale with two decimals, three
 * attribute types and a weighing type that is linked to the scale and flagged as series. Its
 * outcome is kept in ok, so a test should check ok before calling fill(). series(), weighing() and
 * value() each insert one row and return false when the insert fails. fill() chains them to build
 * one fixed day of data.
 */
#pragma once

#include "weighing/cManagerSeries.h"
#include "weighing/cManagerWeightingSeries.h"
#include "weighingfixture.h"

#include <QDateTime>

namespace SeriesFixture {
const int kType = 360;
const int kAxles = 401;    // integer
const int kMoisture = 402; // real
const int kPlate = 403;    // text
const QDate kDay(2026, 3, 10);
const QString kPrefix = QStringLiteral("2026/03/10/");

// A series weighing type on one scale, series rows and weighings written straight into
// the database.
class SeriesCase : public WeighingCase
{
public:
    SeriesCase()
    {
        // When the base case could not open its database, nothing is set up and ok stays false.
        if (!isValid())
            return;
        scaleId = scale(QStringLiteral("Batch scale"), [](TScale &s) { s.SetAccuracy(2); });
        // The && chain stops at the first failing step, so ok is true only if every step
        // succeeded. The update targets row 370, the id just given to link(), which marks that
        // scale/type pair as series.
        ok = scaleId > 0 && attributeType(kAxles, QStringLiteral("Axles"), 11)
             && attributeType(kMoisture, QStringLiteral("Moisture"), 12)
             && attributeType(kPlate, QStringLiteral("Plate"), 17)
             && weightingType(kType, QStringLiteral("Batch"), {kAxles, kMoisture, kPlate}) && link(370, scaleId, kType)
             && exec(QStringLiteral("update SCALE_WEIGHT_TYPE set IS_SERIES = 1 where ID = 370"));
    }
    // Every insert goes through here, so a failing step in a chain logs its own SQL and the
    // database error before the chain returns false.
    bool exec(const QString &sql, const TDbParams &params = TDbParams())
    {
        QString error;
        const bool done = db().exec(sql, params, &error);
        if (!done)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return done;
    }
    // A series row (ids from 800 stay clear of the generator's); nbr and prefix Null when nbr is 0.
    bool series(int id, const QString &name, int nbr = 0, const QString &prefix = QString(), bool deleted = false,
                int author = 1)
    {
        // The nulls are typed (int, QString) so that binding knows each column's type. A prefix
        // given with nbr 0 or below is dropped as well. IS_ACTIVE is always written as 1.
        return exec(QStringLiteral("insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, NBR, FORMAT_NUM, IS_DELETED, "
                                   "ID_AUTHOR) values (:ID, :N, 1, :NBR, :F, :D, :A)"),
                    TDbParams{{"ID", id}, {"N", name},
                              {"NBR", nbr > 0 ? QVariant(nbr) : QVariant(QMetaType::fromType<int>())},
                              {"F", nbr > 0 ? QVariant(prefix) : QVariant(QMetaType::fromType<QString>())},
                              {"D", deleted}, {"A", author}});
    }
    bool weighing(int id, int seriesId, double net, const QDateTime &at, bool deleted = false)
    {
        // WEIGHT_NBR is derived as id - 500, so 501 gets 1. Tare is fixed at 10 and gross is net +
        // 10, so net 100 is stored as gross 110 and tare 10. The author is always 1.
        return exec(QStringLiteral("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, "
                                   "ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_TARE, VALUE_NET, IS_DELETED, "
                                   "CREATION_DATE, ID_AUTHOR) values (:ID, :N, :S, :T, :SE, :G, 10, :NE, :D, :C, 1)"),
                    TDbParams{{"ID", id}, {"N", id - 500}, {"S", scaleId}, {"T", kType}, {"SE", seriesId},
                              {"G", net + 10}, {"NE", net}, {"D", deleted}, {"C", at}});
    }
    bool value(int weighing, int attribute, const char *column, const QVariant &v)
    {
        // The column name is spliced into the SQL text, so it must be a real WEIGHT_ATTR_VALUE
        // column. Row ids come from the pre-incremented counter.
        return exec(QStringLiteral("insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, %1, "
                                   "ID_AUTHOR) values (:ID, :W, :A, :V, 1)")
                        .arg(QLatin1String(column)),
                    TDbParams{{"ID", ++m_nextValue}, {"W", weighing}, {"A", attribute}, {"V", v}});
    }
    // Two series of the day: "Quarry 1" with three weighings (net 100, 200, 300; axles 2,
    // 3, none) and "Quarry 2" with two (net 50, 70), one more deleted weighing, and a
    // series "Yard ""B""" whose name has quotes (net 5).
    bool fill()
    {
        // The value rows get ids 901 to 905 in call order. Weighing 501 also gets moisture 1.5,
        // and weighing 504 has no attribute values at all.
        return series(801, QStringLiteral("Quarry 1")) && series(802, QStringLiteral("Quarry 2"))
               && series(803, QStringLiteral("Yard \"B\""))
               && weighing(501, 801, 100, QDateTime(kDay, QTime(8, 0))) && value(501, kAxles, "VALUE_INTEGER", 2)
               && value(501, kMoisture, "VALUE_FLOAT", 1.5)
               && weighing(502, 802, 50, QDateTime(kDay, QTime(8, 30))) && value(502, kAxles, "VALUE_INTEGER", 4)
               && weighing(503, 801, 200, QDateTime(kDay, QTime(9, 0))) && value(503, kAxles, "VALUE_INTEGER", 3)
               && weighing(504, 801, 300, QDateTime(kDay, QTime(10, 0)))
               && weighing(505, 802, 70, QDateTime(kDay, QTime(11, 0))) && value(505, kAxles, "VALUE_INTEGER", 5)
               && weighing(506, 802, 999, QDateTime(kDay, QTime(12, 0)), true)
               && weighing(507, 803, 5, QDateTime(kDay, QTime(13, 0)));
    }

    // Stays 0 when the scale could not be created.
    int scaleId = 0;
    bool ok = false;

private:
    // Pre-incremented before use, so the first value row gets id 901.
    int m_nextValue = 900;
};
} // namespace SeriesFixture
