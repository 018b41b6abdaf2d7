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

    // The current recommendation for PBKDF2-HMAC-SHA256; a check still takes well under
    // a quarter of a second, so a login does not feel it.
    static constexpr int DefaultIterations = 600000;
    // What the test programs use instead: they make and check hundreds of records, each
    // of which would cost a real login's time.
    static constexpr int TestIterations = 1000;
    static constexpr int SaltLength = 16;
    static constexpr int KeyLength = 32;

    // PBKDF2 (RFC 8018) with HMAC-SHA256. iterations and keyLength above 0.
    static QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                       int keyLength);

    // The iterations a new record gets and below which a stored one is made anew:
    // DefaultIterations, unless a test program's main lowered it. A record carries its own
    // count, so records made at either verify alike.
    static int WorkFactor();
    // For the main of a test program only (TestIterations); the program never calls it.
    static void UseTestWorkFactor();

    // A new record for a password, with a fresh random salt.
    static QString CreateRecord(const QString &password, int iterations = WorkFactor());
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
    // Settings weaker than a new record gets (fewer iterations than the work factor, a
    // shorter salt): the record should be made anew the next time its password is known.
    static bool NeedsRehash(const QString &settings);

    // Why no password can be checked or set, in the station's language (the crypto
    // library cannot be loaded); empty when passwords work.
    static QString Unavailable();

    // A random password of letters and digits for a first installation (no look-alike
    // characters such as 0/O and 1/l).
    static QString GeneratePassword(int length = 16);
};
