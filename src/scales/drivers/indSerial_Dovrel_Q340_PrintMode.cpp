/*
 * Collects a printed block starting at the line that LineSplit::DropBeforeLine finds for "TI".
 * Once 7 lines are there, gross is read from the second line and net from the fourth. Tare is the
 * difference between them, so a block counts only if the two agree under DovrelLine::PrintedLoad.
 */
#include "scales/drivers/indSerial_Dovrel_Q340_PrintMode.h"

#include "scales/drivers/uLineSplit.h"

namespace {
// A long line holds its sign in character 3 and the digits in 4 to 11; a short one is
// the value alone.
bool lineValue(const QByteArray &line, double &value)
{
    // A line of 12 or more characters has a fixed layout: FieldValue reads from index 2, the sign,
    // with at most 8 characters of value.
    if (line.size() > 11)
        return DovrelLine::FieldValue(line, 2, TSerialDovrel_Q340_PrintMode::ValueWidth, value);
    return DovrelLine::FreeValue(line, TSerialDovrel_Q340_PrintMode::ValueWidth, value);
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
            // Only the block's 7 lines are consumed; any bytes after them stay for the next block.
            LineSplit::DropLines(Buffer, BlockLines);

            TIndicatorReading reading = TIndicatorReading::Frame();
            double net = 0;
            double gross = 0;
            // lines.at(3) is the fourth line and lines.at(1) the second. With gross 1500 and net
            // 1200, the tare is 300.
            if (lineValue(lines.at(3), net) && lineValue(lines.at(1), gross) && DovrelLine::PrintedLoad(net, gross)) {
                reading.Stable = true;
                reading.SetWeights(net, gross, gross - net);
            } else {
                reading.Stable = false;
                reading.SetUnreadable(TIndicatorReading::OnUnreadable::ClearValues);
            }
            return reading;
        }
    }
    // A partial block waits for the rest of its lines until it grows past MaxBlock bytes; then
    // everything is dropped.
    if (Buffer.size() > MaxBlock)
        Buffer.clear();
    return TIndicatorReading::Incomplete();
}
