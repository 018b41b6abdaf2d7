#include "scales/drivers/indSerial_Dovrel_Q370_PrintMode.h"

TSerialDovrel_Q370_PrintMode::TSerialDovrel_Q370_PrintMode(QObject *parent) : TSerialDovrelPrinting(parent)
{
}

bool TSerialDovrel_Q370_PrintMode::Open()
{
    const bool wasOpen = IsConnected();
    if (!TSerialDovrelPrinting::Open())
        return false;
    // What an earlier session left is no part of the next ticket.
    if (!wasOpen)
        Buffer.clear();
    return true;
}

TIndicatorReading TSerialDovrel_Q370_PrintMode::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    const qsizetype at = Buffer.indexOf("kg NET");
    if (at < 0 || !Buffer.contains("NO") || !Buffer.endsWith('\n')) {
        if (Buffer.size() > MaxTicket)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    // Sign, seven digits, a blank and the unit.
    const QByteArray piece = at >= 9 ? Buffer.mid(at - 9, 11) : QByteArray();
    Buffer.clear();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double value = 0;
    // Net and gross are the one value: it must fit its seven characters and not be below 0.
    if (DovrelLine::FieldValue(piece, 0, ValueWidth, value) && DovrelLine::PrintedLoad(value, value)) {
        reading.Stable = true;
        reading.SetWeights(value, value, 0);
    } else {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    }
    return reading;
}
