// The inputs the fuzzers found (and the seeds that reach the deep paths), fed again:
// each must return normally. Files under tests/fuzz/regressions/<target>/.

#include "fuzz/Targets.h"

#include <QDir>
#include <QTest>

class TestFuzzRegressions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void inputs_data();
    void inputs();
};

// Builds one data row per file, tagged "target/file", from the jet and wire subdirectories under
// the directory named by JXC_SOURCE_DIR; a missing subdirectory yields no rows.
void TestFuzzRegressions::inputs_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    const QDir root(qEnvironmentVariable("JXC_SOURCE_DIR") + QStringLiteral("/tests/fuzz/regressions"));
    for (const QString &target : {QStringLiteral("jet"), QStringLiteral("wire")}) {
        const QDir dir(root.filePath(target));
        // QDir::Files skips subdirectories, and QDir::Name sorts the rows by name.
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            QTest::addRow("%s/%s", qPrintable(target), qPrintable(name)) << target << dir.filePath(name);
    }
}

// The test fails only if the file cannot be opened; otherwise it passes as long as the target call
// returns.
void TestFuzzRegressions::inputs()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    // Any target other than "jet" goes to runWire; bytes stays alive for the call, so data stays
    // valid.
    if (target == u"jet")
        jxc::fuzz::runJet(data, size_t(bytes.size()));
    else
        jxc::fuzz::runWire(data, size_t(bytes.size()));
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
