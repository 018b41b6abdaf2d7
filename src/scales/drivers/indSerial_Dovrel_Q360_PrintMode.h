#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-360 printing a fixed record of 120 characters that begins with "NO.": gross
// and net in six characters each after their sign. A record whose values do not fit or
// contradict (net above gross, below 0) is no reading.
class TSerialDovrel_Q360_PrintMode : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q360_PrintMode(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int ValueWidth = 6;
};
