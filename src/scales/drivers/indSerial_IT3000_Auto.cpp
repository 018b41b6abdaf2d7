#include "scales/drivers/indSerial_IT3000_Auto.h"

using namespace FrameText;

namespace {
const qsizetype kRecord = 17;
}

TSerial_IT3000_Auto::TSerial_IT3000_Auto(QObject *parent) : TSerialStreamingLink(parent)
{
}

TIndicatorReading TSerial_IT3000_Auto::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    QByteArray record;
    for (;;) {
        const qsizetype lf = Buffer.indexOf('\n');
        if (lf < 0) {
            // A record still arriving; longer than a record, it is noise.
            if (Buffer.size() > kRecord)
                Buffer.clear();
            return TIndicatorReading::Incomplete();
        }
        // Records are found by their line end, so that one split over two reads is kept.
        if (lf + 1 == kRecord)
            record = Buffer.left(kRecord);
        Buffer.remove(0, lf + 1);
        if (!record.isEmpty())
            break;
    }

    const QByteArray weight = TTransmission::TrimText(Span(record, 3, 12));
    if (weight == "--------")
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double value = 0;
    if (!Number(weight, value))
        return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    reading.SetWeight(value);
    reading.Stable = TTransmission::TrimText(Span(record, 1, 2)) != "SD";
    return reading;
}
