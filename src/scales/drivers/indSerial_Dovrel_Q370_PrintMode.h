#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-370 printing a ticket with its number ("NO") and the net line, whose value
// stands in the nine characters before "kg NET" (sign, seven characters, a blank). The
// ticket is read once its last line has ended; a value wider than its field or below 0
// is no reading.
class TSerialDovrel_Q370_PrintMode : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q370_PrintMode(QObject *parent = nullptr);

    bool Open() override;
    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int MaxTicket = 500;
    static constexpr int ValueWidth = 7;
};
