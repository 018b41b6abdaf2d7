#pragma once

#include "scales/drivers/indSerial_TScale_BWS_M.h"

// Satis STB-7 in output format 1: the BWS-M record, whose status "OL" reports out of range.
class TSerial_Satis_STB_7_F1 : public TSerialStreamLink
{
    Q_OBJECT
public:
    explicit TSerial_Satis_STB_7_F1(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int RecordLength = 18;
};
