#pragma once

#include "core/uItemDbBase.h"

#include <memory>
#include <vector>

// An indicator type of the catalogue: Id is the type id, Name the display text.
class TMeasurer : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool HasAlibi READ HasAlibi WRITE SetHasAlibi)
    Q_PROPERTY(bool CanTare READ CanTare WRITE SetCanTare)
    Q_PROPERTY(bool CanZero READ CanZero WRITE SetCanZero)
    Q_PROPERTY(bool HasTcpIp READ HasTcpIp WRITE SetHasTcpIp)
    Q_PROPERTY(int FixedPortNbr READ FixedPortNbr WRITE SetFixedPortNbr)

public:
    explicit TMeasurer(QObject *parent = nullptr);

    bool HasAlibi() const { return m_hasAlibi; }
    bool CanTare() const { return m_canTare; }
    bool CanZero() const { return m_canZero; }
    bool HasTcpIp() const { return m_hasTcpIp; }
    // The indicator's fixed address; -1: the scale's own address is used.
    int FixedPortNbr() const { return m_fixedPortNbr; }

    void SetHasAlibi(bool value) { assign(m_hasAlibi, value); }
    void SetCanTare(bool value) { assign(m_canTare, value); }
    void SetCanZero(bool value) { assign(m_canZero, value); }
    void SetHasTcpIp(bool value) { assign(m_hasTcpIp, value); }
    void SetFixedPortNbr(int value) { assign(m_fixedPortNbr, value); }

private:
    bool m_hasAlibi = false;
    bool m_canTare = false;
    bool m_canZero = false;
    bool m_hasTcpIp = false;
    int m_fixedPortNbr = -1;
};

// A connection kind of a scale (1 COM port, 2 TCP/IP, 3 virtual).
class TMeasurerConnection : public TItemDBBase
{
    Q_OBJECT
public:
    explicit TMeasurerConnection(QObject *parent = nullptr) : TItemDBBase(parent) {}
};

using TMeasurerList = std::vector<std::unique_ptr<TMeasurer>>;
using TMeasurerConnectionList = std::vector<std::unique_ptr<TMeasurerConnection>>;
