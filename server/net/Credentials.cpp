/*
 * Makes and checks password credentials with libsodium's Argon2id. make hashes a password at a
 * level chosen by HashCost. verify handles empty, clear-text and hashed stored values and reports
 * whether a match should be stored anew. When there is no real hash to check, a refusal is checked
 * against a random decoy hash so that it costs the same time as any other. ensureSodium runs
 * before each use of the library.
 */
#include "server/net/Credentials.h"

#include "server/api/Service.h"

#include <sodium.h>

namespace jxc::credentials {

namespace {

void ensureSodium()
{
    // sodium_init runs once per process through the static. A failed start is remembered, and
    // every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw ServiceError(QStringLiteral("密码库初始化失败"));
}

struct Limits {
    unsigned long long passes;
    size_t bytes;
};

Limits limitsOf(HashCost cost)
{
    if (cost == HashCost::Least)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// True when the hash ("$argon2id$v=19$m=65536,t=2,p=1$...") takes less memory or fewer
// passes than the cost; a stronger hash is kept as it is.
bool weakerThan(const QString &stored, HashCost cost)
{
    const Limits wanted = limitsOf(cost);
    qint64 kib = -1, passes = -1;
    // Section 3 of "$argon2id$v=19$m=65536,t=2,p=1$..." is "m=65536,t=2,p=1", because the text
    // before the first '$' counts as section 0. A missing field leaves -1, so such a hash counts
    // as weaker.
    for (const QString &part : stored.section(u'$', 3, 3).split(u',')) {
        if (part.startsWith(QLatin1String("m=")))
            kib = part.mid(2).toLongLong();
        else if (part.startsWith(QLatin1String("t=")))
            passes = part.mid(2).toLongLong();
    }
    // m=65536 means 65536 KiB, which is 67108864 bytes; that figure is compared with the byte
    // limit of the asked cost.
    return kib * 1024 < qint64(wanted.bytes) || passes < qint64(wanted.passes);
}

} // namespace

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

QString make(const QString &password, HashCost cost)
{
    // An empty password gives an empty credential, which verify reads as "no password".
    if (password.isEmpty())
        return {};
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const Limits limits = limitsOf(cost);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), limits.passes, limits.bytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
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
QString newDecoy(HashCost cost)
{
    ensureSodium();
    unsigned char secret[32];
    randombytes_buf(secret, sizeof secret);
    // The decoy password is the 64 hex characters of 32 random bytes, made anew in each process.
    return make(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(secret), sizeof secret).toHex()), cost);
}

const QString &decoyHash(HashCost cost)
{
    // Each decoy is hashed once, on first use. The Least decoy is made only if that cost is ever
    // asked for.
    static const QString standard = newDecoy(HashCost::Standard);
    if (cost == HashCost::Standard)
        return standard;
    static const QString least = newDecoy(HashCost::Least);
    return least;
}

} // namespace

Check verify(const QString &stored, const QString &password, HashCost cost)
{
    if (stored.isEmpty() || !isHash(stored)) {
        // Clear-text comparison: an empty stored value matches only an empty password.
        const bool matches = stored.isEmpty() ? password.isEmpty() : stored == password;
        if (!matches) // a refusal takes as long as any other
            verifyHash(decoyHash(cost), password);
        // A clear-text match should be replaced by a hash. An empty stored value stays as it is,
        // since make also gives an empty value for an empty password.
        return {matches, matches && !stored.isEmpty()};
    }
    const bool matches = verifyHash(stored, password);
    return {matches, matches && weakerThan(stored, cost)};
}

void verifyNothing(const QString &password, HashCost cost)
{
    // Spends the same Argon2id work as a real refusal when the user code does not exist.
    verifyHash(decoyHash(cost), password);
}

} // namespace jxc::credentials
