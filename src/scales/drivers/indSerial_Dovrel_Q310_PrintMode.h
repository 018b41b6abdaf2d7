#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-310 in print mode: one status line each time the print key is pressed.
class TSerialDovrel_Q310_PrintMode : public TSerialDovrelPrinting
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q310_PrintMode(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
