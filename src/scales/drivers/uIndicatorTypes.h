#pragma once

#include "scales/Transmission.h"

#include <QString>

#include <memory>
#include <vector>

// Every indicator type the program knows, described once. The catalogue, the output-mode
// hints, the recommended settings and the driver factory all read this table.
//
// Adding a driver: write its class (a transport base, Open/Close/Poll and a ReadFrame
// that hands back a TIndicatorReading), include its header in uIndicatorTypes.cpp and
// add .serial<TClass>() (or .tcp<TClass>()) to the type's row there. The tests walk the
// table, so the new driver is checked on its transport and in the catalogue at once;
// tests/support/indicatorprotocols lets the simulator play its indicator.

// A text shown to the user: a message text that follows the interface language, or a
// fixed text such as one of the indicator's own menu codes.
class TIndicatorText
{
public:
    TIndicatorText(const QString *message) : m_message(message) {}
    TIndicatorText(const char *fixed) : m_fixed(fixed) {}
    QString Text() const { return m_message ? *m_message : QString::fromLatin1(m_fixed); }

private:
    const QString *m_message = nullptr;
    const char *m_fixed = "";
};

// One of the indicator's menu settings the station needs.
struct TIndicatorSetting
{
    TIndicatorText Parameter;
    TIndicatorText Value;
};

struct TIndicatorCapabilities
{
    bool HasAlibi = false; // keeps an alibi memory
    bool CanTare = false;  // the driver sends a tare command
    bool CanZero = false;  // the driver sends a zero command
    bool HasTcpIp = false; // reachable over TCP/IP
};

using TLinkMaker = std::unique_ptr<TTransmission> (*)();

template<typename T>
std::unique_ptr<TTransmission> MakeLink()
{
    return std::make_unique<T>();
}

struct TIndicatorType
{
    int Id = 0;
    // The catalogue's display text; nullptr: not offered in the catalogue, reached only
    // through a type id stored with a scale (then no capabilities and no fixed address).
    const char *CatalogueText = nullptr;
    TIndicatorCapabilities Caps;
    // The indicator's fixed address; -1: the scale's own address.
    int FixedPortNbr = -1;
    // Which output mode the indicator must be set to (nullptr: no hint).
    const QString *Hint = nullptr;
    // The indicator's own menu settings, after the capability rows.
    std::vector<TIndicatorSetting> Settings;
    // The driver over a COM port and over TCP/IP; nullptr: none for that connection.
    TLinkMaker Serial = nullptr;
    TLinkMaker TcpIp = nullptr;

    bool InCatalogue() const { return CatalogueText != nullptr; }
    // Hints and menu settings concern a COM port, or TCP/IP for a type reachable that way.
    bool AdvisesFor(int idConnection) const { return idConnection == 1 || (idConnection == 2 && Caps.HasTcpIp); }
    // The driver for a connection kind (1 COM port, 2 TCP/IP); nullptr when there is none.
    TLinkMaker MakerFor(int idConnection) const
    {
        return idConnection == 1 ? Serial : idConnection == 2 ? TcpIp : nullptr;
    }
};

// In catalogue order, then the types that are not in the catalogue.
const std::vector<TIndicatorType> &IndicatorTypes();
// nullptr when the id is not in the table.
const TIndicatorType *FindIndicatorType(int id);
