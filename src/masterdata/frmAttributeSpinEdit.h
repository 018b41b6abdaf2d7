#pragma once

#include "masterdata/uAncestorForFormAttribute.h"

class QAbstractSpinBox;

// A whole number (data type 11) or a real number shown as "0.##" (data type 12).
class TFormAttributeSpinEdit : public TFormAttributeValue
{
    Q_OBJECT
public:
    static TFormAttributeSpinEdit *CreateInteger(QWidget *owner, int sizeType, TAttributeType *value);
    static TFormAttributeSpinEdit *CreateFloat(QWidget *owner, int sizeType, TAttributeType *value);

    QAbstractSpinBox *spinEdit = nullptr;
    bool IsFloat() const { return m_isFloat; }

    void ResetForNewRecord(bool clear) override;

private:
    TFormAttributeSpinEdit(QWidget *owner, int sizeType, TAttributeType *value, bool isFloat);
    bool m_isFloat;
};
