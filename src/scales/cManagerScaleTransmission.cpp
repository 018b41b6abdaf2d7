/*
 * Turns a scale's stored options into a ready indicator link. CreateDriver looks up the indicator
 * type and asks it for the maker that serves the connection kind. SetUp then fills the new driver
 * from the scale and from the measurer catalogue. The constructor runs these two steps in that
 * order and leaves Transmission empty when either finds nothing. The destructor detaches, closes
 * and frees the link.
 */
#include "scales/cManagerScaleTransmission.h"

#include "scales/SerialTransmission.h"
#include "scales/TcpIpTransmission.h"
#include "scales/cItemScale.h"
#include "scales/cManagerMeasurers.h"
#include "scales/drivers/uIndicatorTypes.h"

std::unique_ptr<TTransmission> TManagerScaleTransmission::CreateDriver(int idMeasurer, int idMeasurerConnection)
{
    const TIndicatorType *type = FindIndicatorType(idMeasurer);
    // An unknown type, or a type with no maker for this connection kind, gives a null maker and so
    // a null driver.
    const TLinkMaker make = type ? type->MakerFor(idMeasurerConnection) : nullptr;
    return make ? make() : nullptr;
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
        tcp->SetPort(scale.TcpIpPort());
    }
    link.Precision = scale.Accuracy();
    // The serial options go through the catalogue's id-to-setting maps; a link that is not serial
    // skips them.
    if (auto *serial = qobject_cast<TSerialTransmission *>(&link)) {
        serial->SetBaudRate(TManagerMeasurers::MapBaudRate(scale.IdMeasurerBaudRate()));
        serial->SetDataBits(TManagerMeasurers::MapDataBits(scale.IdMeasurerDataBits()));
        serial->SetFlowControl(TManagerMeasurers::MapFlowControl(scale.IdMeasurerFlowControl()));
        serial->SetParity(TManagerMeasurers::MapParity(scale.IdMeasurerParity()));
        serial->SetStopBits(TManagerMeasurers::MapStopBits(scale.IdMeasurerStopBits()));
    }
    if (const TMeasurer *entry = TManagerMeasurers::GetInstance()->FindMeasurer(scale.IdMeasurer())) {
        // A negative fixed port number means the address comes from the scale, otherwise the
        // type's fixed number wins; e.g. fixed 1 with scale port 5 gives address 1.
        link.Address = entry->FixedPortNbr() < 0 ? scale.MeasurePortNbr() : entry->FixedPortNbr();
        // Alibi needs both the type's capability and the scale's own switch; a type without a
        // catalogue entry leaves Address and IsAlibi untouched.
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
