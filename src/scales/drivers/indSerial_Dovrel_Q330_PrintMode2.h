#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-330 printing one line of 12 characters with its line end: the value in the
// first 8, then the unit.
class TSerialDovrel_Q330_PrintMode2 : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q330_PrintMode2(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int LineLength = 12;
};
