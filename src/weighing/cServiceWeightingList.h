#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"

#include <QDateTime>

class TDataSourceWeightingList;
class TDbTransaction;

// Reads the weighing list, searches it, marks a weighing deleted and reads the attribute
// values of one weighing for the detail tree and tickets. No state.
class TServiceWeightingList
{
public:
    // The weighings of the period (an invalid date: no limit) into the list's source.
    void LoadList(TDataSourceWeightingList &query, const QDateTime &start, const QDateTime &end);
    // The search result: the dates only with WithDates, the number only with WithIdWeighting.
    void SearchList(const TWeightingSearcher &criteria, TDataSourceWeightingList &query, const QDateTime &start,
                    const QDateTime &end);
    // Marks the weighing deleted, in tx or in a transaction of its own.
    void DeleteWeighing(int weighingId, TDbTransaction *tx, TResultRec &result);
    // One value per attribute of the weighing's type, in the type's order; dictionary
    // items and elements as their names. Contractors get their address lines, products
    // their code in front.
    void LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list);

    // A CR alone (how element lines are joined and how some stations stored line
    // breaks) becomes a line feed, so that every display shows a line break.
    static QString NormalizeLineBreaks(const QString &text);
};
