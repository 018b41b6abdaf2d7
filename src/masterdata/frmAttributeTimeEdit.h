#pragma once

#include "masterdata/uAncestorForFormAttribute.h"

class NullableDateTimeEdit;

// A time of day that may be empty (data type 15).
class TFormAttributeTimeEdit : public TFormAttributeValue
{
    Q_OBJECT
public:
    TFormAttributeTimeEdit(QWidget *owner, int sizeType, TAttributeType *value);

    NullableDateTimeEdit *timeEdit = nullptr;

    void ResetForNewRecord(bool clear) override;
};
