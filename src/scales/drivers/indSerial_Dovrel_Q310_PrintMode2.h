#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-310 printing a fixed-column ticket of 69 characters: gross in columns 18 to
// 29, tare in 35 to 46, net in 52 to 63. A partial ticket is dropped when no further
// bytes arrive within AuxTimer's period.
class TSerialDovrel_Q310_PrintMode2 : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q310_PrintMode2(QObject *parent = nullptr);
    ~TSerialDovrel_Q310_PrintMode2() override;

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int TicketLength = 69;

private:
    void AuxTimerTimer();
};
