/*
 * Derives and checks salted PBKDF2-HMAC-SHA256 password records, using an OpenSSL crypto library
 * that is loaded on first use. settingsText writes "scheme$iterations$salt" and parseSettings
 * reads it back. CreateRecord makes settings with a fresh random salt and hands them to
 * DeriveRecord, which parses them, derives the key and appends it in base64. Every failure gives
 * an empty result: the library is absent, the settings are not ours, or the derivation fails. The
 * iteration count for new records is a file-wide work factor that only UseTestWorkFactor changes.
 */
#include "core/uPasswordHash.h"

#include "platform/language.h"
#include "platform/lazylibrary.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cstring>

#include <openssl/evp.h>

namespace {
// The crypto library is needed only once a password is typed, not at the start.
struct Crypto : LazyLibrary
{
    // pbkdf2 stays null unless both symbols resolve, so callers need to test only this one pointer
    // to know whether hashing works.
    decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;

    Crypto()
    {
        QLibrary lib;
        if (!loadSystem(lib, "crypto", 3, QStringLiteral("OpenSSL")))
            return;
        if (!resolve(lib, pbkdf2, "PKCS5_PBKDF2_HMAC") || !resolve(lib, sha256, "EVP_sha256"))
            pbkdf2 = nullptr;
    }
};

// The function-local static is built on the first call, so the library is loaded when a password
// is first handled, and C++ initializes it only once even with concurrent callers.
const Crypto &crypto()
{
    // A library that cannot be loaded is logged by the loader, once.
    static const Crypto loaded;
    return loaded;
}

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// The highest iteration count parseSettings accepts from stored text.
constexpr int kMaxIterations = 10000000;
// Starts at DefaultIterations; UseTestWorkFactor is the only writer.
int g_workFactor = TPasswordHash::DefaultIterations;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator *gen = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        bytes[i] = char(gen->bounded(256));
    return bytes;
}

QString settingsText(int iterations, const QByteArray &salt)
{
    // For example, 600000 iterations and a 16-byte salt give "pbkdf2-sha256$600000$" followed by
    // 24 base64 characters. Base64 has no '$', so the text splits back into exactly three parts.
    return QStringLiteral("%1$%2$%3").arg(kScheme).arg(iterations).arg(QString::fromLatin1(salt.toBase64()));
}

// The iterations and salt of settings; false when they are not ours.
bool parseSettings(const QString &settings, int *iterations, QByteArray *salt)
{
    const QStringList parts = settings.split(QLatin1Char('$'));
    // A full record has four parts and is refused here, which is why SettingsOf cuts off the key
    // before parsing.
    if (parts.size() != 3 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int n = parts[1].toInt(&ok);
    // Refuses a non-numeric count and any count outside 1 to kMaxIterations.
    if (!ok || n < 1 || n > kMaxIterations)
        return false;
    // AbortOnBase64DecodingErrors makes stray characters fail instead of being skipped. An empty
    // salt is refused as well.
    const auto decoded = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    *iterations = n;
    *salt = decoded.decoded;
    return true;
}
} // namespace

QByteArray TPasswordHash::Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                           int keyLength)
{
    // An empty result means failure; DeriveRecord relies on that when it tests isEmpty.
    if (iterations < 1 || keyLength < 1)
        return QByteArray();
    const Crypto &lib = crypto();
    if (!lib.pbkdf2)
        return QByteArray();
    QByteArray derived(keyLength, Qt::Uninitialized);
    // OpenSSL answers 1 on success; any other value discards the buffer.
    const int ok = lib.pbkdf2(password.constData(), int(password.size()),
                              reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                              iterations, lib.sha256(), keyLength, reinterpret_cast<unsigned char *>(derived.data()));
    return ok == 1 ? derived : QByteArray();
}

QString TPasswordHash::Unavailable()
{
    const Crypto &lib = crypto();
    // A null string means passwords can be checked and set.
    if (lib.pbkdf2)
        return QString();
    return Lang::text("Nie można sprawdzić ani ustawić żadnego hasła. ", "No password can be checked or set. ",
                      "Es kann kein Kennwort geprüft oder gesetzt werden. ",
                      "No se puede comprobar ni establecer ninguna contraseña. ")
        + lib.missingText();
}

int TPasswordHash::WorkFactor()
{
    return g_workFactor;
}

void TPasswordHash::UseTestWorkFactor()
{
    g_workFactor = TestIterations;
}

QString TPasswordHash::CreateRecord(const QString &password, int iterations)
{
    // If iterations falls outside 1 to kMaxIterations, parseSettings refuses the settings and the
    // record comes back empty.
    return DeriveRecord(settingsText(iterations, randomBytes(SaltLength)), password);
}

QString TPasswordHash::DeriveRecord(const QString &settings, const QString &password)
{
    int iterations = 0;
    QByteArray salt;
    if (!parseSettings(settings, &iterations, &salt))
        return QString();
    // The password is encoded as UTF-8, so the same typed text always gives the same bytes.
    const QByteArray key = Pbkdf2HmacSha256(password.toUtf8(), salt, iterations, KeyLength);
    if (key.isEmpty())
        return QString();
    // The settings part is rebuilt from the parsed values instead of being copied from the input.
    return settingsText(iterations, salt) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

QString TPasswordHash::DummySettings()
{
    // Uses the current work factor, so a login under dummy settings costs as much as one under
    // fresh real settings.
    return settingsText(WorkFactor(), randomBytes(SaltLength));
}

bool TPasswordHash::NeedsRehash(const QString &settings)
{
    int iterations = 0;
    QByteArray salt;
    if (!parseSettings(settings, &iterations, &salt))
        return false;
    // Unparsable settings never ask for a rehash. For example, a record stored at 1000 iterations
    // while the work factor is 600000 answers true.
    return iterations < WorkFactor() || salt.size() < SaltLength;
}

QString TPasswordHash::SettingsOf(const QString &record)
{
    // The key's base64 has no '$', so the last '$' separates the settings from the key.
    const int last = record.lastIndexOf(QLatin1Char('$'));
    if (last < 0)
        return QString();
    const QString settings = record.left(last);
    int iterations = 0;
    QByteArray salt;
    if (!parseSettings(settings, &iterations, &salt))
        return QString();
    const auto key = QByteArray::fromBase64Encoding(record.mid(last + 1).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // The key must decode to exactly KeyLength (32) bytes.
    if (!key || key.decoded.size() != KeyLength)
        return QString();
    return settings;
}

QString TPasswordHash::GeneratePassword(int length)
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // strlen excludes the terminating null, so bounded never picks it.
    const int size = int(std::strlen(alphabet));
    QString password;
    QRandomGenerator *gen = QRandomGenerator::system();
    // Never fewer than 8 characters; for example, a length of 4 still gives 8.
    for (int i = 0; i < std::max(length, 8); ++i)
        password.append(QLatin1Char(alphabet[gen->bounded(size)]));
    return password;
}
