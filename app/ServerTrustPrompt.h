#pragma once
// The question a workstation asks when it first meets a server's certificate: the
// user compares the fingerprint with the one jxc-server prints when it starts.

#include <QString>

class QWidget;

namespace jxc::app {

// True when the user trusts the server.
bool askToTrustServer(QWidget *parent, const QString &server, const QString &fingerprint);

} // namespace jxc::app
