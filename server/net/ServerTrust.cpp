/*
 * Keeps, per server address, the certificate fingerprint a workstation has accepted. It uses an
 * INI file through QSettings or, with no file, a single in-memory slot. judge compares a presented
 * fingerprint with the kept one, and remember stores one. accept combines them: a known
 * fingerprint passes, a changed one throws, and a new one asks askNew and is remembered only on
 * yes.
 */
#include "server/net/ServerTrust.h"

#include "server/api/Service.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace jxc {

namespace {

// Addresses are lower-cased and slashes replaced, so "Host/A" and "host/a" both land in
// "Servers/host_a".
QString key(const QString &server)
{
    // QSettings treats '/' and '\\' in keys as groups; addresses have neither, but be sure.
    QString k = server.toLower();
    k.replace(u'/', u'_').replace(u'\\', u'_');
    return QStringLiteral("Servers/") + k;
}

} // namespace

ServerTrust::ServerTrust(QString file) : m_file(std::move(file)) {}

QString ServerTrust::fileIn(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/System/ServerTrust.ini");
}

ServerTrust::Verdict ServerTrust::judge(const QString &server, const QString &fingerprint) const
{
    QString known;
    if (m_file.isEmpty()) {
        // The in-memory slot holds one server only; judging any other server gives New.
        if (m_remembered[0] == server)
            known = m_remembered[1];
    } else {
        known = QSettings(m_file, QSettings::IniFormat).value(key(server)).toString();
    }
    if (known.isEmpty())
        return Verdict::New;
    // Case is ignored, so a fingerprint kept in lower-case hex still matches the upper-case form
    // that fingerprint() produces.
    return known.compare(fingerprint, Qt::CaseInsensitive) == 0 ? Verdict::Known : Verdict::Changed;
}

void ServerTrust::remember(const QString &server, const QString &fingerprint)
{
    if (m_file.isEmpty()) {
        // Remembering a second server overwrites the first.
        m_remembered[0] = server;
        m_remembered[1] = fingerprint;
        return;
    }
    // The folder is created first so QSettings can write the file; sync then reports a failure
    // through status, which is turned into a thrown ServiceError.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSettings ini(m_file, QSettings::IniFormat);
    ini.setValue(key(server), fingerprint);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw ServiceError(QStringLiteral("无法保存服务器证书指纹：%1").arg(m_file), ServiceError::Connection);
}

void ServerTrust::accept(const QString &server, const QString &fingerprint)
{
    switch (judge(server, fingerprint)) {
    case Verdict::Known:
        return;
    case Verdict::Changed:
        throw ServiceError(QStringLiteral("服务器 %1 的证书已改变，与本机记住的不同，连接已被拒绝。\n"
                                          "如果服务器确实更换了证书，请管理员核对新证书的指纹后，"
                                          "从 %2 中删除该服务器的记录再连接。\n新证书指纹：%3")
                               .arg(server, m_file.isEmpty() ? QStringLiteral("信任记录") : m_file, fingerprint),
                           ServiceError::Connection);
    case Verdict::New:
        // With no callback, or a refusal, it throws and stores nothing, so the next connection
        // asks again.
        if (!askNew || !askNew(server, fingerprint))
            throw ServiceError(QStringLiteral("未信任服务器 %1 的证书，连接已取消。").arg(server),
                               ServiceError::Connection);
        remember(server, fingerprint);
        return;
    }
}

} // namespace jxc
