/*
 * Test helpers for the Dovrel scale drivers: a factory that builds a driver from its class name, a
 * list of the serial drivers that read the line from its first status token, and builders for
 * Q-310 ticket bytes. The factory and the name list are meant for data-driven tests that loop over
 * drivers by name, and each name in the list is also a factory key. The ticket builder lays out
 * the three weight columns, and the contradicting-ticket table feeds it label and value triples.
 */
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

#include <QList>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>

// The Dovrel drivers by class name, for tables that run over all of them.
inline std::unique_ptr<TTransmission> makeDovrelDriver(const QString &name)
{
    // Built once, on the first call, as a function-local static, and shared by all later calls.
    // Each lambda builds a new driver, so every call hands the caller its own instance to own and
    // destroy. Keys are compared with QString's ordering and must match the class name exactly,
    // including case. The "TSerialDovrel_Q360_Continuous" key builds the class of that name,
    // declared in the Q360_Cont header.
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
    // A name that is not a key falls through to end() rather than throwing.
    const auto it = makers.find(name);
    // An unknown name yields nullptr, so a table row with a misspelt driver must be checked by the
    // caller before use.
    return it == makers.end() ? nullptr : it->second();
}

// The serial drivers that read the line from its first status token.
inline QStringList serialLineDrivers()
{
    // Every entry here is also a key in makeDovrelDriver's map, so building any of these by name
    // never returns null.
    return {"TSerialDovrel_Cont", "TSerialDovrel_Q322_Cont", "TSerialDovrel_Q322_Cont_Gross",
            "TSerialDovrel_Q322_Cont_Net", "TSerialDovrel_Q321_Cont", "TSerialDovrel_Q321_Cont_Gross",
            "TSerialDovrel_Q321_Cont_Net", "TSerialDovrel_Q322_CommandMode", "TSerialDovrel_Q321_CommandMode",
            "TSerialDovrel_Q310_PrintMode", "TSerialDovrel_Q322_PrintMode"};
}

// The Q-310 ticket from its three 12-character columns.
inline QByteArray q310Ticket(const QByteArray &gross, const QByteArray &tare, const QByteArray &net)
{
    // rightJustified pads on the left to 12 characters and does not truncate, since its truncate
    // flag defaults to false. For example, "1000.00" becomes five spaces then "1000.00", a blank
    // tare becomes twelve spaces, and a 12-digit value fills the column with no padding. Only the
    // gross line carries a label. The net line ends in " kg \r\n", with a space before the CR LF.
    return "TICKET    GROSS: " + gross.rightJustified(12, ' ') + " kg\r\n" + tare.rightJustified(12, ' ') + " kg\r\n"
           + net.rightJustified(12, ' ') + " kg \r\n";
}

// Q-310 tickets that contradict themselves (garbled on the line: the ticket carries no
// checksum), each no reading. Gross, tare, net.
inline QList<std::pair<const char *, QByteArray>> q310ContradictingTickets()
{
    // Each pair is a test label and the full ticket bytes. The numbers break gross = tare + net in
    // different ways. In the fifth row, 1300 - 500 = 800, not the printed 300. In the sixth,
    // 1300.05 - 1000.00 = 300.05, not 300.00. The fourth row uses a comma as its decimal mark. The
    // last two rows fill a whole column with 12 digits.
    return {
        {"net above gross, tare blank (a tare of -300)", q310Ticket("1000.00", "", "1300.00")},
        {"net above gross, tare -300 printed", q310Ticket("1000.00", "-300.00", "1300.00")},
        {"negative net", q310Ticket("1000.00", "1012.50", "-12.50")},
        {"negative net and gross", q310Ticket("-12,5", "0", "-12,5")},
        {"a printed tare that is not gross - net", q310Ticket("1300", "300", "500")},
        {"a tare off by its last decimal", q310Ticket("1300.05", "300.00", "1000.00")},
        {"12-digit values", q310Ticket("123456789012", "0", "123456789012")},
        {"a 12-digit tare", q310Ticket("123456789012", "123456789012", "0")},
    };
}
