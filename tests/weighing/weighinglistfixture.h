/*
 * Inserts weighings, their attribute values, elements and element texts as raw SQL rows, so the
 * list, search, chart and photo code can be tested against known data. Each weighing's derived
 * columns (number, net, unit, editor) are computed from one Weighing value. The value, element and
 * element-text rows refer to weighings, attribute types and elements by id, so the rows they point
 * to have to be written too.
 */
#pragma once

#include "weighingfixture.h"

#include <QDateTime>

// Weighings written straight into a test database, for the list, its search, its chart
// and its photos.
class WeighingListCase : public WeighingCase
{
public:
    using WeighingCase::WeighingCase;

    // One row of WEIGHTING. Fields left at zero for scale, type or author are stored as null.
    struct Weighing
    {
        int id = 0;
        QDateTime created;
        int scale = 0;
        int type = 0;
        double gross = 0;
        double tare = 0;
        // Stored as IS_DELETED, so a row can be present in the table but flagged deleted.
        bool deleted = false;
        int author = 1;
        bool handTare = false;
        // Stored as ALIBI_NBR.
        int alibi = 0;
    };

    // The number is the id - 300, the unit 25, net = gross - tare.
    bool weighing(const Weighing &w)
    {
        QString error;
        // Both net columns get gross minus tare; for example, gross 1200 and tare 200 store 1000.
        // id 305 gets number 5. The creation time and author are also written as the edit time and
        // editor.
        const bool ok = db().exec(
            QStringLiteral("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, VALUE_GROSS, VALUE_TARE, "
                           "VALUE_NET, VALUE_REAL, ALIBI_NBR, IS_HAND_TARE, ID_UNIT, IS_DELETED, CREATION_DATE, "
                           "ID_AUTHOR, EDIT_DATE, ID_EDITOR) values (:ID, :NBR, :S, :T, :G, :TA, :N, :N, :A, :H, 25, "
                           ":D, :C, :AU, :C, :AU)"),
            TDbParams{{"ID", w.id},
                      {"NBR", w.id - 300},
                      {"S", w.scale > 0 ? QVariant(w.scale) : QVariant(QMetaType::fromType<int>())},
                      {"T", w.type > 0 ? QVariant(w.type) : QVariant(QMetaType::fromType<int>())},
                      {"G", w.gross},
                      {"TA", w.tare},
                      {"N", w.gross - w.tare},
                      {"A", w.alibi},
                      {"H", w.handTare},
                      {"D", w.deleted},
                      {"C", w.created},
                      {"AU", w.author > 0 ? QVariant(w.author) : QVariant(QMetaType::fromType<int>())}},
            &error);
        // On failure, the database's error text is logged as a warning before false is returned.
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

    // One stored value: column is the value column of its data type.
    bool value(int id, int weighing, int attribute, const QString &column, const QVariant &v)
    {
        QString error;
        // The column name is pasted into the SQL text rather than bound, so it must name a real
        // value column of WEIGHT_ATTR_VALUE.
        const bool ok = db().exec(QStringLiteral("insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, %1, "
                                                 "ID_AUTHOR) values (:ID, :W, :A, :V, 1)")
                                      .arg(column),
                                  TDbParams{{"ID", id}, {"W", weighing}, {"A", attribute}, {"V", v}}, &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

    bool element(int id, int type, const QString &name)
    {
        return db().exec(QStringLiteral("insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE, ID_AUTHOR) values (:ID, :N, :T, 1)"),
                         TDbParams{{"ID", id}, {"N", name}, {"T", type}});
    }
    // The text goes to VALUE_TEXT_100, the only value column this helper writes.
    bool elementText(int id, int element, int attribute, const QString &text)
    {
        return db().exec(QStringLiteral("insert into ELEM_ATTR_VALUE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, "
                                        "ID_AUTHOR) values (:ID, :E, :A, :V, 1)"),
                         TDbParams{{"ID", id}, {"E", element}, {"A", attribute}, {"V", text}});
    }
};
