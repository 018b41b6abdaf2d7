#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// Caisun XK315A1 streaming 8-character records, the weight in characters 2 to 8;
// stable once the weight held for more than 3000 ms. One record is taken per poll
// cycle: the records carry no delimiter, so every Poll starts afresh.
class TSerial_Caisun_XK315A1_Auto : public TSerialStreamLink
{
    Q_OBJECT
public:
    explicit TSerial_Caisun_XK315A1_Auto(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int RecordLength = 8;

private:
    // The record taken in this poll cycle stays in Buffer, so what follows it before the
    // next Poll is dropped; this keeps the same bytes from being read twice.
    bool m_taken = false;
};
