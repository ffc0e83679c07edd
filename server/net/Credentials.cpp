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

Check verify(const QString &stored, const QString &password)
{
    if (stored.isEmpty())
        return {password.isEmpty(), false};
    if (!isHash(stored))
        return {stored == password, stored == password};
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    return {ok, false};
}

} // namespace jxc::credentials
