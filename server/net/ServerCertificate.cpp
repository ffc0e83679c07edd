/*
 * Gives the server a TLS identity. When neither the certificate file nor the key file exists, it
 * generates a P-256 key and a self-signed certificate with OpenSSL and writes both as PEM. It then
 * reads the pair back through Qt and checks with OpenSSL that the key matches the certificate.
 * Every failure becomes a ServiceError of kind Refused through fail. fingerprint turns a
 * certificate's SHA-256 digest into colon-separated hex.
 */
#include "server/net/ServerCertificate.h"

#include "server/api/Service.h"

#include <QFile>
#include <QSaveFile>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <QStringList>
#include <functional>
#include <memory>

namespace jxc::net {

namespace {

// Twenty years of 365 days, leap days left out: 20 × 365 × 86,400 = 630,720,000 seconds.
constexpr long kValidSeconds = 20L * 365 * 24 * 3600;

// Deleter that calls the given OpenSSL free function, so an Owned object is released on every way
// out, including the throws from fail.
template<typename T, void (*Free)(T *)>
struct Freer {
    void operator()(T *p) const { Free(p); }
};
template<typename T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

[[noreturn]] void fail(const QString &what)
{
    throw ServiceError(QStringLiteral("服务器证书：%1").arg(what), ServiceError::Refused);
}

// Runs write on a memory BIO and copies what it produced; a write that does not return 1 throws.
// The bytes are copied into the QByteArray before the BIO is freed, since data points into its
// buffer.
QByteArray toPem(const std::function<int(BIO *)> &write)
{
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        fail(QStringLiteral("无法生成"));
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

// QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves any
// earlier file untouched; commit also fails when an earlier write did.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入 %1：%2").arg(path, file.errorString()));
    // Permissions are set before the bytes go in: owner-only for the key, readable by everyone for
    // the certificate.
    file.setPermissions(permissions);
    file.write(bytes);
    if (!file.commit())
        fail(QStringLiteral("无法写入 %1：%2").arg(path, file.errorString()));
}

void makeIdentity(const QString &certificatePath, const QString &keyPath)
{
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> cert(X509_new());
    if (!key || !cert)
        fail(QStringLiteral("无法生成密钥"));
    // Sixteen random bytes with the top bit cleared, so the DER integer is positive and at most
    // 127 bits long.
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f; // a positive serial number
    Owned<BIGNUM, BN_free> number(BN_bin2bn(serial, sizeof serial, nullptr));
    // Version value 2 means an X.509 v3 certificate.
    X509_set_version(cert.get(), 2);
    BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert.get()));
    // Starting an hour in the past lets a clock running up to an hour behind still see the
    // certificate as valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("jxc-server"), -1,
                               -1, 0);
    // Issuer equals subject, and the certificate is signed with its own key, so it is self-signed.
    X509_set_issuer_name(cert.get(), name);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        fail(QStringLiteral("无法签署证书"));
    // The key first: a certificate without its key would be refused at the next start.
    writeFile(keyPath, toPem([&](BIO *b) {
                  // The key is written as unencrypted PEM: no cipher and no passphrase.
                  return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
              }),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeFile(certificatePath, toPem([&](BIO *b) { return PEM_write_bio_X509(b, cert.get()); }),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取 %1：%2").arg(path, file.errorString()));
    return file.readAll();
}

bool belongTogether(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    Owned<BIO, BIO_free_all> certBio(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
    Owned<BIO, BIO_free_all> keyBio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
    Owned<X509, X509_free> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    Owned<EVP_PKEY, EVP_PKEY_free> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    return cert && key && X509_check_private_key(cert.get(), key.get()) == 1;
}

} // namespace

// Generates only when both files are missing; if just one exists, readFile fails on the other
// instead of overwriting anything.
ServerIdentity loadOrMakeIdentity(const QString &certificatePath, const QString &keyPath)
{
    if (!QFile::exists(certificatePath) && !QFile::exists(keyPath))
        makeIdentity(certificatePath, keyPath);
    ServerIdentity identity;
    identity.certificate = QSslCertificate(readFile(certificatePath), QSsl::Pem);
    const QByteArray keyPem = readFile(keyPath);
    // The key file does not say its algorithm, so EC, the kind made here, is tried before RSA; a
    // key of neither kind leaves identity.key null.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        identity.key = QSslKey(keyPem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!identity.key.isNull())
            break;
    }
    if (identity.certificate.isNull())
        fail(QStringLiteral("%1 不是有效的证书").arg(certificatePath));
    if (identity.key.isNull())
        fail(QStringLiteral("%1 不是有效的私钥").arg(keyPath));
    // Qt parsed each file on its own; OpenSSL then checks that the public key inside the
    // certificate matches the private key.
    if (!belongTogether(identity.certificate.toPem(), keyPem))
        fail(QStringLiteral("%1 与 %2 不是一对").arg(certificatePath, keyPath));
    return identity;
}

// 32 digest bytes give 64 upper-case hex digits, split into 32 pairs joined by colons: "AB:CD:…",
// 95 characters in all.
QString fingerprint(const QSslCertificate &certificate)
{
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (int i = 0; i < digest.size(); i += 2)
        pairs << QString::fromLatin1(digest.mid(i, 2));
    return pairs.join(u':');
}

} // namespace jxc::net
