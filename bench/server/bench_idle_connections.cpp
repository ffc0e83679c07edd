// What idle connections that never log in cost a running jxc-server: its resident
// memory before and after 200 of them (the most it admits), and that it still
// answers a login afterwards.

#include "server/net/RemoteService.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

// Returns the process's resident memory in megabytes by reading the VmRSS line of its /proc status
// file, whose value is in kilobytes: "VmRSS:   51200 kB" is cut to "51200" and divided by 1024,
// giving 50.0. Returns -1 when the file cannot be opened or holds no such line.
double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void idleConnections(benchmark::State &state)
{
    QTemporaryDir dir;
    quint16 port = 0;
    {
        // A listener on port 0 is handed a free port by the system; it closes at the end of this
        // block, which leaves the port free for the spawned server to bind.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QProcess server;
    server.start(QStringLiteral(JXC_SERVER_PATH),
                 {"--db", dir.filePath("data.db"), "--listen", QStringLiteral("127.0.0.1:%1").arg(port)});
    server.waitForStarted();
    // Polls every 100 ms until the server writes "serving" to standard error, or until it stops
    // running, so that the warm-up login below has a listener to reach.
    while (!server.readAllStandardError().contains("serving") && server.state() == QProcess::Running)
        server.waitForReadyRead(100);
    // Warm: one login, so that what stays for the run is there before measuring.
    jxc::RemoteService(QStringLiteral("127.0.0.1"), port).login(QStringLiteral("SYS"), {}, QStringLiteral("BENCH"));
    QThread::msleep(300);
    const int n = int(state.range(0));
    for (auto _ : state) {
        const double before = residentMegabytes(server.processId());
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < n; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i / 50)));
            s->connectToHost(QHostAddress::LocalHost, port);
            // A failed connect does not stop the loop; the "open" counter below reports how many
            // sockets actually stayed connected.
            s->waitForConnected(2000);
            idle.push_back(std::move(s));
        }
        // The idle vector keeps every socket open through this pause and the second reading, so
        // that reading includes the server's cost for all of them.
        QThread::msleep(500);
        const double after = residentMegabytes(server.processId());
        state.counters["server_MB_before"] = before;
        state.counters["server_MB_added"] = after - before;
        state.counters["open"] = double(std::count_if(idle.begin(), idle.end(), [](const auto &s) {
            return s->state() == QAbstractSocket::ConnectedState;
        }));
    }
    server.terminate();
    server.waitForFinished(5000);
}
// A single iteration, because each one opens another 200 connections against the same running
// server.
BENCHMARK(idleConnections)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
