#pragma once

#include "report/reportdesigner.h"

#include <QList>

// What the program's layouts can read: the ticket variables, the report variables
// and the report columns, in the active language.
QList<ReportPaletteGroup> DesignerPaletteGroups();
