#pragma once

#include "indicatorsim/indicatorprotocols.h"

// How the indicators of the outside makers talk (IHG TMI, Caisun, TScale, Satis, Laumas,
// Axis, the SmartLoad crane indicator), written from the frame layouts alone so that the
// simulator checks the drivers rather than repeats them.
namespace OutsideProtocols {

QList<IndicatorProtocol> all();

// The weight as a whole count of the display's last decimal place.
qint64 count(const IndicatorDisplay &d);

// Frames as each indicator sends them for the display.
QByteArray ihgRecord(const IndicatorDisplay &d);
QByteArray caisunRequest(const QByteArray &letters, quint8 address);
QByteArray caisunReply(const IndicatorDisplay &d, bool tare, quint8 address = 0);
QByteArray caisunRecord(const IndicatorDisplay &d);
QByteArray bwsReply(const IndicatorDisplay &d);
QByteArray statusRecord18(const IndicatorDisplay &d);
QByteArray satisValueRecord(const IndicatorDisplay &d);
QByteArray laumasString(const IndicatorDisplay &d, int version);
QByteArray modbusRequest(const QByteArray &bytesWithoutCrc);
QByteArray modbusReply(const IndicatorDisplay &d);
QByteArray modbusZeroAck();
QByteArray laumasAsciiRequest(const QByteArray &text);
QByteArray laumasDecimalsReply(const IndicatorDisplay &d);
QByteArray laumasWeightReply(const IndicatorDisplay &d);
QByteArray axisLine(const IndicatorDisplay &d);
QByteArray craneRecord(const IndicatorDisplay &d, int crane = 1);

} // namespace OutsideProtocols
