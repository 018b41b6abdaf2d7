/*
 * Turns bytes into printable text and back. Encrypt runs the keyed byte step with scramble on and
 * then the 6-bit encoding; Decrypt undoes them in reverse order. The QString overloads go through
 * UTF-8 for the plain text and Latin-1 for the encoded text.
 */
#include "core/uEncryptStr.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sixBitValue(char ch)
{
    for (int i = 0; i < 64; ++i) {
        if (kAlphabet[i] == ch)
            return i;
    }
    // An unknown character reads as 0 instead of failing.
    return 0;
}

QByteArray byteStep(const QByteArray &input, quint16 key, bool scramble)
{
    QByteArray out;
    out.reserve(input.size());
    quint16 k = key;
    for (const char ch : input) {
        const auto in = static_cast<quint8>(ch);
        const auto result = static_cast<quint8>(in ^ (k >> 8));
        out.append(static_cast<char>(result));
        // The running key always follows the scrambled byte, in both directions.
        const quint8 c = scramble ? result : in;
        // The sum is cut to 16 bits before the multiply and the product is masked back, so the key
        // stays mod 65536.
        k = static_cast<quint16>((static_cast<quint32>(static_cast<quint16>(k + c)) * TEncryptStr::Multiplier
                                  + TEncryptStr::Addend) & 0xFFFF);
    }
    return out;
}

QByteArray encode6(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (int i = 0; i < bytes.size(); i += 3) {
        // Each group of up to three bytes is packed little-endian and emits one more character
        // than it has bytes: 01 02 03 becomes BIwA, and a final single byte gives two characters.
        const int n = qMin(3, static_cast<int>(bytes.size()) - i);
        quint32 v = 0;
        for (int j = 0; j < n; ++j)
            v |= static_cast<quint32>(static_cast<quint8>(bytes[i + j])) << (8 * j);
        for (int j = 0; j < n + 1; ++j)
            out.append(kAlphabet[(v >> (6 * j)) & 0x3F]);
    }
    return out;
}

QByteArray decode6(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 2);
    for (int i = 0; i < text.size(); i += 4) {
        const int n = qMin(4, static_cast<int>(text.size()) - i);
        // A lone trailing character holds less than a byte and is dropped.
        if (n < 2)
            break;
        quint32 v = 0;
        for (int j = 0; j < n; ++j)
            v |= static_cast<quint32>(sixBitValue(text[i + j])) << (6 * j);
        for (int j = 0; j < n - 1; ++j)
            out.append(static_cast<char>((v >> (8 * j)) & 0xFF));
    }
    return out;
}
} // namespace

QByteArray TEncryptStr::Encrypt(const QByteArray &text, quint16 key)
{
    return encode6(byteStep(text, key, true));
}

QByteArray TEncryptStr::Decrypt(const QByteArray &text, quint16 key)
{
    return byteStep(decode6(text), key, false);
}

QString TEncryptStr::Encrypt(const QString &text, quint16 key)
{
    return QString::fromLatin1(Encrypt(text.toUtf8(), key));
}

QString TEncryptStr::Decrypt(const QString &text, quint16 key)
{
    return QString::fromUtf8(Decrypt(text.toLatin1(), key));
}
