#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-322 printing a block of 9 lines that begins with "FR": net in line 5, gross
// in line 6, each a sign and at most ValueWidth characters; a block whose values do not
// fit or contradict (net above gross, below 0) is no reading. A partial block is
// dropped AuxTimer's period after the read that began it.
class TSerialDovrel_Q322_PrintMode2 : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q322_PrintMode2(QObject *parent = nullptr);
    ~TSerialDovrel_Q322_PrintMode2() override;

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int BlockLines = 9;
    static constexpr int MaxBlock = 100;
    static constexpr int ValueWidth = 8;

private:
    void AuxTimerTimer();
};
