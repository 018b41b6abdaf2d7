#pragma once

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
#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode2.h"
#include "scales/drivers/indSerial_Dovrel_Q322_PrintMode2.h"
#include "scales/drivers/indSerial_Dovrel_Q330_PrintMode2.h"
#include "scales/drivers/indSerial_Dovrel_Q340_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q340_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q360_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q360_PrintMode.h"
#include "scales/drivers/indSerial_Dovrel_Q370_CommandMode.h"
#include "scales/drivers/indSerial_Dovrel_Q370_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q370_PrintMode.h"
#include "scales/drivers/indTcpIp_Dovrel_Q310_Cont.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

// The Dovrel drivers by class name, for tables that run over all of them.
inline std::unique_ptr<TTransmission> makeDovrelDriver(const QString &name)
{
    static const std::map<QString, std::function<std::unique_ptr<TTransmission>()>> makers = {
        {"TSerialDovrel_Cont", [] { return std::make_unique<TSerialDovrel_Cont>(); }},
        {"TSerialDovrel_Q322_Cont", [] { return std::make_unique<TSerialDovrel_Q322_Cont>(); }},
        {"TSerialDovrel_Q322_Cont_Gross", [] { return std::make_unique<TSerialDovrel_Q322_Cont_Gross>(); }},
        {"TSerialDovrel_Q322_Cont_Net", [] { return std::make_unique<TSerialDovrel_Q322_Cont_Net>(); }},
        {"TSerialDovrel_Q321_Cont", [] { return std::make_unique<TSerialDovrel_Q321_Cont>(); }},
        {"TSerialDovrel_Q321_Cont_Gross", [] { return std::make_unique<TSerialDovrel_Q321_Cont_Gross>(); }},
        {"TSerialDovrel_Q321_Cont_Net", [] { return std::make_unique<TSerialDovrel_Q321_Cont_Net>(); }},
        {"TSerialDovrel_Q322_CommandMode", [] { return std::make_unique<TSerialDovrel_Q322_CommandMode>(); }},
        {"TSerialDovrel_Q321_CommandMode", [] { return std::make_unique<TSerialDovrel_Q321_CommandMode>(); }},
        {"TSerialDovrel_Q310_PrintMode", [] { return std::make_unique<TSerialDovrel_Q310_PrintMode>(); }},
        {"TSerialDovrel_Q322_PrintMode", [] { return std::make_unique<TSerialDovrel_Q322_PrintMode>(); }},
        {"TSerialDovrel_Q350_Cont", [] { return std::make_unique<TSerialDovrel_Q350_Cont>(); }},
        {"TTcpIPDovrel_Q310_Cont", [] { return std::make_unique<TTcpIPDovrel_Q310_Cont>(); }},
        {"TSerialDovrel_Q310_PrintMode2", [] { return std::make_unique<TSerialDovrel_Q310_PrintMode2>(); }},
        {"TSerialDovrel_Q330_PrintMode2", [] { return std::make_unique<TSerialDovrel_Q330_PrintMode2>(); }},
        {"TSerialDovrel_Q322_PrintMode2", [] { return std::make_unique<TSerialDovrel_Q322_PrintMode2>(); }},
        {"TSerialDovrel_Q370_PrintMode", [] { return std::make_unique<TSerialDovrel_Q370_PrintMode>(); }},
        {"TSerialDovrel_Q340_PrintMode", [] { return std::make_unique<TSerialDovrel_Q340_PrintMode>(); }},
        {"TSerialDovrel_Q360_PrintMode", [] { return std::make_unique<TSerialDovrel_Q360_PrintMode>(); }},
        {"TSerialDovrel_Q370_Cont", [] { return std::make_unique<TSerialDovrel_Q370_Cont>(); }},
        {"TSerialDovrel_Q340_Cont", [] { return std::make_unique<TSerialDovrel_Q340_Cont>(); }},
        {"TSerialDovrel_Q360_Continuous", [] { return std::make_unique<TSerialDovrel_Q360_Continuous>(); }},
        {"TSerialDovrel_Q370_CommandMode", [] { return std::make_unique<TSerialDovrel_Q370_CommandMode>(); }},
    };
    const auto it = makers.find(name);
    return it == makers.end() ? nullptr : it->second();
}

// The serial drivers that read the line from its first status token.
inline QStringList serialLineDrivers()
{
    return {"TSerialDovrel_Cont", "TSerialDovrel_Q322_Cont", "TSerialDovrel_Q322_Cont_Gross",
            "TSerialDovrel_Q322_Cont_Net", "TSerialDovrel_Q321_Cont", "TSerialDovrel_Q321_Cont_Gross",
            "TSerialDovrel_Q321_Cont_Net", "TSerialDovrel_Q322_CommandMode", "TSerialDovrel_Q321_CommandMode",
            "TSerialDovrel_Q310_PrintMode", "TSerialDovrel_Q322_PrintMode"};
}
