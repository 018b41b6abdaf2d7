/*
 * Single-line text attribute editor whose input is capped at MaxLength; a reset empties the bound
 * value.
 */
#include "masterdata/frmAttributeTextEdit.h"

#include <QLineEdit>

TFormAttributeTextEdit::TFormAttributeTextEdit(QWidget *owner, int sizeType, TAttributeType *value)
    : TFormAttributeValue(owner, sizeType, value)
{
    setObjectName(QStringLiteral("FormAttributeTextEdit"));
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setMaxLength(MaxLength);
    SetupControl(edtValue, QStringLiteral("AttrValue"));
}

void TFormAttributeTextEdit::ResetForNewRecord(bool clear)
{
    // The third argument is true only when the bound value is not null or empty.
    ResetBound(clear, QString(), !IsNullOrEmpty(BoundValue()));
}
