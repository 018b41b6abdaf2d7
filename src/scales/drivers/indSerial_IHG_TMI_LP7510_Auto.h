#pragma once

#include "scales/drivers/indSerial_IHG_TMI_LP7510.h"

// IHG TMI LP7510 streaming its 18-character records; stability is the indicator's own.
// The records carry no delimiter: a read that is not exactly one record is dropped, and
// every Poll starts afresh.
class TSerial_IHG_TMI_LP7510_Auto : public TSerialStreamLink
{
    Q_OBJECT
public:
    explicit TSerial_IHG_TMI_LP7510_Auto(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
