// Compiled with the core layer's include paths only: a core unit sees its own headers and
// those of the layers below it; a higher layer's header is not there.
#include "core/uMainComposition.h"
#include "platform/clock.h"
#ifdef UPWARD_INCLUDE
#include "scales/cManagerScales.h"
#endif
