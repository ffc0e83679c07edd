#pragma once
// The workstation's memory of the servers it trusts: the fingerprint of each server's
// certificate, by address, in System/ServerTrust.ini of its data folder. The first
// connection to a server asks the user (the fingerprint can be compared with what the
// server shows); a certificate that later differs is refused.

#include <QString>
#include <functional>

namespace jxc {

class ServerTrust {
public:
    enum class Verdict { Known, New, Changed };

    // An empty file keeps nothing: every new server is asked about again.
    explicit ServerTrust(QString file = {});

    // The trust store of a workstation's data folder.
    static QString fileIn(const QString &dataFolder);

    Verdict judge(const QString &server, const QString &fingerprint) const;
    void remember(const QString &server, const QString &fingerprint);

    // Asked about a server seen for the first time: true trusts (and remembers) it.
    // Without it, new servers are refused.
    std::function<bool(const QString &server, const QString &fingerprint)> askNew;

    // Judges a server's certificate; throws ServiceError (Connection) with a clear
    // message when it is not to be trusted.
    void accept(const QString &server, const QString &fingerprint);

private:
    QString m_file;
    QString m_remembered[2]; // in memory when there is no file: server, fingerprint
};

} // namespace jxc
