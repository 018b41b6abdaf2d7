/*
 * Builds a check box for a yes/no attribute, captioned with the attribute's name when one is
 * given. It is bound to the value's AttrValue property through the shared attribute base, and a
 * reset passes false as the value to fall back to.
 */
#include "masterdata/frmAttributeCheckBox.h"

#include "masterdata/cItemAttributeType.h"

#include <QCheckBox>
#include <QKeyEvent>

TFormAttributeCheckBox::TFormAttributeCheckBox(QWidget *owner, int sizeType, TAttributeType *value)
    : TFormAttributeValue(owner, sizeType, value)
{
    setObjectName(QStringLiteral("FormAttributeCheckBox"));
    checkBox = new QCheckBox(this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    if (value)
        checkBox->setText(value->Name());
    SetupControl(checkBox, QStringLiteral("AttrValue"), true, false);
}

void TFormAttributeCheckBox::ResetForNewRecord(bool clear)
{
    ResetBound(clear, false, true);
}
