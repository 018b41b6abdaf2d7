#pragma once

#include "core/uMainComposition.h"

// The program's composition: every subsystem's ribbon entries with their rights, the scale
// buttons, and the order in which the singletons are released (the connection first).
TMainComposition TarvaloComposition();
