#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-310 printing a fixed-column ticket of 69 characters: gross in columns 18 to
// 29, tare in 35 to 46, net in 52 to 63. A partial ticket is dropped when no further
// bytes arrive within AuxTimer's period. Read by the rule of the printouts that give
// gross and net (see DovrelLine::PrintedLoad), and its printed tare must agree.
class TSerialDovrel_Q310_PrintMode2 : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q310_PrintMode2(QObject *parent = nullptr);
    ~TSerialDovrel_Q310_PrintMode2() override;

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int TicketLength = 69;
    // Where each value's column begins (0-based), and its width; a value, its sign
    // before its digits, has at most ValueWidth characters of digits and decimal point.
    static constexpr int GrossColumn = 17;
    static constexpr int TareColumn = 34;
    static constexpr int NetColumn = 51;
    static constexpr int ColumnWidth = 12;
    static constexpr int ValueWidth = 11;

private:
    void AuxTimerTimer();
};
