#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode2.h"

#include <algorithm>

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
    const QByteArray ticket = Buffer;
    Buffer.clear();

    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double gross = 0;
    double net = 0;
    double tare = 0;
    // A ticket is taken whole or not at all: a column that does not convert must not
    // leave the previous ticket's value standing beside this one's. A blank tare column
    // is a ticket without a tare, whose tare is what lies between gross and net. A ticket
    // that contradicts itself (a value wider than its column, a load below zero, a tare
    // that is not gross - net) is garbled and no reading.
    const QByteArray grossText = TrimText(ticket.mid(GrossColumn, ColumnWidth));
    const QByteArray tareText = TrimText(ticket.mid(TareColumn, ColumnWidth));
    const QByteArray netText = TrimText(ticket.mid(NetColumn, ColumnWidth));
    bool ok = DovrelLine::FreeValue(grossText, ValueWidth, gross) && DovrelLine::FreeValue(netText, ValueWidth, net)
              && DovrelLine::PrintedLoad(net, gross);
    if (ok) {
        if (tareText.isEmpty()) {
            tare = gross - net;
        } else {
            const int decimals =
                std::max({DovrelLine::PrintedDecimals(grossText), DovrelLine::PrintedDecimals(tareText),
                          DovrelLine::PrintedDecimals(netText)});
            ok = DovrelLine::FreeValue(tareText, ValueWidth, tare)
                 && DovrelLine::PrintedTare(net, gross, tare, decimals);
        }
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
