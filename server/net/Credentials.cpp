#include "server/net/Credentials.h"

#include "server/api/Service.h"

#include <sodium.h>

namespace jxc::credentials {

namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw ServiceError(QStringLiteral("密码库初始化失败"));
}

} // namespace

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

QString make(const QString &password)
{
    if (password.isEmpty())
        return {};
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw ServiceError(QStringLiteral("密码处理失败: 服务器内存不足"));
    return QString::fromLatin1(out);
}

namespace {

bool verifyHash(const QString &stored, const QString &password)
{
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

// A hash of nothing anyone knows, checked where there is no hash to check, so that
// every refusal costs the same time.
const QString &decoyHash()
{
    static const QString hash = [] {
        ensureSodium();
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        return make(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(secret), sizeof secret).toHex()));
    }();
    return hash;
}

} // namespace

Check verify(const QString &stored, const QString &password)
{
    if (stored.isEmpty() || !isHash(stored)) {
        const bool matches = stored.isEmpty() ? password.isEmpty() : stored == password;
        if (!matches) // a refusal takes as long as any other
            verifyHash(decoyHash(), password);
        return {matches, matches && !stored.isEmpty()};
    }
    return {verifyHash(stored, password), false};
}

void verifyNothing(const QString &password)
{
    verifyHash(decoyHash(), password);
}

} // namespace jxc::credentials
