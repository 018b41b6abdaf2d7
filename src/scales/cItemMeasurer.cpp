/*
 * Only hands the parent to the base; every field keeps its declared default.
 */
#include "scales/cItemMeasurer.h"

TMeasurer::TMeasurer(QObject *parent) : TItemDBBase(parent)
{
}
