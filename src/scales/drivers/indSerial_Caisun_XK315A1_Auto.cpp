/*
 * Cuts the incoming bytes into records of RecordLength (8) bytes and converts a complete one into
 * a single weight. m_taken limits this to one record per poll cycle, and an empty Buffer is taken
 * as the start of a new cycle.
 */
#include "scales/drivers/indSerial_Caisun_XK315A1_Auto.h"

TSerial_Caisun_XK315A1_Auto::TSerial_Caisun_XK315A1_Auto(QObject *parent)
    : TSerialStreamLink({.dropAllOnPoll = true}, parent)
{
}

TIndicatorReading TSerial_Caisun_XK315A1_Auto::ReadFrame(const QByteArray &chunk)
{
    // An empty buffer means the bytes of the last cycle were dropped, so a record may be taken
    // again.
    if (Buffer.isEmpty())
        m_taken = false;
    Buffer += chunk;
    // More bytes than one record cannot be lined up with a record start, so all of them are
    // dropped.
    if (Buffer.size() > RecordLength) {
        Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    if (Buffer.size() != RecordLength || m_taken)
        return TIndicatorReading::Incomplete();
    m_taken = true;
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double value = 0;
    if (DriverText::Value(Buffer.mid(1, 7), value)) {
        reading.SetWeight(value);
        reading.StableAfterMs = 3000;
    } else {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    }
    return reading;
}
