#pragma once

#include "scales/drivers/uPolledLinks.h"

// The Brannholt display's 22-byte frames: STX, six value characters, a status character
// at byte 13, the net/gross flag at byte 18, CR LF and EOT. A frame starts at the last
// STX before its EOT on the serial line, at the first one over TCP/IP.
namespace BrannholtDisplay {
enum class Start { LastStx, FirstStx };
TIndicatorReading Parse(TTransmission &link, const QByteArray &chunk, Start start);
} // namespace BrannholtDisplay

// Brannholt display on a serial line; nothing is sent to it.
class TSerialBrannholt_Display : public TSerialStreamingLink
{
    Q_OBJECT
public:
    explicit TSerialBrannholt_Display(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
