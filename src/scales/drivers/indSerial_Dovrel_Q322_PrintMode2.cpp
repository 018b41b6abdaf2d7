#include "scales/drivers/indSerial_Dovrel_Q322_PrintMode2.h"

#include "scales/drivers/uLineSplit.h"

namespace {
// The first character (the sign) followed by the rest of the line, trimmed.
QByteArray signedLine(const QByteArray &line)
{
    if (line.isEmpty())
        return line;
    return TTransmission::TrimText(line.left(1) + TTransmission::TrimText(line.mid(1)));
}
} // namespace

TSerialDovrel_Q322_PrintMode2::TSerialDovrel_Q322_PrintMode2(QObject *parent) : TSerialDovrelPrinting(parent)
{
    AuxTimer->OnTimer = [this] { AuxTimerTimer(); };
}

TSerialDovrel_Q322_PrintMode2::~TSerialDovrel_Q322_PrintMode2()
{
    AuxTimer->SetEnabled(false);
    Close();
}

void TSerialDovrel_Q322_PrintMode2::AuxTimerTimer()
{
    AuxTimer->SetEnabled(false);
    Buffer.clear();
}

TIndicatorReading TSerialDovrel_Q322_PrintMode2::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    if (LineSplit::DropBeforeLine(Buffer, "FR")) {
        const QList<QByteArray> lines = LineSplit::Lines(Buffer);
        if (lines.size() >= BlockLines) {
            // Consumed through the ninth line's end; a following block stays.
            LineSplit::DropLines(Buffer, BlockLines);
            AuxTimer->SetEnabled(false);

            TIndicatorReading reading = TIndicatorReading::Frame();
            double net = 0;
            double gross = 0;
            if (DovrelLine::FreeValue(signedLine(lines.at(4)), ValueWidth, net)
                && DovrelLine::FreeValue(signedLine(lines.at(5)), ValueWidth, gross)
                && DovrelLine::PrintedLoad(net, gross)) {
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
    // Started by the read that began the block, not restarted by the later ones.
    if (!Buffer.isEmpty())
        AuxTimer->SetEnabled(true);
    return TIndicatorReading::Incomplete();
}
