#pragma once
// The server's TLS identity: a private key and a self-signed certificate, made once
// in the server's folder (or given to it) and kept there. Workstations trust the
// certificate by its fingerprint (ServerTrust).

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace jxc::net {

struct ServerIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// Loads the key and certificate; when neither file exists, makes both (an ECDSA P-256
// key, readable by the owner only, and a certificate valid for 20 years). Throws
// ServiceError when the files cannot be read, made or do not belong together.
ServerIdentity loadOrMakeIdentity(const QString &certificatePath, const QString &keyPath);

// "AB:CD:..." of the certificate's SHA-256 digest, as workstations show and keep it.
QString fingerprint(const QSslCertificate &certificate);

} // namespace jxc::net
