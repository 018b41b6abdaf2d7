#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// What the Laumas WDESK-L drivers share: the continuous output strings and the checks of
// the two command interfaces.
namespace LaumasFrames {
// CRC-16/MODBUS (polynomial 0xA001 reflected, start 0xFFFF).
quint16 ModbusCrc(const QByteArray &bytes);
// The bytes followed by their CRC, low byte first.
QByteArray WithModbusCrc(const QByteArray &bytes);
// Whether the last two bytes are the CRC of the others.
bool ModbusCrcHolds(const QByteArray &frame);

// The exclusive-or of the characters, as two upper-case hexadecimal digits.
QByteArray AsciiChecksum(const QByteArray &text);
// "$", the text (address and command), its checksum, CR.
QByteArray AsciiRequest(const QByteArray &text);
} // namespace LaumasFrames

// Laumas WDESK-L streaming its output string; the versions differ in the frame and in
// which six characters hold the weight. Stable once the weight held for more than 3000 ms.
class TSerial_Laumas_WDESK_L_Continuous : public TSerialStreamLink
{
    Q_OBJECT
public:
    struct Version
    {
        int number;          // 1 to 4
        int valueAt;         // 1-based position of the six value characters
        const char *outOfRange;
        bool scaled;         // the value is a count of the precision step
    };

    explicit TSerial_Laumas_WDESK_L_Continuous(const Version &version, QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

private:
    bool takeFrame(QByteArray &frame);

    Version m_version;
};
