#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-340 printing a block of 7 lines that begins with "TI": gross in line 2, net
// in line 4, each with its sign in character 3 and the digits in 4 to 11. A block whose
// values do not fit or contradict (net above gross, below 0) is no reading.
class TSerialDovrel_Q340_PrintMode : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q340_PrintMode(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int BlockLines = 7;
    static constexpr int MaxBlock = 100;
    static constexpr int ValueWidth = 8;
};
