// Compiled by CTest only (never linked): a text key that the table lacks must not
// build, while a real one does.
#include "core/uFrmResourceTexts.h"

QString pickText()
{
#ifdef TEXTKEY_UNKNOWN
    return strtxtNoSuchKey;
#else
    return strtxtNoSettingsFile;
#endif
}
