/*
 * Builds and checks the operator panel's frames. The fixed command frames come from byte lists
 * through withChecksum, while the fixed records and the text frame are put together byte by byte.
 * Every builder ends with a spare byte that SetChecksum fills. PanelText and the BCD pair convert
 * data values for the frames.
 */
#include "terminals/uPessFrames.h"

#include "core/uHelpFunctions.h"
#include "platform/codepage.h"

namespace PessFrames {
namespace {
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    out.reserve(int(values.size()));
    for (int v : values)
        out.append(char(quint8(v)));
    return out;
}

QByteArray withChecksum(std::initializer_list<int> values)
{
    QByteArray frame = bytes(values);
    // The spare byte becomes the checksum; without it SetChecksum would overwrite the last data
    // byte. For Initialise, 0x10 + 0xF1 + 0x00 = 0x101, so its checksum byte is 0x01.
    frame.append('\0');
    SetChecksum(frame);
    return frame;
}
} // namespace

QByteArray Initialise() { return withChecksum({0x10, 0xF1, 0x00}); }
QByteArray Poll() { return withChecksum({0x10, 0x20, 0x02, 0x03, 0x00}); }
QByteArray PrepareDisplay() { return withChecksum({0x10, 0x22, 0x01, 0x00}); }
QByteArray KeyQuery() { return withChecksum({0x10, 0x21, 0x01, 0x00}); }
QByteArray ReadCard() { return withChecksum({0x10, 0x25, 0x00}); }
QByteArray FirstNumberList() { return withChecksum({0x10, 0x26, 0x04, 0x00, 0x0F, 0xFF, 0x01}); }
QByteArray SecondNumberList() { return withChecksum({0x10, 0x26, 0x04, 0x00, 0x0F, 0xFF, 0x02}); }
QByteArray StartNumberEntry() { return withChecksum({0x10, 0x20, 0x02, 0x02, 0x00}); }
QByteArray ReadNumber() { return withChecksum({0x10, 0x20, 0x00}); }
QByteArray EndOfProductRecords() { return withChecksum({0x10, 0x26, 0x00}); }
QByteArray RestoreScreen()
{
    return withChecksum({0x10, 0x26, 0x0C, 0x00, 0x01, 0x00, 0x01, 0x01, 0x40, 0x02, 0x01, 0x80, 0x03, 0x01, 0xC0});
}

QByteArray FixedRecord(int index)
{
    // Five header bytes, 20 dashes, one 0xFF, 11 zero bytes and the checksum make 38 bytes.
    QByteArray frame = bytes({0x10, 0x26, 0x22, index, 0x01});
    frame.append(QByteArray(20, '-'));
    frame.append(char(0xFF));
    frame.append(QByteArray(11, '\0'));
    frame.append('\0');
    SetChecksum(frame);
    return frame;
}

quint8 Checksum(const QByteArray &frame)
{
    quint32 sum = 0;
    // The last byte is left out of the sum, since it holds the checksum itself.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i)
        sum += quint8(frame.at(i));
    return quint8(sum & 0xFF);
}

void SetChecksum(QByteArray &frame)
{
    if (!frame.isEmpty())
        frame[frame.size() - 1] = char(Checksum(frame));
}

bool ChecksumMatches(const QByteArray &frame)
{
    return !frame.isEmpty() && quint8(frame.back()) == Checksum(frame);
}

QByteArray PanelText(const QString &text, int maxLength)
{
    return CodePage::fromUnicode(text.left(maxLength), "CP1250", '?');
}

QByteArray TextFrame(const QStringList &lines)
{
    static const quint8 markers[] = {0x40, 0x80, 0xC0, 0xFF};
    QByteArray frame = bytes({0x10, 0x29, 0x59, 0x00});
    // A missing line comes back empty from value() and shows as 20 spaces. Four header bytes, 4 x
    // 22 bytes of lines and the checksum make 93 bytes.
    for (int line = 0; line < 4; ++line) {
        QByteArray field(20, ' ');
        const QByteArray text = PanelText(THelpFunctions::RemovePolishChars(lines.value(line)), 20);
        // The encoded text overwrites the start of the space-filled field, which stays exactly 20
        // bytes whatever the text's length.
        field.replace(0, qMin<qsizetype>(text.size(), 20), text.left(20));
        frame.append(field);
        frame.append(char(0xFF));
        frame.append(char(markers[line]));
    }
    frame.append('\0');
    SetChecksum(frame);
    return frame;
}

quint8 ToBcd(int value)
{
    // Out-of-range values are clamped first: ToBcd(47) gives 0x47, ToBcd(150) gives 0x99 and
    // ToBcd(-3) gives 0x00.
    value = qBound(0, value, 99);
    return quint8(((value / 10) << 4) | (value % 10));
}

int FromBcd(quint8 value)
{
    return (value >> 4) * 10 + (value & 0x0F);
}

} // namespace PessFrames
