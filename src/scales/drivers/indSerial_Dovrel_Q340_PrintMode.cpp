#include "scales/drivers/indSerial_Dovrel_Q340_PrintMode.h"

#include "scales/drivers/uLineSplit.h"

namespace {
bool lineValue(const QByteArray &line, double &value)
{
    if (line.size() > 11)
        return DovrelLine::SignedValue(line.mid(2, 1), line.mid(3, 8), value);
    return TTransmission::TextToFloat(TTransmission::TrimText(line), value);
}
} // namespace

TSerialDovrel_Q340_PrintMode::TSerialDovrel_Q340_PrintMode(QObject *parent) : TSerialDovrelPrinting(parent)
{
}

TIndicatorReading TSerialDovrel_Q340_PrintMode::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    if (LineSplit::DropBeforeLine(Buffer, "TI")) {
        const QList<QByteArray> lines = LineSplit::Lines(Buffer);
        if (lines.size() >= BlockLines) {
            LineSplit::DropLines(Buffer, BlockLines);

            TIndicatorReading reading = TIndicatorReading::Frame();
            double net = 0;
            double gross = 0;
            if (lineValue(lines.at(3), net) && lineValue(lines.at(1), gross)) {
                reading.Stable = true;
                reading.SetWeights(net, gross, gross - net);
            } else {
                reading.Stable = false;
                reading.SetUnreadable(TIndicatorReading::OnUnreadable::ClearValues);
            }
            return reading;
        }
    }
    if (Buffer.size() > MaxBlock)
        Buffer.clear();
    return TIndicatorReading::Incomplete();
}
