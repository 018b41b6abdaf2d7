#pragma once

#include <QByteArray>
#include <QString>

// Reversible scrambler for stored credentials (database and camera passwords in the
// settings file). It hides them from a casual glance; it is not encryption.
// Byte step: c = p xor hi(k); k = (k + c) * multiplier + addend (mod 65536), then a
// little-endian 6-bit text encoding over the Base64 alphabet, without padding.
class TEncryptStr
{
public:
    // The one key every part of the program passes; changing it, the multiplier or the
    // addend makes stored values unreadable.
    static constexpr quint16 DefaultKey = 47711;
    static constexpr quint16 Multiplier = 52845;
    static constexpr quint16 Addend = 22719;

    static QByteArray Encrypt(const QByteArray &text, quint16 key = DefaultKey);
    static QByteArray Decrypt(const QByteArray &text, quint16 key = DefaultKey);

    // Texts travel as the system's code page (UTF-8 here).
    static QString Encrypt(const QString &text, quint16 key = DefaultKey);
    static QString Decrypt(const QString &text, quint16 key = DefaultKey);
};
