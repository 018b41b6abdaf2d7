/*
 * Lets DovrelRecord::Parse cut out a printout record, then checks its gross and net fields. The
 * reading is marked stable only if those fields convert and agree.
 */
#include "scales/drivers/indSerial_Dovrel_Q360_PrintMode.h"

#include "scales/drivers/uDovrelRecord.h"

TSerialDovrel_Q360_PrintMode::TSerialDovrel_Q360_PrintMode(QObject *parent) : TSerialDovrelPrinting(parent)
{
}

TIndicatorReading TSerialDovrel_Q360_PrintMode::ReadFrame(const QByteArray &chunk)
{
    const DovrelRecord::Layout &layout = DovrelRecord::Printout;
    QByteArray record;
    TIndicatorReading reading = DovrelRecord::Parse(Buffer, chunk, layout, &record);
    // An incomplete or invalid record goes back as Parse returned it.
    if (!reading.DataValid.value_or(false))
        return reading;
    double gross = 0;
    double net = 0;
    // Each field is read starting one before the layout's sign position, with 6 characters of
    // value. If either field fails or they contradict, the reading is unreadable but keeps its
    // earlier values.
    if (DovrelLine::FieldValue(record, layout.grossSign - 1, ValueWidth, gross)
        && DovrelLine::FieldValue(record, layout.netSign - 1, ValueWidth, net) && DovrelLine::PrintedLoad(net, gross))
        reading.Stable = true;
    else
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    return reading;
}
