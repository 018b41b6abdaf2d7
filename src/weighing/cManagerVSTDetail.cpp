/*
 * Turns one weighing and its attribute values into a two-level tree for display. The tree has a
 * group with the weighing's own information and a group with the attribute values. Each leaf
 * carries a caption, a value, a value kind and a bold flag. BuildDetails gets the unit, scale,
 * user and weighing type names from their managers, fetching the scale and type lists before it
 * looks anything up by id. The node methods decide how each value becomes text and whether it
 * needs several lines.
 */
#include "weighing/cManagerVSTDetail.h"

#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "scales/cManagerScales.h"
#include "weighing/cItemWeighting.h"
#include "weighing/cServiceWeightingList.h"

bool TItemWeightVSTDetail::IsMultiline() const
{
    const QString text = GetValueText();
    // This works on the shown text, not the raw value. A 41-character text, or one holding a CR or
    // LF, counts as multiline.
    return text.size() > 40 || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString TItemWeightVSTDetail::GetValueText() const
{
    // Group nodes are built with an empty QVariant, so their value text is empty.
    if (Value.isNull() || !Value.isValid())
        return QString();
    if (Kind == KindDateTime)
        return THelpFunctions::DateTimeToText(Value.toDateTime());
    // Every other kind, numbers included, becomes text with its line breaks normalized by the
    // weighing list service.
    return TServiceWeightingList::NormalizeLineBreaks(Value.toString());
}

void TManagerVSTDetail::BuildDetails(const TWeighting *weighing,
                                     const TObjectList<TWeightingAttribTypeValue> &attributeValues,
                                     TObjectList<TItemWeightVSTDetail> &nodes)
{
    // The output list is cleared first, so a null weighing leaves an empty tree.
    nodes.Clear();
    if (!weighing)
        return;
    const QString unit = TManagerDictionaries::GetInstance()->GetUnitName(weighing->IdUnit());
    TManagerScales *scales = TManagerScales::GetInstance();
    // The scale list is fetched before the scale is looked up by id; the weighing types get the
    // same treatment further down.
    scales->GetScales();
    const TScale *scale = scales->GetScaleById(weighing->IdScale());
    // Without a known scale, weights show 0 decimals and the scale name is empty.
    const int decimals = scale ? scale->Accuracy() : 0;
    const QString scaleName = scale ? scale->Name() : QString();
    // A weight becomes the value's text with the scale's number of decimals, a space, then the
    // unit name.
    auto measured = [&](double value) {
        return QVariant(THelpFunctions::FloatToText(value, decimals) + QLatin1Char(' ') + unit);
    };

    TItemWeightVSTDetail *info =
        nodes.AddNew(strtxtManagerWeightVSTDetail001, QVariant(), TItemWeightVSTDetail::KindNone, false);
    // The number and the three weights are the leaves shown in bold.
    info->Children.AddNew(strtxtFormWeightingList005, weighing->Nbr(), TItemWeightVSTDetail::KindPlain, true);
    // The edit date appears only for a modified weighing.
    if (weighing->IsModified())
        info->Children.AddNew(strtxtManagerWeightVSTDetail002, weighing->EditDate(), TItemWeightVSTDetail::KindDateTime,
                              false);
    info->Children.AddNew(strtxtFormWeightingList006, weighing->CreationDate(), TItemWeightVSTDetail::KindDateTime,
                          false);
    info->Children.AddNew(strtxtFormWeightingList007, TManagerUsers::GetInstance()->GetUserName(weighing->IdAuthor()),
                          TItemWeightVSTDetail::KindText, false);
    info->Children.AddNew(strtxtFormWeightingList008, scaleName, TItemWeightVSTDetail::KindText, false);
    TManagerWeightingTypes *types = TManagerWeightingTypes::GetInstance();
    types->GetWeightingTypes();
    info->Children.AddNew(strtxtFormWeightingList009, types->GetWeightingTypeName(weighing->IdWeightingType()),
                          TItemWeightVSTDetail::KindText, false);
    // The alibi number is listed only when it is positive.
    if (weighing->AlibiNbr() > 0)
        info->Children.AddNew(strtxtFormWeightingList021, weighing->AlibiNbr(), TItemWeightVSTDetail::KindPlain, false);
    info->Children.AddNew(strtxtFormWeightingList012, measured(weighing->ValueGross()), TItemWeightVSTDetail::KindText,
                          true);
    // A hand tare takes its own caption; the value is the tare either way.
    info->Children.AddNew(weighing->IsHandTare() ? strtxtFormWeightingList022 : strtxtFormWeightingList011,
                          measured(weighing->ValueTare()), TItemWeightVSTDetail::KindText, true);
    info->Children.AddNew(strtxtFormWeightingList010, measured(weighing->ValueNet()), TItemWeightVSTDetail::KindText,
                          true);

    TItemWeightVSTDetail *attributes =
        nodes.AddNew(strtxtManagerWeightVSTDetail003, QVariant(), TItemWeightVSTDetail::KindNone, false);
    // Each attribute leaf's caption is the attribute name with a colon appended, and its value is
    // the attribute value as text.
    for (const TWeightingAttribTypeValue *value : attributeValues)
        attributes->Children.AddNew(value->Name() + QLatin1Char(':'), value->AttrValueAsString(),
                                    TItemWeightVSTDetail::KindText, false);
}
