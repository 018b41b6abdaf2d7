/*
 * Time-of-day attribute editor built on the nullable date-time widget, with a reset that sets the
 * bound value to null.
 */
#include "masterdata/frmAttributeTimeEdit.h"

#include "masterdata/frmAttributeDateEdit.h"
#include "platform/nullabledatetimeedit.h"

TFormAttributeTimeEdit::TFormAttributeTimeEdit(QWidget *owner, int sizeType, TAttributeType *value)
    : TFormAttributeValue(owner, sizeType, value)
{
    setObjectName(QStringLiteral("FormAttributeTimeEdit"));
    timeEdit = new NullableDateTimeEdit(NullableDateTimeEdit::Kind::Time, this);
    timeEdit->setObjectName(QStringLiteral("timeEdit"));
    SetupControl(timeEdit, QStringLiteral("AttrValue"));
    // Runs after SetupControl so the helper works on an editor that is already bound to the value.
    KeepEmptyDateNull(timeEdit, value, this);
}

void TFormAttributeTimeEdit::ResetForNewRecord(bool clear)
{
    // The reset value is an invalid QVariant, and the third argument is true only when the bound
    // value is not null or zero.
    ResetBound(clear, QVariant(), !IsNullOrZero(BoundValue()));
}
