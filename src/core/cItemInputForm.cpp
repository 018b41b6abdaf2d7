/*
 * Value readers for one dialog field, and the input form, whose three fields are created as its Qt
 * children.
 */
#include "core/cItemInputForm.h"

TItemPropertyForm::TItemPropertyForm(QObject *parent)
    : TBaseControlBind(parent)
{
}

bool TItemPropertyForm::GetValueAsBoolean() const
{
    // An unset or null value counts as no before toBool is asked.
    if (!m_value.isValid() || m_value.isNull())
        return false;
    return m_value.toBool();
}

QString TItemPropertyForm::GetValueAsString() const
{
    return m_value.toString();
}

TItemInputForm::TItemInputForm(QObject *parent)
    : TBaseControlBind(parent),
      m_text(new TItemPropertyForm(this)),
      m_bool1(new TItemPropertyForm(this)),
      m_bool2(new TItemPropertyForm(this))
{
}
