#pragma once

#include "scales/cItemMeasurer.h"

// Builds the indicator catalogue (from the indicator type table) and the connection kinds.
class TServiceMeasurer
{
public:
    void LoadConnections(TMeasurerConnectionList &list) const;
    void LoadMeasurers(TMeasurerList &list) const;
    // Which output mode the indicator must be set to for this type and connection;
    // empty for other combinations.
    QString GetMeasurerHint(int idMeasurer, int idConnection) const;
};
