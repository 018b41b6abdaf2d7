/*
 * Builds the polled Rinstrum, Brannholt and IT3000 drivers from their class names, and reaches the
 * one field that says which reading a polled driver asks for next. makePolledDriver looks a name
 * up in a fixed table of makers. cyclePhase finds the phase field by the driver's class, and
 * phaseOf and setPhase read and write it through that pointer. This lets a test row put a driver
 * in a given step of its read cycle and then check which step it moved to.
 */
#pragma once

#include "scales/drivers/indSerial_BrannholtDisplay.h"
#include "scales/drivers/indSerial_BrannholtW92.h"
#include "scales/drivers/indSerial_IT3000.h"
#include "scales/drivers/indSerial_IT3000_Auto.h"
#include "scales/drivers/indSerial_IT3000_Toledo_Auto.h"
#include "scales/drivers/indSerial_RinstrumAuto.h"
#include "scales/drivers/indSerial_RinstrumR320.h"
#include "scales/drivers/indSerial_RinstrumR420.h"
#include "scales/drivers/indTcpIp_BrannholtDisplay.h"
#include "scales/drivers/indTcpIp_BrannholtW92.h"
#include "scales/drivers/indTcpIp_IT3000.h"
#include "scales/drivers/indTcpIp_RinstrumR420.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

// The Rinstrum, Brannholt and IT3000 drivers by class name, for tables over them.
inline std::unique_ptr<TTransmission> makePolledDriver(const QString &name)
{
    // The table is built on the first call only. Each entry constructs a new driver, so every call
    // returns an object of its own.
    static const std::map<QString, std::function<std::unique_ptr<TTransmission>()>> makers = {
        {"TSerialRinstrum_R320", [] { return std::make_unique<TSerialRinstrum_R320>(); }},
        {"TSerialRinstrum_R420", [] { return std::make_unique<TSerialRinstrum_R420>(); }},
        {"TTcpIp_RinstrumR420", [] { return std::make_unique<TTcpIp_RinstrumR420>(); }},
        {"TSerialRinstrum_Auto", [] { return std::make_unique<TSerialRinstrum_Auto>(); }},
        {"TSerialBrannholt_W92", [] { return std::make_unique<TSerialBrannholt_W92>(); }},
        {"TTcpIpBrannholt_W92", [] { return std::make_unique<TTcpIpBrannholt_W92>(); }},
        {"TSerialBrannholt_Display", [] { return std::make_unique<TSerialBrannholt_Display>(); }},
        {"TTcpIpBrannholt_Display", [] { return std::make_unique<TTcpIpBrannholt_Display>(); }},
        {"TSerial_IT3000", [] { return std::make_unique<TSerial_IT3000>(); }},
        {"TTcpIP_IT3000", [] { return std::make_unique<TTcpIP_IT3000>(); }},
        {"TSerial_IT3000_Auto", [] { return std::make_unique<TSerial_IT3000_Auto>(); }},
        {"TSerial_IT3000_Toledo_Auto", [] { return std::make_unique<TSerial_IT3000_Toledo_Auto>(); }},
    };
    // An unknown name gives nullptr rather than failing here, so callers must check the result
    // before they use it.
    const auto it = makers.find(name);
    return it == makers.end() ? nullptr : it->second();
}

// The register or value a polled driver asks for next (ReadPhase or NextRead); -1 for
// drivers that keep none.
inline int *cyclePhase(TTransmission &link)
{
    // The R320 is matched by qobject_cast. The R420 and W92 are matched by dynamic_cast on their
    // protocol bases, so any driver derived from one of those bases is found by a single test.
    if (auto *r320 = qobject_cast<TSerialRinstrum_R320 *>(&link))
        return &r320->ReadPhase;
    if (auto *r420 = dynamic_cast<TRinstrumR420Protocol *>(&link))
        return &r420->ReadPhase;
    if (auto *w92 = dynamic_cast<TBrannholtW92Protocol *>(&link))
        return &w92->NextRead;
    // For any other driver there is no cycle field to point at.
    return nullptr;
}

inline int phaseOf(TTransmission &link)
{
    const int *phase = cyclePhase(link);
    // A driver without a phase reads as -1 both before and after the reads, so runParseRow's phase
    // check holds for it.
    return phase ? *phase : -1;
}

inline void setPhase(TTransmission &link, int value)
{
    // For drivers without a phase nothing is written, so a row's phase has no effect on them.
    if (int *phase = cyclePhase(link))
        *phase = value;
}
