/*
 * Cuts fixed-length records out of a growing receive buffer by their marker and reads gross and
 * net at the columns the layout names; the tare is derived as gross minus net.
 */
#include "scales/drivers/uDovrelRecord.h"

#include "scales/drivers/uDovrelLine.h"

namespace DovrelRecord {

TIndicatorReading Parse(QByteArray &buffer, const QByteArray &chunk, const Layout &layout, QByteArray *recordRead)
{
    buffer += chunk;
    const qsizetype at = buffer.indexOf(layout.marker);
    // Past dropBeyond the buffer keeps only marker.size() - 1 bytes, two for "NO.", so no complete
    // marker is ever thrown away.
    if (at < 0) {
        // The start of a marker split off by the read stays.
        if (buffer.size() > layout.dropBeyond)
            buffer = buffer.right(layout.marker.size() - 1);
        return TIndicatorReading::Incomplete();
    }
    buffer.remove(0, at);
    if (buffer.size() < layout.length)
        return TIndicatorReading::Incomplete();
    const QByteArray record = buffer.left(layout.length);
    buffer.remove(0, layout.length);
    if (recordRead)
        *recordRead = record;

    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double gross = 0;
    double net = 0;
    // The columns are 1-based: grossSign 5 puts the sign at index 4 and the six digits at indices
    // 5 to 10.
    if (DovrelLine::SignedValue(record.mid(layout.grossSign - 1, 1), record.mid(layout.grossSign, 6), gross)
        && DovrelLine::SignedValue(record.mid(layout.netSign - 1, 1), record.mid(layout.netSign, 6), net))
        reading.SetWeights(net, gross, gross - net);
    else
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    return reading;
}

} // namespace DovrelRecord
