#pragma once

#include "indicatorsim/indicatorprotocols.h"

#include <QByteArray>
#include <QList>

// The frames and replies of the Rinstrum, Brannholt and IT3000 indicators, built from
// what the simulated indicator shows, for the simulator and for the tests' tables.
// status "ST" at rest, "US" in motion, "OL" out of range; kind "NT" makes the weight the
// net value (gross = weight + tare), otherwise it is the gross value.
namespace PolledIndicators {

double grossOf(const IndicatorDisplay &d);
double netOf(const IndicatorDisplay &d);
// |value| right-aligned in width characters, with as many of d.decimals as fit.
QByteArray fit(double value, int width, int decimals);

// Rinstrum R320 (address 20): the reply to any of its requests.
QByteArray r320Reply(const IndicatorDisplay &d, const QByteArray &request);
// Rinstrum R420: the reply to a request for any address.
QByteArray r420Reply(const IndicatorDisplay &d, const QByteArray &request);
// Rinstrum continuous frame (11 characters).
QByteArray rinstrumAutoFrame(const IndicatorDisplay &d);
// Brannholt W92: the reply to a tag request.
QByteArray w92Reply(const IndicatorDisplay &d, const QByteArray &request);
// Brannholt display frame (22 bytes).
QByteArray brannholtDisplayFrame(const IndicatorDisplay &d);
// IT3000: the reply to a bracketed command.
QByteArray it3000Reply(const IndicatorDisplay &d, const QByteArray &request);
// IT3000 continuous record (17 characters).
QByteArray it3000AutoRecord(const IndicatorDisplay &d);
// IT3000 Toledo frame (18 bytes); statusA is sent as given.
QByteArray toledoFrame(const IndicatorDisplay &d, char statusA = '"');

// The requests of each polled indicator at an address.
QList<QByteArray> r320Requests();
QList<QByteArray> r420Requests(int address);
QList<QByteArray> w92Requests(int address);
QList<QByteArray> it3000Requests();

QList<IndicatorProtocol> protocols();

} // namespace PolledIndicators
