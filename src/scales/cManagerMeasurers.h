#pragma once

#include "core/uSingleton.h"
#include "scales/SerialTransmission.h"
#include "scales/cItemMeasurer.h"
#include "scales/cItemMeasurerSetting.h"
#include "scales/cServiceMeasurer.h"

// The indicator catalogue, the connection kinds and the serial-line option lists, with
// the mapping of the option ids to the serial port's settings. A lazily created
// process-wide singleton; the lists never change once built.
class TManagerMeasurers : public TSingleton<TManagerMeasurers>
{
    TSINGLETON_ACCESS(TManagerMeasurers)
    static constexpr int ReleaseRank = 40;
public:
    TServiceMeasurer Service;
    TMeasurerConnectionList Connections;
    TMeasurerList Measurers;
    bool ConnectionsLoadNeeded = true;
    bool MeasurersLoadNeeded = true;
    std::vector<std::unique_ptr<TItemDBBase>> ListBaudRates;
    std::vector<std::unique_ptr<TItemDBBase>> ListDataBits;
    std::vector<std::unique_ptr<TItemDBBase>> ListFlowControls;
    std::vector<std::unique_ptr<TItemDBBase>> ListParities;
    std::vector<std::unique_ptr<TItemDBBase>> ListStopBits;

    const TMeasurerConnectionList &GetConnections();
    const TMeasurerList &GetMeasurers();
    // The catalogue entry of a type; nullptr when the type has none.
    TMeasurer *FindMeasurer(int idMeasurer);
    bool HasAlibi(int idMeasurer);
    bool CanTare(int idMeasurer);
    bool CanZero(int idMeasurer);
    QString GetMeasurerHint(int idMeasurer, int idConnection) const;
    // The capability rows of a catalogued type, then (serial connection; type 4 also over
    // TCP/IP) the indicator's own menu settings. Empty for a type without an entry.
    void GetRecommendedSettings(int idMeasurer, int idConnection, std::vector<TItemMeasurerSetting> &list);

    static TBaudRate MapBaudRate(int id);
    static TDataBits MapDataBits(int id);
    static TFlowControl MapFlowControl(int id);
    static TParityBits MapParity(int id);
    static TStopBits MapStopBits(int id);

private:
    TManagerMeasurers();
};
