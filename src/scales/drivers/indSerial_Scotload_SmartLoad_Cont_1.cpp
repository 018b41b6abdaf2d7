/*
 * Parses the SmartLoad's streamed crane records, logging every chunk, and turns the ninth field of
 * an accepted record into a weight. ReadFrame resynchronises on each "Crane", drops a record cut
 * off by a newer start, and returns the first complete record that SplitRecord accepts. Rejected
 * records are skipped within the same call.
 */
#include "scales/drivers/indSerial_Scotload_SmartLoad_Cont_1.h"

#include "core/uAppLogs.h"

namespace {
const QByteArray kStart = QByteArrayLiteral("Crane");
}

TSerial_Scotload_SmartLoad_Cont_1::TSerial_Scotload_SmartLoad_Cont_1(QObject *parent)
    : TSerialStreamLink({.dropAllOnPoll = false, .armWhenClosed = true, .keepDataValid = true}, parent)
{
    TimeoutTimer->SetInterval(3000);
}

bool TSerial_Scotload_SmartLoad_Cont_1::SplitRecord(const QByteArray &record, QByteArray &load)
{
    const QList<QByteArray> fields = record.split(',');
    if (fields.size() != 9)
        return false;
    const QByteArray crane = TTransmission::TrimText(fields.first());
    // The first field, once trimmed, must be seven characters whose last one is a digit.
    if (crane.size() != 7 || crane.at(6) < '0' || crane.at(6) > '9')
        return false;
    load = TTransmission::TrimText(fields.last());
    return true;
}

TIndicatorReading TSerial_Scotload_SmartLoad_Cont_1::ReadFrame(const QByteArray &chunk)
{
    // Each reading carries ValueKind 1, the code LfRecord gives net records.
    ValueKind = 1;
    Buffer += chunk;
    if (!chunk.isEmpty()) {
        // The log never stops the reading: its writer ignores every error.
        TAppLogs::WriteCraneLog(1, QString::fromLatin1(chunk));
        TAppLogs::WriteCraneLog(1, QStringLiteral("FReceiveData_A: ") + QString::fromLatin1(Buffer));
    }
    for (;;) {
        const qsizetype start = Buffer.indexOf(kStart);
        if (start < 0) {
            // Keep what could still begin "Crane".
            if (Buffer.size() > kStart.size() - 1)
                Buffer.remove(0, Buffer.size() - (kStart.size() - 1));
            return TIndicatorReading::Incomplete();
        }
        Buffer.remove(0, start);
        const qsizetype end = Buffer.indexOf("\r\n");
        const qsizetype next = Buffer.indexOf(kStart, 1);
        if (next > 0 && (end < 0 || next < end)) {
            // A record broken off by the next one.
            Buffer.remove(0, next);
            continue;
        }
        if (end < 0) {
            // A record without CR LF is kept until the buffer passes MaxBuffer (150 bytes).
            if (Buffer.size() > MaxBuffer)
                Buffer.clear();
            return TIndicatorReading::Incomplete();
        }
        // The record keeps its CR, and the last field goes through TrimText before it is
        // converted; the remove below drops both CR and LF.
        const QByteArray record = Buffer.left(end + 1);
        Buffer.remove(0, end + 2);
        QByteArray load;
        if (!SplitRecord(record, load))
            continue; // not a crane record: dropped, the next one may be
        TIndicatorReading reading = TIndicatorReading::Frame();
        double value = 0;
        // A load that does not convert reports overload and invalid data instead of keeping the
        // last value.
        if (TTransmission::TextToFloat(load, value)) {
            reading.Overload = false;
            reading.SetWeight(value);
            reading.StableAfterMs = 3000;
        } else {
            reading.Overload = true;
            reading.DataValid = false;
        }
        return reading;
    }
}
