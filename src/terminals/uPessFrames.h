#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Frames of the operator panel's serial protocol: start byte 0x10, command (from the
// program) or status (from the panel), N data bytes, the data and a checksum, the sum of
// all bytes before it modulo 256.
namespace PessFrames {

QByteArray Initialise();       // 10 F1 00 01
QByteArray Poll();             // 10 20 02 03 00 35
QByteArray PrepareDisplay();   // 10 22 01 00 33
QByteArray KeyQuery();         // 10 21 01 00 32
QByteArray ReadCard();         // 10 25 00 35
QByteArray FirstNumberList();  // 10 26 04 00 0F FF 01 49
QByteArray SecondNumberList(); // 10 26 04 00 0F FF 02 4A
QByteArray StartNumberEntry(); // 10 20 02 02 00 34
QByteArray ReadNumber();       // 10 20 00 30
QByteArray EndOfProductRecords(); // 10 26 00 36
QByteArray RestoreScreen();    // 10 26 0C, four (line, 1, marker) triples, CC
// The two 38-byte records after the product records: index 4 and 8, a line of dashes.
QByteArray FixedRecord(int index);

// The sum of all bytes but the last, modulo 256.
quint8 Checksum(const QByteArray &frame);
// Writes the checksum into the last byte.
void SetChecksum(QByteArray &frame);
// Whether the last byte is the sum of the others.
bool ChecksumMatches(const QByteArray &frame);

// A text in the panel's 8-bit code page (CP1250); characters it cannot show become "?".
// The text is cut to maxLength characters first.
QByteArray PanelText(const QString &text, int maxLength);
// The four display lines as a 93-byte text frame; Polish letters are folded to plain ones.
QByteArray TextFrame(const QStringList &lines);

// Packed BCD of 0..99 and back (high nibble tens, low nibble units).
quint8 ToBcd(int value);
int FromBcd(quint8 value);

} // namespace PessFrames
