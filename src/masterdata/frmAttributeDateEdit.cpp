/*
 * Builds a date, or date-and-time, edit that may be left empty and is bound to AttrValue.
 * KeepEmptyDateNull watches the edit after each change and, whenever it is empty, writes a null
 * QVariant into the value. An emptied field therefore stores Null.
 */
#include "masterdata/frmAttributeDateEdit.h"

#include "masterdata/cItemAttributeType.h"
#include "platform/nullabledatetimeedit.h"

void KeepEmptyDateNull(NullableDateTimeEdit *edit, TAttributeType *value, QObject *context)
{
    // With no value there is nothing to write to, so no connection is made.
    if (!value)
        return;
    // The connection is tied to context, so it stops firing once the form is destroyed.
    QObject::connect(edit, &NullableDateTimeEdit::valueChanged, context, [edit, value] {
        if (edit->isEmpty())
            value->setProperty("AttrValue", QVariant());
    });
}

TFormAttributeDateEdit::TFormAttributeDateEdit(QWidget *owner, int sizeType, TAttributeType *value, bool withTime)
    : TFormAttributeValue(owner, sizeType, value)
{
    setObjectName(QStringLiteral("FormAttributeDateEdit"));
    dateEdit = new NullableDateTimeEdit(withTime ? NullableDateTimeEdit::Kind::DateTime : NullableDateTimeEdit::Kind::Date,
                                        this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    // With no popup and no spin arrows, the date is typed.
    dateEdit->setCalendarPopup(false);
    dateEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    SetupControl(dateEdit, QStringLiteral("AttrValue"));
    KeepEmptyDateNull(dateEdit, value, this);
}

TFormAttributeDateEdit *TFormAttributeDateEdit::CreateDate(QWidget *owner, int sizeType, TAttributeType *value)
{
    return new TFormAttributeDateEdit(owner, sizeType, value, false);
}

TFormAttributeDateEdit *TFormAttributeDateEdit::CreateDateTime(QWidget *owner, int sizeType, TAttributeType *value)
{
    return new TFormAttributeDateEdit(owner, sizeType, value, true);
}

void TFormAttributeDateEdit::ResetForNewRecord(bool clear)
{
    ResetBound(clear, QVariant(), !IsNullOrZero(BoundValue()));
}
