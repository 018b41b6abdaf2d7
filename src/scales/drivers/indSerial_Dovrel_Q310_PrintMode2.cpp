#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode2.h"

TSerialDovrel_Q310_PrintMode2::TSerialDovrel_Q310_PrintMode2(QObject *parent) : TSerialDovrelPrinting(parent)
{
    AuxTimer->OnTimer = [this] { AuxTimerTimer(); };
}

TSerialDovrel_Q310_PrintMode2::~TSerialDovrel_Q310_PrintMode2()
{
    AuxTimer->SetEnabled(false);
    Close();
}

void TSerialDovrel_Q310_PrintMode2::AuxTimerTimer()
{
    AuxTimer->SetEnabled(false);
    Buffer.clear();
}

TIndicatorReading TSerialDovrel_Q310_PrintMode2::ReadFrame(const QByteArray &chunk)
{
    // Every chunk restarts the period a partial ticket may wait for its rest.
    AuxTimer->SetEnabled(false);
    Buffer += chunk;
    if (Buffer.size() < TicketLength) {
        if (!Buffer.isEmpty())
            AuxTimer->SetEnabled(true);
        return TIndicatorReading::Incomplete();
    }
    const QByteArray grossText = TrimText(Buffer.mid(17, 12));
    const QByteArray tareText = TrimText(Buffer.mid(34, 12));
    const QByteArray netText = TrimText(Buffer.mid(51, 12));
    Buffer.clear();

    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double gross = 0;
    double net = 0;
    double tare = 0;
    // A ticket is taken whole or not at all: a column that does not convert must not
    // leave the previous ticket's value standing beside this one's. A blank tare column
    // is a ticket without a tare, whose tare is what lies between gross and net.
    bool ok = TextToFloat(grossText, gross) && TextToFloat(netText, net);
    if (ok) {
        if (tareText.isEmpty())
            tare = gross - net;
        else
            ok = TextToFloat(tareText, tare);
    }
    if (ok) {
        reading.Stable = true;
        reading.SetWeights(net, gross, tare);
    } else {
        reading.Stable = false;
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::ClearValues);
    }
    return reading;
}
