/*
 * Asks the user whether to trust a server on first contact, showing its certificate fingerprint,
 * and returns the answer.
 */
#include "app/ServerTrustPrompt.h"

#include "widgets/MessageBox.h"

namespace jxc::app {

bool askToTrustServer(QWidget *parent, const QString &server, const QString &fingerprint)
{
    const QString text =
        QStringLiteral("本机第一次连接服务器 %1。\n\n服务器证书指纹 (SHA-256)：\n%2\n\n"
                       "请与服务器管理员核对：指纹与服务器启动时显示的一致，才能信任此服务器。\n"
                       "信任后，本机会记住此证书；证书以后若有改变，连接将被拒绝。\n\n信任此服务器并连接吗？")
            .arg(server, fingerprint);
    // No is the default button, so dismissing the box with Enter declines. Only Yes returns true.
    return MessageBox::question(parent, text, QStringLiteral("服务器证书"), MessageBox::Yes | MessageBox::No,
                                MessageBox::No)
        == MessageBox::Yes;
}

} // namespace jxc::app
