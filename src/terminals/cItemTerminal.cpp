/*
 * Constructs and copies terminal list rows.
 */
#include "terminals/cItemTerminal.h"

TItemTerminal::TItemTerminal(QObject *parent) : TItemDBBase(parent) {}

// Copies the base fields and the active flag, then sets the modified flag from the source.
void TItemTerminal::CopyFrom(const TItemTerminal &source)
{
    TItemDBBase::CopyFrom(source);
    m_isActive = source.m_isActive;
    SetIsModified(source.IsModified());
}
