#pragma once

#include "masterdata/uAncestorForFormAttribute.h"

class QCheckBox;

// A yes/no value (data type 19): a check box captioned with the attribute's name.
class TFormAttributeCheckBox : public TFormAttributeValue
{
    Q_OBJECT
public:
    TFormAttributeCheckBox(QWidget *owner, int sizeType, TAttributeType *value);

    QCheckBox *checkBox = nullptr;

    void ResetForNewRecord(bool clear) override;
};
