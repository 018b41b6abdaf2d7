#pragma once

#include "masterdata/uAncestorForFormAttribute.h"

class NullableDateTimeEdit;

// A date (data type 13) or a date with time (data type 14) that may be empty.
class TFormAttributeDateEdit : public TFormAttributeValue
{
    Q_OBJECT
public:
    static TFormAttributeDateEdit *CreateDate(QWidget *owner, int sizeType, TAttributeType *value);
    static TFormAttributeDateEdit *CreateDateTime(QWidget *owner, int sizeType, TAttributeType *value);

    NullableDateTimeEdit *dateEdit = nullptr;

    void ResetForNewRecord(bool clear) override;

private:
    TFormAttributeDateEdit(QWidget *owner, int sizeType, TAttributeType *value, bool withTime);
};

// Keeps an emptied date or time edit's value a true Null (not an invalid date).
void KeepEmptyDateNull(NullableDateTimeEdit *edit, TAttributeType *value, QObject *context);
