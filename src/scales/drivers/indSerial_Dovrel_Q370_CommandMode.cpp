/*
 * Drives the indicator by command. Each Poll sends one request, either zero, tare or a read, and
 * ReadFrame parses the single reply line. NextRead is shared between the two: each value reply
 * switches the next read between net and tare, and a tare command or an Open resets it to net. Net
 * and tare persist between replies, so gross is recomputed from the latest of each.
 */
#include "scales/drivers/indSerial_Dovrel_Q370_CommandMode.h"

#include "scales/drivers/uDovrelLine.h"
#include "scales/drivers/uLineSplit.h"

namespace {
// A reply longer than this without its line end is noise.
constexpr qsizetype kMaxReply = 64;
} // namespace

TSerialDovrel_Q370_CommandMode::TSerialDovrel_Q370_CommandMode(QObject *parent) : TSerialTransmission(parent)
{
    ValueKind = 1;
    PrintMode = false;
    ResetTracking();
}

TSerialDovrel_Q370_CommandMode::~TSerialDovrel_Q370_CommandMode()
{
    Close();
}

bool TSerialDovrel_Q370_CommandMode::Open()
{
    if (IsConnected())
        return true;
    // A new connection starts the cycle with a net read.
    NextRead = 0;
    return OpenPort() && IsConnected();
}

bool TSerialDovrel_Q370_CommandMode::Poll()
{
    bool sent = false;
    if (IsConnected()) {
        // Each request opens a new exchange, so any leftover of an earlier reply is dropped.
        Buffer.clear();
        if (ZeroRequest) {
            ZeroRequest = false;
            LastCommand = 2;
            sent = SendBytes(ZeroCommand);
        } else if (TareRequest) {
            TareRequest = false;
            LastCommand = 4;
            // After a tare the cycle starts again with a net read.
            NextRead = 0;
            sent = SendBytes(TareCommand);
        } else {
            LastCommand = 1;
            // Zero and tare requests go before reads, and only one command is sent per poll.
            sent = SendBytes(NextRead == 1 ? TareRead : NetRead);
        }
    }
    // Armed on a closed port too: the time-out then reopens it.
    TimeoutTimer->SetEnabled(true);
    return sent;
}

void TSerialDovrel_Q370_CommandMode::Close()
{
    // Both timers are stopped before the port closes, so no poll or time-out fires on the closed
    // link.
    PollTimer->SetEnabled(false);
    TimeoutTimer->SetEnabled(false);
    Online = false;
    DataValid = false;
    ClosePort();
}

TIndicatorReading TSerialDovrel_Q370_CommandMode::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    LineSplit::Line line;
    if (!LineSplit::TakeLine(Buffer, line, LineSplit::TrailingCr::AwaitsLf)) {
        if (Buffer.size() > kMaxReply)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    const QByteArray &text = line.Text;
    // A reply without a weight (to zero or tare) only acknowledges.
    if (text.indexOf("kg") < 9)
        return TIndicatorReading::Acknowledged();
    TIndicatorReading reading = TIndicatorReading::Frame();
    double value = 0;
    // The sign is in the first character and the value in the next 8. A failed conversion is
    // reported as overload, and the earlier values are kept.
    if (!DovrelLine::SignedValue(text.left(1), text.mid(1, 8), value)) {
        reading.Overload = true;
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        return reading;
    }
    reading.Overload = false;
    double net = Net;
    double tare = Tare;
    // A reply marked "NET" replaces net and any other reply replaces tare. For example, net 1200
    // followed by tare 300 gives gross 1500.
    if (text.contains("NET")) {
        net = value;
        NextRead = 1;
    } else {
        tare = value;
        NextRead = 0;
    }
    reading.SetWeights(net, net + tare, tare);
    reading.StableAfterMs = StableWindowMs;
    return reading;
}
