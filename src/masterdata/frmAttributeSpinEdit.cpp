/*
 * Integer and real-number attribute editors built on Qt spin boxes, made through two factories
 * that share a private constructor. The float variant uses a local subclass that formats values
 * itself, and a reset puts zero of the matching type back into the bound value.
 */
#include "masterdata/frmAttributeSpinEdit.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>

#include <limits>

namespace {
// Shows at most two decimals and no trailing zeros, while editing too.
class SpinEditFloat : public QDoubleSpinBox
{
public:
    explicit SpinEditFloat(QWidget *parent) : QDoubleSpinBox(parent)
    {
        setDecimals(2);
        // Rounds shown and entered values to two decimals; the range stays within ±1e12.
        setRange(-1e12, 1e12);
    }

    QString textFromValue(double value) const override
    {
        QString text = locale().toString(value, 'f', 2);
        const QString point = locale().decimalPoint();
        // Zeros are trimmed only when a decimal point is present. Examples: 1.50 gives "1.5" and
        // 3.00 gives "3".
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(point.size());
        }
        // A tiny negative such as -0.001 becomes "-0.00", is trimmed to "-0" and is then shown as
        // "0".
        if (text == QLatin1String("-0"))
            text = QStringLiteral("0");
        return text;
    }
};
} // namespace

TFormAttributeSpinEdit::TFormAttributeSpinEdit(QWidget *owner, int sizeType, TAttributeType *value, bool isFloat)
    : TFormAttributeValue(owner, sizeType, value), m_isFloat(isFloat)
{
    setObjectName(QStringLiteral("FormAttributeSpinEdit"));
    if (isFloat) {
        spinEdit = new SpinEditFloat(this);
    } else {
        auto *spin = new QSpinBox(this);
        // Widens the range so any int can be entered.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spinEdit = spin;
    }
    spinEdit->setObjectName(QStringLiteral("spinEdit"));
    spinEdit->setGroupSeparatorShown(false);
    SetupControl(spinEdit, QStringLiteral("AttrValue"));
}

TFormAttributeSpinEdit *TFormAttributeSpinEdit::CreateInteger(QWidget *owner, int sizeType, TAttributeType *value)
{
    return new TFormAttributeSpinEdit(owner, sizeType, value, false);
}

TFormAttributeSpinEdit *TFormAttributeSpinEdit::CreateFloat(QWidget *owner, int sizeType, TAttributeType *value)
{
    return new TFormAttributeSpinEdit(owner, sizeType, value, true);
}

void TFormAttributeSpinEdit::ResetForNewRecord(bool clear)
{
    ResetBound(clear, m_isFloat ? QVariant(0.0) : QVariant(0), true);
}
