/*
 * Builds a report test database and helpers around it. ReportCase extends WeighingCase and, when
 * the base is valid, fills one scale, ten attribute types, a weighing type, a dictionary and six
 * weighings, recording success in ok. Tests then call prepare to set the shared report manager's
 * criteria for kDay and check fields, takeChecked to copy those fields into the criteria, and
 * field or column to inspect the results. layoutsDir points at the report layouts in the source
 * tree.
 */
#pragma once

#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerLicence.h"
#include "report/memtable.h"
#include "support/testdatadir.h"
#include "weighing/cManagerReports.h"
#include "weighingfixture.h"

#include <QDir>

namespace ReportFixture {

// Ids used by both fill and the tests; kDictionary matches the literal 350 in the dictionary
// inserts.
const int kType = 360;
const int kDictionary = 350;
const int kContractor = 401; // dictionary item
const int kMoisture = 402;   // real
const int kChecked = 403;    // yes/no
const int kVehicle = 404;    // text
const QDate kDay(2026, 3, 10);

// Weighings of one day on one scale, with the awkward values reports meet: decimals,
// yes/no, names with an apostrophe and a "%", a deleted weighing and one in the last
// second of the day.
class ReportCase : public WeighingCase
{
public:
    ReportCase()
    {
        // With an invalid base nothing is inserted and ok stays false, so tests should check ok
        // first.
        if (!isValid())
            return;
        ok = fill();
    }
    bool exec(const QString &sql, const TDbParams &params = TDbParams())
    {
        QString error;
        // On failure the SQL and the database's error text are logged together, and false is
        // returned.
        const bool done = db().exec(sql, params, &error);
        if (!done)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return done;
    }

    bool weighing(int id, int nbr, double gross, double tare, double net, const QDateTime &at, bool deleted = false,
                  int series = 0)
    {
        return exec(QStringLiteral("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, "
                                   "ID_WEIGHTING_SERIES, VALUE_GROSS, VALUE_TARE, VALUE_NET, IS_DELETED, "
                                   "CREATION_DATE, ID_AUTHOR) values (:ID, :N, :S, :T, :SE, :G, :TA, :NE, :D, :C, 1)"),
                    TDbParams{{"ID", id}, {"N", nbr}, {"S", scaleId}, {"T", kType},
                              {"SE", series > 0 ? QVariant(series) : QVariant(QMetaType::fromType<int>())},
                              {"G", gross}, {"TA", tare}, {"NE", net}, {"D", deleted}, {"C", at}});
    }
    bool value(int weighing, int attribute, const char *column, const QVariant &v)
    {
        // Static, so it is shared by every ReportCase and every call: ids start at 901 and keep
        // rising across tests in one process.
        static int next = 900;
        // The caller's column name picks the typed value column and is pasted into the SQL text,
        // so only constant names are passed.
        return exec(QStringLiteral("insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, %1, "
                                   "ID_AUTHOR) values (:ID, :W, :A, :V, 1)")
                        .arg(QLatin1String(column)),
                    TDbParams{{"ID", ++next}, {"W", weighing}, {"A", attribute}, {"V", v}});
    }

