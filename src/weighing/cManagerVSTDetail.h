#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"

#include <QString>
#include <QVariant>

class TWeighting;

// One node of a weighing's detail tree: a group (value kind 0) with its children, or a
// caption with its value.
class TItemWeightVSTDetail
{
public:
    enum ValueKind { KindNone = 0, KindPlain = 1, KindDateTime = 2, KindText = 3 };

    TItemWeightVSTDetail() = default;
    TItemWeightVSTDetail(const QString &caption, const QVariant &value, int kind, bool bold)
        : Caption(caption), Value(value), Kind(kind), Bold(bold)
    {
    }

    QString Caption;
    QVariant Value;
    int Kind = KindNone;
    bool Bold = false;
    TObjectList<TItemWeightVSTDetail> Children;

    // Longer than 40 characters or holding a line break: shown on several lines.
    bool IsMultiline() const;
    // Empty for Null; a date-time in the short date and time format; else the value as
    // text, line breaks stored as a lone CR shown as line breaks.
    QString GetValueText() const;
};

// Builds the detail tree of a weighing: its information and its attribute values.
class TManagerVSTDetail
{
public:
    TManagerVSTDetail() = delete;
    static void BuildDetails(const TWeighting *weighing, const TObjectList<TWeightingAttribTypeValue> &attributeValues,
                             TObjectList<TItemWeightVSTDetail> &nodes);
};
