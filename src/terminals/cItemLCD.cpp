/*
 * Resets a panel item to an empty one.
 */
#include "terminals/cItemLCD.h"

TItemLCD::TItemLCD(QObject *parent) : TItemDBBase(parent) {}

void TItemLCD::Clear()
{
    // Copying from a fresh item brings the base fields back to their defaults; the three own
    // fields are reset by hand.
    TItemLCD empty;
    TItemDBBase::CopyFrom(empty);
    IsActive = false;
    Number = 0;
    DataType = 0;
}
