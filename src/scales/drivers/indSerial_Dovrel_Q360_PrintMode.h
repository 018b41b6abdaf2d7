#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-360 printing a fixed record of 120 characters that begins with "NO.".
class TSerialDovrel_Q360_PrintMode : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q360_PrintMode(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