    bool fill()
    {
        scaleId = scale(QStringLiteral("Truck scale"), [](TScale &s) { s.SetAccuracy(2); });
        if (scaleId <= 0)
            return false;
        // Becomes ten ids once the loop adds 405 to 410; all of them are given to the weighing
        // type.
        QList<int> attributes{kContractor, kMoisture, kChecked, kVehicle};
        if (!attributeType(kContractor, QStringLiteral("Contractor"), 16, kDictionary)
            || !attributeType(kMoisture, QStringLiteral("Moisture"), 12)
            || !attributeType(kChecked, QStringLiteral("Checked"), 19)
            || !attributeType(kVehicle, QStringLiteral("Vehicle"), 17))
            return false;
        // More attributes, so that up to sixteen fields can be chosen.
        for (int i = 405; i <= 410; ++i) {
            if (!attributeType(i, QStringLiteral("Note %1").arg(i), 17))
                return false;
            attributes << i;
        }
        if (!weightingType(kType, QStringLiteral("Delivery"), attributes) || !link(370, scaleId, kType))
            return false;
        if (!exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (350, 'Contractors', 1)")))
            return false;
        // "50% Mix" and "50x Mix" differ only by the '%', so a search treating it as a wildcard
        // would match both.
        const QStringList names{QStringLiteral("O'Brien & Sons"), QStringLiteral("50% Mix"),
                                QStringLiteral("50x Mix")};
        for (int i = 0; i < names.size(); ++i) {
            // Items get ids 351, 352 and 353 in list order, so 351 is the apostrophe name.
            if (!exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) "
                                     "values (:ID, 350, :N, 1)"),
                      TDbParams{{"ID", 351 + i}, {"N", names.at(i)}}))
                return false;
        }
        // The && chain stops at the first failed insert. Weighing 504 is deleted, 505 falls half a
        // second before midnight, 506 is on the next day, and 502 to 506 lack some or all
        // attribute values.
        return weighing(501, 11, 120.5, 20.5, 100, QDateTime(kDay, QTime(8, 0)))
               && value(501, kContractor, "VALUE_ID_DICT_ITEM", 351) && value(501, kMoisture, "VALUE_FLOAT", 12.25)
               && value(501, kChecked, "VALUE_BOOLEAN", 1) && value(501, kVehicle, "VALUE_TEXT_100", "WX 1")
               && weighing(502, 12, 40, 20, 20, QDateTime(kDay, QTime(9, 0)))
               && value(502, kContractor, "VALUE_ID_DICT_ITEM", 352) && value(502, kMoisture, "VALUE_FLOAT", 0.5)
               && value(502, kChecked, "VALUE_BOOLEAN", 0)
               && weighing(503, 13, 35, 25, 10, QDateTime(kDay, QTime(10, 0)))
               && value(503, kContractor, "VALUE_ID_DICT_ITEM", 353)
               && weighing(504, 14, 999, 0, 999, QDateTime(kDay, QTime(11, 0)), true)
               && value(504, kContractor, "VALUE_ID_DICT_ITEM", 351)
               && weighing(505, 15, 10, 5, 5, QDateTime(kDay, QTime(23, 59, 59, 500)))
               && weighing(506, 16, 70, 20, 50, QDateTime(kDay.addDays(1), QTime(0, 0)));
    }

    // The criteria of the one day, with the fields of the given ids checked.
    TManagerReports *prepare(const QList<int> &checked, int sortField = ReportPseudoField::WeighingNumber)
    {
        // The manager is a single shared instance, so each call overwrites whatever criteria an
        // earlier test left.
        TManagerReports *m = TManagerReports::GetInstance();
        TInputForReport &c = m->Criteria();
        c.SetIdWeightingType(kType);
        c.SetDateType(TInputForReport::OneDay);
        c.SetCustomDate(QDateTime(kDay, QTime(0, 0)));
        c.SetIdSortField(sortField);
        m->LoadReportFields();
        // Each field is checked only if its id is in the list; every other field is unchecked.
        for (TReportField *f : m->Fields())
            f->SetChecked(checked.contains(f->IdField()));
        return m;
    }

    // Copies the checked fields into the criteria, as printing and export do.
    static void takeChecked(TManagerReports *m)
    {
        // Cleared first so that repeated calls do not add the fields twice.
        m->Criteria().ListReportFields().Clear();
        for (const TReportField *f : m->Fields()) {
            if (f->Checked())
                m->Criteria().ListReportFields().AddNew()->CopyFrom(*f);
        }
    }
    static TReportField *field(TManagerReports *m, int id)
    {
        for (TReportField *f : m->Fields()) {
            if (f->IdField() == id)
                return f;
        }
        // Returns nullptr when no loaded field has the id.
        return nullptr;
    }
    static QStringList column(const MemTable &table, const QString &name)
    {
        QStringList values;
        const int c = table.ColumnIndex(name);
        for (int r = 0; r < table.RecordCount(); ++r)
            values << table.RecordValue(r, c).toString();
        return values;
    }

    int scaleId = 0;
    // Set by the constructor from fill's result.
    bool ok = false;
};

inline QString layoutsDir()
{
    // Layouts are read from the source tree, not from a build copy.
    return QDir(TestPaths::sourceDir()).filePath(QStringLiteral("resources/reports"));
}

} // namespace ReportFixture
