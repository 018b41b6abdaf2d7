#pragma once

#include "scales/TcpIpTransmission.h"

// Dovrel Q-310 streaming status lines over TCP/IP (one more value character than on
// the serial line).
class TTcpIPDovrel_Q310_Cont : public TTcpIpTransmission
{
    Q_OBJECT
public:
    explicit TTcpIPDovrel_Q310_Cont(QObject *parent = nullptr);
    ~TTcpIPDovrel_Q310_Cont() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;
    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
