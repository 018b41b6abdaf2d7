#pragma once

#include "masterdata/uAncestorForFormAttribute.h"

class QLineEdit;

// A one-line text of at most 100 characters (data type 17).
class TFormAttributeTextEdit : public TFormAttributeValue
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 100;

    TFormAttributeTextEdit(QWidget *owner, int sizeType, TAttributeType *value);

    QLineEdit *edtValue = nullptr;

    void ResetForNewRecord(bool clear) override;
};
