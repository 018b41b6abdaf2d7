#include "core/uPasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <cstring>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kBlockSize = 64;  // SHA-256 block
constexpr int kMaxIterations = 10000000;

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
    return QStringLiteral("%1$%2$%3").arg(kScheme).arg(iterations).arg(QString::fromLatin1(salt.toBase64()));
}

// The iterations and salt of settings; false when they are not ours.
bool parseSettings(const QString &settings, int *iterations, QByteArray *salt)
{
    const QStringList parts = settings.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int n = parts[1].toInt(&ok);
    if (!ok || n < 1 || n > kMaxIterations)
        return false;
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
    if (iterations < 1 || keyLength < 1)
        return QByteArray();
    QByteArray key = password;
    if (key.size() > kBlockSize)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    key.append(QByteArray(kBlockSize - key.size(), '\0'));
    QByteArray innerPad(kBlockSize, Qt::Uninitialized);
    QByteArray outerPad(kBlockSize, Qt::Uninitialized);
    for (int i = 0; i < kBlockSize; ++i) {
        innerPad[i] = char(key[i] ^ 0x36);
        outerPad[i] = char(key[i] ^ 0x5c);
    }
    QCryptographicHash inner(QCryptographicHash::Sha256);
    QCryptographicHash outer(QCryptographicHash::Sha256);
    // HMAC into a 32-byte buffer, without allocating in the loop.
    char u[32];
    const auto hmac = [&](QByteArrayView message) {
        inner.reset();
        inner.addData(innerPad);
        inner.addData(message);
        outer.reset();
        outer.addData(outerPad);
        outer.addData(inner.resultView());
        std::memcpy(u, outer.resultView().data(), sizeof u);
    };

    QByteArray derived;
    derived.reserve(keyLength + 32);
    for (quint32 block = 1; derived.size() < keyLength; ++block) {
        QByteArray first = salt;
        first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        hmac(first);
        char t[32];
        std::memcpy(t, u, sizeof t);
        for (int i = 1; i < iterations; ++i) {
            hmac(QByteArrayView(u, sizeof u));
            for (size_t j = 0; j < sizeof t; ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        derived.append(t, sizeof t);
    }
    derived.truncate(keyLength);
    return derived;
}

QString TPasswordHash::CreateRecord(const QString &password, int iterations)
{
    return DeriveRecord(settingsText(iterations, randomBytes(SaltLength)), password);
}

QString TPasswordHash::DeriveRecord(const QString &settings, const QString &password)
{
    int iterations = 0;
    QByteArray salt;
    if (!parseSettings(settings, &iterations, &salt))
        return QString();
    const QByteArray key = Pbkdf2HmacSha256(password.toUtf8(), salt, iterations, KeyLength);
    return settingsText(iterations, salt) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

QString TPasswordHash::DummySettings()
{
    return settingsText(DefaultIterations, randomBytes(SaltLength));
}

QString TPasswordHash::SettingsOf(const QString &record)
{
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
    if (!key || key.decoded.size() != KeyLength)
        return QString();
    return settings;
}

QString TPasswordHash::GeneratePassword(int length)
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const int size = int(std::strlen(alphabet));
    QString password;
    QRandomGenerator *gen = QRandomGenerator::system();
    for (int i = 0; i < std::max(length, 8); ++i)
        password.append(QLatin1Char(alphabet[gen->bounded(size)]));
    return password;
}
