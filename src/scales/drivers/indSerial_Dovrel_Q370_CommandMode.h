#pragma once

#include "scales/SerialTransmission.h"

// Dovrel Q-370 in command mode, the one Dovrel driver that sends zero and tare: each
// poll asks in turn for the net value and for the tare (Gross is their sum), unless a
// zero or tare request is waiting. The indicator reports no stable flag: the weight is
// stable once gross and net stayed the same for more than StableWindowMs.
class TSerialDovrel_Q370_CommandMode : public TSerialTransmission
{
    Q_OBJECT
    Q_PROPERTY(int NextRead MEMBER NextRead)
public:
    explicit TSerialDovrel_Q370_CommandMode(QObject *parent = nullptr);
    ~TSerialDovrel_Q370_CommandMode() override;

    // Which value the next read asks for: 0 the net value, 1 the tare.
    int NextRead = 0;

    bool Open() override;
    bool Poll() override;
    void Close() override;
    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int StableWindowMs = 1200;
    static inline const QByteArray ZeroCommand = QByteArrayLiteral("Z\r\n");
    static inline const QByteArray TareCommand = QByteArrayLiteral("T\r\n");
    static inline const QByteArray NetRead = QByteArrayLiteral("\\N\r\n");
    static inline const QByteArray TareRead = QByteArrayLiteral("\\T\r\n");
};
