/*
 * Collects streamed bytes until exactly one 18-character record is buffered, then reads it with no
 * hold time.
 */
#include "scales/drivers/indSerial_IHG_TMI_LP7510_Auto.h"

TSerial_IHG_TMI_LP7510_Auto::TSerial_IHG_TMI_LP7510_Auto(QObject *parent)
    : TSerialStreamLink({.dropAllOnPoll = true}, parent)
{
}

TIndicatorReading TSerial_IHG_TMI_LP7510_Auto::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    // For example, 10 buffered bytes plus 10 new ones make 20, so both are dropped.
    if (Buffer.size() > IhgRecord::Length)
        Buffer.clear();
    if (Buffer.size() != IhgRecord::Length)
        return TIndicatorReading::Incomplete();
    const QByteArray record = Buffer;
    Buffer.clear();
    return IhgRecord::Read(record, 0);
}
