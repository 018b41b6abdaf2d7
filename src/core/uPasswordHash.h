#pragma once

#include <QByteArray>
#include <QString>

// User passwords are stored as salted PBKDF2-HMAC-SHA256 records, never in a form that
// gives the password back:
//
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>"
//
// The part before the last "$" (the settings) is what a login needs to derive the same
// record from a typed password; the database hands out only that part.
class TPasswordHash
{
public:
    TPasswordHash() = delete;

    // About 40 ms per check on a station PC: slow for guessing, unnoticed at login.
    static constexpr int DefaultIterations = 25000;
    static constexpr int SaltLength = 16;
    static constexpr int KeyLength = 32;

    // PBKDF2 (RFC 8018) with HMAC-SHA256. iterations and keyLength above 0.
    static QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                       int keyLength);

    // A new record for a password, with a fresh random salt.
    static QString CreateRecord(const QString &password, int iterations = DefaultIterations);
    // The record a password gives under stored settings; empty when the settings are
    // not ours (no record can match then).
    static QString DeriveRecord(const QString &settings, const QString &password);
    // Fresh settings that match no stored record (a login for an unknown name is
    // checked at the same cost as a known one).
    static QString DummySettings();
    // The settings part of a record ("pbkdf2-sha256$<iterations>$<salt>"); empty when
    // the text is no record of ours.
    static QString SettingsOf(const QString &record);
    static bool IsRecord(const QString &text) { return !SettingsOf(text).isEmpty(); }

    // A random password of letters and digits for a first installation (no look-alike
    // characters such as 0/O and 1/l).
    static QString GeneratePassword(int length = 16);
};
