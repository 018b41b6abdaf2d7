#include "scales/cManagerScaleTransmission.h"

#include "scales/SerialTransmission.h"
#include "scales/TcpIpTransmission.h"
#include "scales/cItemScale.h"
#include "scales/cManagerMeasurers.h"
#include "scales/drivers/indSerial_Dovrel_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q321_CommandMode.h"
#include "scales/drivers/indSerial_Dovrel_Q321_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q321_Cont_Gross.h"
#include "scales/drivers/indSerial_Dovrel_Q321_Cont_Net.h"
#include "scales/drivers/indSerial_Dovrel_Q322_CommandMode.h"
#include "scales/drivers/indSerial_Dovrel_Q322_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q322_Cont_Gross.h"
#include "scales/drivers/indSerial_Dovrel_Q322_Cont_Net.h"
#include "scales/drivers/indSerial_Dovrel_Q322_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q350_Cont.h"
#include "scales/drivers/indTcpIp_Dovrel_Q310_Cont.h"

#include <functional>
#include <map>

namespace {
using Maker = std::function<std::unique_ptr<TTransmission>()>;

template<typename T>
Maker make()
{
    return [] { return std::make_unique<T>(); };
}

struct Drivers
{
    Maker serial; // connection kind 1
    Maker tcp;    // connection kind 2
};

// Indicator type id -> its drivers. Types 0, 1 and 3 have none.
const std::map<int, Drivers> &driverTable()
{
    static const std::map<int, Drivers> table = {
        {4, {make<TSerialDovrel_Cont>(), make<TTcpIPDovrel_Q310_Cont>()}},
        {5, {make<TSerialDovrel_Q310_PrintMode>(), {}}},
        {6, {make<TSerialDovrel_Q322_Cont>(), {}}},
        {7, {make<TSerialDovrel_Q322_Cont_Gross>(), {}}},
        {8, {make<TSerialDovrel_Q322_Cont_Net>(), {}}},
        {9, {make<TSerialDovrel_Q322_PrintMode>(), {}}},
        {10, {make<TSerialDovrel_Q322_CommandMode>(), {}}},
        {11, {make<TSerialDovrel_Q321_Cont>(), {}}},
        {12, {make<TSerialDovrel_Q321_Cont_Gross>(), {}}},
        {13, {make<TSerialDovrel_Q321_Cont_Net>(), {}}},
        {14, {make<TSerialDovrel_Q321_CommandMode>(), {}}},
        {40, {make<TSerialDovrel_Q350_Cont>(), {}}},
        {41, {make<TSerialDovrel_Q322_Cont>(), {}}},
        {43, {make<TSerialDovrel_Q322_PrintMode>(), {}}},
    };
    return table;
}
} // namespace

std::unique_ptr<TTransmission> TManagerScaleTransmission::CreateDriver(int idMeasurer, int idMeasurerConnection)
{
    const auto it = driverTable().find(idMeasurer);
    if (it == driverTable().end())
        return nullptr;
    if (idMeasurerConnection == 1 && it->second.serial)
        return it->second.serial();
    if (idMeasurerConnection == 2 && it->second.tcp)
        return it->second.tcp();
    return nullptr;
}

TManagerScaleTransmission::TManagerScaleTransmission(const TScale *scale)
{
    if (!scale || scale->Id() == TScale::TestScaleId)
        return;
    Transmission = CreateDriver(scale->IdMeasurer(), scale->IdMeasurerConnection());
    if (!Transmission)
        return;
    SetUp(*Transmission, *scale);
}

void TManagerScaleTransmission::SetUp(TTransmission &link, const TScale &scale)
{
    if (auto *serial = qobject_cast<TSerialTransmission *>(&link))
        serial->PortName = scale.PortCom();
    if (auto *tcp = qobject_cast<TTcpIpTransmission *>(&link)) {
        tcp->SetHost(scale.TcpIp());
        tcp->SetPort(quint16(scale.TcpIpPort()));
    }
    link.Precision = scale.Accuracy();
    if (auto *serial = qobject_cast<TSerialTransmission *>(&link)) {
        serial->SetBaudRate(TManagerMeasurers::MapBaudRate(scale.IdMeasurerBaudRate()));
        serial->SetDataBits(TManagerMeasurers::MapDataBits(scale.IdMeasurerDataBits()));
        serial->SetFlowControl(TManagerMeasurers::MapFlowControl(scale.IdMeasurerFlowControl()));
        serial->SetParity(TManagerMeasurers::MapParity(scale.IdMeasurerParity()));
        serial->SetStopBits(TManagerMeasurers::MapStopBits(scale.IdMeasurerStopBits()));
    }
    if (const TMeasurer *entry = TManagerMeasurers::GetInstance()->FindMeasurer(scale.IdMeasurer())) {
        link.Address = entry->FixedPortNbr() < 0 ? scale.MeasurePortNbr() : entry->FixedPortNbr();
        link.IsAlibi = entry->HasAlibi() && scale.IsAlibiEnabled();
    }
}

TManagerScaleTransmission::~TManagerScaleTransmission()
{
    if (!Transmission)
        return;
    Transmission->OnData = nullptr;
    Transmission->Close();
    Transmission.reset();
}
