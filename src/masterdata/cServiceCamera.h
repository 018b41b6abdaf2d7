#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemCamera.h"

// Reads and writes the CAMERAS group of the station's settings file.
class TServiceCamera
{
public:
    // The four slots in order, each with its number as Id; nothing when the file is missing.
    void LoadCameras(const QString &fileName, TObjectList<TCamera> &list);
    // Writes every slot under its position; a missing file: Success false, no message.
    void SaveCameras(const QString &fileName, const TObjectList<TCamera> &list, TResultRec &result);
};
