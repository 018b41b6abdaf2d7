/*
 * Keeps the measurer catalogue used by scale settings. The constructor builds fixed option lists
 * for the serial line. Connections and measurers are fetched from Service only on first request
 * and then served from cached lists until a load flag is raised again. Capability checks and the
 * recommended-settings table all go through FindMeasurer, so they can trigger that first load. The
 * Map functions turn 1-based list ids back into line-setting enums, so the order of names in the
 * constructor and the cases in those functions must change together.
 */
#include "scales/cManagerMeasurers.h"

#include "core/uFrmResource.h"
#include "platform/language.h"
#include "scales/drivers/uIndicatorTypes.h"

namespace {
// Appends one item per name, numbered from 1 in the order given, so position fixes the id: in
// ListBaudRates "Custom" is 1 and "9600" is 8. It does not clear the list first, so a second call
// would add duplicate ids.
void fill(std::vector<std::unique_ptr<TItemDBBase>> &list, std::initializer_list<QString> names)
{
    int id = 0;
    for (const QString &name : names) {
        auto item = std::make_unique<TItemDBBase>();
        item->SetID(++id);
        item->SetName(name);
        // Cleared so freshly built entries do not read as edited.
        item->SetIsModified(false);
        list.push_back(std::move(item));
    }
}
} // namespace

TManagerMeasurers::TManagerMeasurers()
{
    fill(ListBaudRates, {"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                         "38400", "56000", "57600", "115200", "128000", "256000"});
    fill(ListDataBits, {"5", "6", "7", "8"});
    // The line settings keep their technical names; "none" is a word of the station's language.
    const QString none = Lang::text("Brak", "None", "Keine", "Ninguno");
    // Flow-control ids come out as Hardware 1, Software 2, none 3 and Custom 4; MapFlowControl
    // decodes them, with 3 falling to its default of None. Parities likewise give none 1 through
    // Space 5.
    fill(ListFlowControls, {"Hardware", "Software", none, "Custom"});
    fill(ListParities, {none, "Odd", "Even", "Mark", "Space"});
    fill(ListStopBits, {"1", "1.5", "2"});
}

const TMeasurerConnectionList &TManagerMeasurers::GetConnections()
{
    // The flag is cleared only after the load call returns, so later calls reuse the cached list
    // until something sets ConnectionsLoadNeeded again.
    if (ConnectionsLoadNeeded) {
        Service.LoadConnections(Connections);
        ConnectionsLoadNeeded = false;
    }
    return Connections;
}

const TMeasurerList &TManagerMeasurers::GetMeasurers()
{
    if (MeasurersLoadNeeded) {
        Service.LoadMeasurers(Measurers);
        MeasurersLoadNeeded = false;
    }
    return Measurers;
}

TMeasurer *TManagerMeasurers::FindMeasurer(int idMeasurer)
{
    // Linear search over the cached list, loading it first if needed. The returned pointer refers
    // into that list, and the caller does not own it. An unknown id gives nullptr.
    for (const auto &measurer : GetMeasurers()) {
        if (measurer->Id() == idMeasurer)
            return measurer.get();
    }
    return nullptr;
}

bool TManagerMeasurers::HasAlibi(int idMeasurer)
{
    // An unknown id answers false, as it does in CanTare and CanZero.
    const TMeasurer *m = FindMeasurer(idMeasurer);
    return m && m->HasAlibi();
}

bool TManagerMeasurers::CanTare(int idMeasurer)
{
    const TMeasurer *m = FindMeasurer(idMeasurer);
    return m && m->CanTare();
}

bool TManagerMeasurers::CanZero(int idMeasurer)
{
    const TMeasurer *m = FindMeasurer(idMeasurer);
    return m && m->CanZero();
}

QString TManagerMeasurers::GetMeasurerHint(int idMeasurer, int idConnection) const
{
    return Service.GetMeasurerHint(idMeasurer, idConnection);
}

void TManagerMeasurers::GetRecommendedSettings(int idMeasurer, int idConnection,
                                               std::vector<TItemMeasurerSetting> &list)
{
    list.clear();
    const TMeasurer *m = FindMeasurer(idMeasurer);
    if (!m)
        return;
    auto yesNo = [](bool value) { return value ? strtxtServiceMeasurer_003 : strtxtServiceMeasurer_004; };
    // The port row shows the measurer's fixed port number, or the strtxtServiceMeasurer_011 text
    // when FixedPortNbr is -1; for example, 2 shows "2".
    list.emplace_back(strtxtServiceMeasurer_001, m->FixedPortNbr() == -1 ? strtxtServiceMeasurer_011
                                                                          : QString::number(m->FixedPortNbr()));
    list.emplace_back(strtxtServiceMeasurer_002, yesNo(m->HasAlibi()));
    list.emplace_back(strtxtServiceMeasurer_012, yesNo(m->CanTare()));
    list.emplace_back(strtxtServiceMeasurer_013, yesNo(m->CanZero()));
    list.emplace_back(strtxtServiceMeasurer_014, yesNo(m->HasTcpIp()));

    const TIndicatorType *type = FindIndicatorType(idMeasurer);
    // Indicator-specific rows are added only when a type exists for this measurer and it advises
    // for the given connection. Otherwise the list keeps just the five fixed rows.
    if (!type || !type->AdvisesFor(idConnection))
        return;
    for (const TIndicatorSetting &setting : type->Settings)
        list.emplace_back(setting.Parameter.Text(), setting.Value.Text());
}

TBaudRate TManagerMeasurers::MapBaudRate(int id)
{
    // Ids 1 to 16 line up with the sixteen ListBaudRates entries, so id 8 ("9600") gives
    // TBaudRate(7). Any other id, 0 included, falls back to B9600.
    if (id >= 1 && id <= 16)
        return TBaudRate(id - 1);
    return TBaudRate::B9600;
}

TDataBits TManagerMeasurers::MapDataBits(int id)
{
    switch (id) {
    case 1: return TDataBits::Five;
    case 2: return TDataBits::Six;
    case 3: return TDataBits::Seven;
    default: return TDataBits::Eight;
    }
}

TFlowControl TManagerMeasurers::MapFlowControl(int id)
{
    switch (id) {
    case 1: return TFlowControl::Hardware;
    case 2: return TFlowControl::Software;
    case 4: return TFlowControl::Custom;
    default: return TFlowControl::None;
    }
}

TParityBits TManagerMeasurers::MapParity(int id)
{
    switch (id) {
    case 2: return TParityBits::Odd;
    case 3: return TParityBits::Even;
    case 4: return TParityBits::Mark;
    case 5: return TParityBits::Space;
    default: return TParityBits::None;
    }
}

TStopBits TManagerMeasurers::MapStopBits(int id)
{
    switch (id) {
    case 2: return TStopBits::OneAndHalf;
    case 3: return TStopBits::Two;
    default: return TStopBits::One;
    }
}
