// Writes, refusals and errors of the Jet engine; each case on a fresh fixture.
#include "Fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace jxc;
using namespace jxc::jet;

namespace {

// Runs a query and returns its first column as text, so data rows can compare with plain string
// lists. Null becomes \N, date-times become yyyy-MM-dd with the time dropped, and booleans become
// -1 or 0. Anything else goes through QVariant::toString. Each row must have at least one column.
QStringList firstColumn(Engine &engine, const QString &sql)
{
    auto cursor = engine.query(sql);
    QList<Row> all;
    // The body is empty because fetch adds the rows to all itself; the loop keeps asking in
    // batches of 100 until fetch returns false.
    while (cursor->fetch(100, all)) {
    }
    QStringList out;
    for (const Row &r : all) {
        if (!r[0].isValid())
            out << QStringLiteral("\\N");
        else if (r[0].typeId() == QMetaType::QDateTime)
            out << r[0].toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
        else if (r[0].typeId() == QMetaType::Bool)
            out << (r[0].toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
        else
            out << r[0].toString();
    }
    return out;
}

} // namespace

// QtTest calls init before every test function, so each case, and each data row of writes and
// errors, starts from a freshly opened fixture database with its own engine.
class JetStatements : public QObject {
    Q_OBJECT

    std::unique_ptr<store::Database> m_db;
    // Declared after m_db, so it is destroyed before the database it was built on.
    std::unique_ptr<Engine> m_engine;

private Q_SLOTS:
    void init()
    {
        m_db = test::openFixture();
        m_engine = std::make_unique<Engine>(*m_db);
    }

    // A row gives a statement, the count execute must return for it, a check query run afterwards,
    // and that query's first column as firstColumn formats it.
    void writes_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("affected");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("expected");

        // A3, C16: a quoted date into a date column.
        QTest::newRow("log insert") << "insert into AppLog (uName, cName, CZ, RQ, SJ) values ('SYS', 'PC1', '登录', '2024-3-1', '09:05')" << 1
                                    << "select RQ from AppLog where SJ = '09:05'" << QStringList{"2024-03-01"};
        // A4: append query with a literal column.
        QTest::newRow("append query") << "insert into AppGroupMenu (gName, mName) select '新组', mName from AppMenu Where not mIsParent" << 3
                                      << "select count(*) from AppGroupMenu where gName = '新组'" << QStringList{"3"};
        // A5: one-row append without FROM.
        QTest::newRow("append one row") << "Insert into AppFilter (uID, FormCaption, FieldCaption, FieldIndex, Bjfs, UseCount) select 1, '客户', '编号',2,'等于', 1" << 1
                                        << "select Bjfs from AppFilter where uID = 1" << QStringList{"等于"};
        // A6: right-hand sides read the old row; a negative value after a minus.
        QTest::newRow("update reads the old row") << "update HPKC set QCS = 12, JCS = JCS - QCS + 12 where CKID = 1 and HPID = 1" << 1
                                                  << "select JCS from HPKC where CKID = 1 and HPID = 1" << QStringList{"12"};
        // The expected 10 means JCS was 5 before, and "- -5" reads as minus negative five: 5 -
        // (-5) = 10.
        QTest::newRow("minus a negative") << "update HPKC set JCS = JCS - -5 where CKID = 2 and HPID = 1" << 1
                                          << "select JCS from HPKC where CKID = 2 and HPID = 1" << QStringList{"10"};
        // A7: delete with a date condition.
        QTest::newRow("delete by date") << "delete From XSKDZB where RQ <= #2024-03-01#" << 1
                                        << "select DJBH from XSKDZB order by DJBH" << QStringList{"XS002", "XS003", "XS004"};
        // C19: True into a yes/no column; -1 stored as True.
        QTest::newRow("true into yes/no") << "update AppMenu set mIsParent = True where mName = 'mnuA'" << 1
                                          << "select mName from AppMenu where mIsParent order by mName" << QStringList{"mnuA", "mnuP"};
        // -1 is how a yes/no column holds True, so firstColumn's Bool branch prints -1 back for
        // the stored value.
        QTest::newRow("-1 into yes/no") << "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuX', 'x', 1, 9, -1)" << 1
                                        << "select mIsParent from AppMenu where mName = 'mnuX'" << QStringList{"-1"};
        // C17: 0 into a date column is 1899-12-30.
        QTest::newRow("zero date") << "update XSKDZB set RQ = 0 where ID = 3" << 1
                                   << "select RQ from XSKDZB where ID = 3" << QStringList{"1899-12-30"};
        // An empty text stays empty, not Null.
        QTest::newRow("empty text") << "update KH set BZ = '' where ID = 1" << 1
                                    << "select count(*) from KH where BZ = '' and BZ is not null" << QStringList{"1"};
        // The doubled quote becomes a single quote, and the semicolon and the words after it stay
        // inside the stored text. The statement is still a single update of one row.
        QTest::newRow("quoted text in a literal") << "update GYS set MC = '它''s; drop table KH' where ID = 1" << 1
                                                  << "select MC from GYS where ID = 1" << QStringList{"它's; drop table KH"};
    }

    // The check runs on the same engine right after the write, so it reads the changed row.
    void writes()
    {
        QFETCH(QString, statement);
        QFETCH(int, affected);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        QCOMPARE(m_engine->execute(statement), affected);
        QCOMPARE(firstColumn(*m_engine, check), expected);
    }

    // A row gives a statement that must be refused, and pieces that the message must contain,
    // compared case-insensitively.
    void errors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("mentions");

        // The number is the 1-based character position of the name in the statement. In "select ZZ
        // from KH", ZZ starts at character 8; in "select * from NOPE", NOPE starts at character
        // 15.
        QTest::newRow("unknown column") << "select ZZ from KH" << QStringList{"ZZ", "8"};
        QTest::newRow("column a table lacks") << "select '存货调价' as LX, Z.RQ, Z.ID, Z.DJBH, K.MC as MC1, Z.JE, Z.BZ from CHTJZB Z, CK K where Z.CKID = K.ID and Z.RQ between #2024-03-01# and #2024-03-31#"
                                              << QStringList{"Z.CKID", "92"};
        QTest::newRow("unknown table") << "select * from NOPE" << QStringList{"NOPE", "15"};
        // The delete after the semicolon never runs; errors afterwards checks that DQ still has
        // its 2 rows.
        QTest::newRow("second statement") << "select MC from DQ; delete from DQ" << QStringList{"one statement"};
        QTest::newRow("ddl") << "create table T (A integer)" << QStringList{"not allowed"};
        // With no semicolon, trailing words are a syntax error rather than a second statement.
        QTest::newRow("drop after select") << "select MC from DQ drop table KH" << QStringList{"Syntax error"};
        QTest::newRow("pragma") << "pragma writable_schema = 1" << QStringList{"not allowed"};
        QTest::newRow("attach") << "attach database '/tmp/x.db' as x" << QStringList{"not allowed"};
        QTest::newRow("quote inside a literal") << "select * from GYS where MC = 'O'Neil'" << QStringList{"literal"};
        // Month 13 makes the date invalid, and the message quotes the whole # literal.
        QTest::newRow("hash inside a date") << "select * from XSKDZB where RQ = #2024-13-01#" << QStringList{"#2024-13-01#"};
        QTest::newRow("unterminated date") << "select * from XSKDZB where RQ = #2024-03-01" << QStringList{"date"};
        QTest::newRow("plain union") << "select MC from DQ union select MC from CK" << QStringList{"UNION ALL"};
        QTest::newRow("unknown function") << "select nz(ID, 0) from DQ" << QStringList{"nz"};
        QTest::newRow("like on yes/no") << "select BH from KH where ZT like '1%'" << QStringList{"LIKE"};
        QTest::newRow("quoted text against a number") << "select BH from KH where QMJE > 'abc'" << QStringList{"abc", "mismatch"};
        QTest::newRow("ambiguous column") << "select MC from KH K, DQ D" << QStringList{"MC"};
        QTest::newRow("bracketed name") << "select [MC] from DQ" << QStringList{"["};
        // Wraps 1 in 3000 opening and 3000 closing parentheses; the engine must refuse it with a
        // "too complex" message.
        QTest::newRow("nesting too deep") << "select " + QString("(").repeated(3000) + "1" + QString(")").repeated(3000) + " from DQ"
                                          << QStringList{"too complex"};
        QTest::newRow("nul character") << QString("select 'a") + QChar(0) + "' from DQ" << QStringList{"character"};
        // 'a' cannot be read as a number, so the sum is refused; the message quotes the literal.
        QTest::newRow("text plus a number, not numeric") << "select 'a' + 1 from DQ" << QStringList{"'a'", "Data type mismatch"};
        // Aggregate misuse must be reported in both the English and the Chinese wording, so the
        // list holds both.
        QTest::newRow("aggregate in where") << "select HPID from HPKC where sum(JCS) > 0" << QStringList{"WHERE", "sum", "合计函数", "aggregate"};
        QTest::newRow("aggregate in group by") << "select count(*) from HPKC group by max(JCS)" << QStringList{"GROUP BY", "max"};
        QTest::newRow("column not grouped") << "select K.HPID, K.CKID, sum(K.JCS) from HPKC K group by K.HPID"
                                            << QStringList{"K.CKID", "GROUP BY", "合计函数", "aggregate function"};
        QTest::newRow("column beside an aggregate") << "select BH, count(*) from KH" << QStringList{"BH", "aggregate function"};
        QTest::newRow("order by a column not grouped") << "select HPID, sum(JCS) from HPKC group by HPID order by CKID" << QStringList{"CKID"};
        // The insert omits a column of CGFKZB that needs a value.
        QTest::newRow("missing required value") << "insert into CGFKZB (ID, DJBH, RQ, GYSID, ZHID) values (1, 'FK001', #2024-03-01#, 1, 1)"
                                                << QStringList{"Field value required"};
        QTest::newRow("duplicate key") << "insert into DQ (ID, MC) values (1, '重复')" << QStringList{"Key violation"};
    }

    // Only ServiceError is caught; any other exception ends the case as a failure. An empty
    // message means nothing was thrown.
    void errors()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, mentions);
        QString message;
        try {
            // Inserts go to execute and everything else to query, because each of the two refuses
            // the other kind of statement (see statementInfo). The test is case-sensitive, so
            // insert rows must be written in lower case.
            if (statement.startsWith("insert"))
                m_engine->execute(statement);
            else
                m_engine->query(statement);
        } catch (const ServiceError &e) {
            message = e.message();
        }
        QVERIFY2(!message.isEmpty(), "no error");
        for (const QString &m : mentions)
            QVERIFY2(message.contains(m, Qt::CaseInsensitive), qPrintable(message));
        // Nothing was run: the fixture is whole.
        QCOMPARE(firstColumn(*m_engine, "select count(*) from KH"), QStringList{"3"});
        QCOMPARE(firstColumn(*m_engine, "select count(*) from DQ"), QStringList{"2"});
    }

    // A second engine over the same database hides and protects AppUser.uPassword. The column
    // reads back as empty, directly and through a subquery. A condition on it matches nothing, and
    // writing it is refused, while other columns of the same row still update.
    void hiddenAndProtectedColumns()
    {
        EngineOptions options;
        options.hiddenColumns << "AppUser.uPassword";
        options.protectedColumns << "AppUser.uPassword";
        Engine engine(*m_db, options);
        // The expectation is "" and not "\N": the hidden value comes back as empty text, not as
        // Null.
        QCOMPARE(firstColumn(engine, "select uPassword from AppUser where ID = 1"), QStringList{""});
        QCOMPARE(firstColumn(engine, "select U.uPassword from (select * from AppUser) U where U.ID = 1"), QStringList{""});
        // The hidden value cannot be probed through a condition either.
        QCOMPARE(firstColumn(engine, "select uCode from AppUser where uPassword = 'secret'"), QStringList{});
        QVERIFY_THROWS_EXCEPTION(ServiceError, engine.execute("update AppUser set uPassword = 'x' where ID = 1"));
        QVERIFY_THROWS_EXCEPTION(ServiceError, engine.execute("insert into AppUser (ID, uCode, uPassword) values (5, 'x', 'y')"));
        QCOMPARE(engine.execute("update AppUser set uName = '管理员2' where ID = 1"), 1);
    }

    // checkFilter validates a filter against the query's output columns, so the alias aSJJE is
    // allowed and the source column QMJE is not. A second statement and unbalanced parentheses are
    // refused as well.
    void filterErrors()
    {
        const QString sql = QStringLiteral("select BH, QMJE-YXJE as aSJJE from KH order by BH");
        m_engine->checkFilter(sql, "aSJJE <> 0 and BH like 'k%'");
        // The filter sees the query's output columns only.
        try {
            m_engine->checkFilter(sql, "QMJE > 0");
            QFAIL("no error");
        } catch (const ServiceError &e) {
            QVERIFY2(e.message().contains("QMJE"), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(ServiceError, m_engine->checkFilter(sql, "BH = 'k01'; delete from KH"));
        // Taken on its own the text closes a parenthesis before it opens one, and it is refused as
        // unbalanced.
        QVERIFY_THROWS_EXCEPTION(ServiceError, m_engine->checkFilter(sql, "BH = 'k01') or (1 = 1"));
    }

    void crosstabNullAndTextPivot()
    {
        // Pivot on the salesperson: Null first, then '' and the names in pinyin order.
        auto cursor = m_engine->query("transform sum(JE) select KHID from XSKDZB group by KHID order by KHID pivot YWY");
        QStringList names;
        for (const ColumnMeta &m : cursor->columns())
            names << m.name;
        // The first pivot column, named "<>", holds rows whose YWY is Null. The "" column holds
        // empty salespersons, and the names follow. Row cells 1 to 4 follow this same order.
        QCOMPARE(names, (QStringList{"KHID", "<>", "", "李四", "张三"}));
        QList<Row> out;
        while (cursor->fetch(10, out)) {
        }
        // One row per KHID, with customer 1 first because of the order by.
        QCOMPARE(out.size(), 2);
        // Customer 1: XS003 without salesperson 20, XS004 李四 30, XS001 张三 100; no '' invoice.
        QCOMPARE(out[0][1].toDouble(), 20.0);
        // Customer 1 has no invoice with an empty salesperson, so that cell is Null, not 0.
        QVERIFY(!out[0][2].isValid());
        QCOMPARE(out[0][3].toDouble(), 30.0);
        QCOMPARE(out[0][4].toDouble(), 100.0);
        // Customer 2: only XS002 with an empty salesperson.
        QVERIFY(!out[1][1].isValid());
        QCOMPARE(out[1][2].toDouble(), 50.0);
    }

    void statementInfo()
    {
        // analyse only classifies the statement and does not run it. Table and column names come
        // back upper-cased, and written columns follow the order of the SET list.
        const StatementInfo info = m_engine->analyse("update hpkc set qcs = 1, Jcs = 2 where ckid = 1");
        QCOMPARE(info.kind, StatementInfo::Update);
        QCOMPARE(info.targetTable, QStringLiteral("HPKC"));
        QCOMPARE(info.writtenColumns, (QStringList{"QCS", "JCS"}));
        QCOMPARE(m_engine->analyse("transform sum(JCS) select HPID from HPKC group by HPID pivot CKID").kind,
                 StatementInfo::Transform);
        // execute refuses a select and query refuses a delete, which errors relies on when it
        // routes statements.
        QVERIFY_THROWS_EXCEPTION(ServiceError, m_engine->execute("select MC from DQ"));
        QVERIFY_THROWS_EXCEPTION(ServiceError, m_engine->query("delete from DQ"));
    }

    void console()
    {
        QTemporaryDir dir;
        QProcess p;
        // Runs the tool's sql mode as a child process on a new database file inside the temporary
        // directory.
        p.start(QStringLiteral(JXC_ADMIN_PATH), {"sql", "--db", dir.filePath("console.db")});
        QVERIFY(p.waitForStarted());
        // One statement per line: an insert, a select of typed literals, a failing select, a blank
        // line, an update and \help.
        p.write("insert into DQ (ID, MC) values (1, '华北')\n"
                "select ID, MC, 1.5 as X, #2024-03-01# as D, True as B, Null as N, 0.1 + 0.2 as S from DQ\n"
                "select ZZ from DQ\n"
                "\n"
                "update DQ set MC = 'x' where ID = 1\n"
                "\\help\n");
        // Closing stdin gives the tool the end of its input.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        // Writes print "OK n", and selects print a tab-separated header and rows. Null prints as
        // \N, True as -1, a date as yyyy-MM-dd and 0.1 + 0.2 at full double precision. The fourth
        // line is the update's OK 1, so the failed select and the blank line add nothing to
        // stdout.
        QCOMPARE(out.mid(0, 4), (QStringList{"OK 1", "ID\tMC\tX\tD\tB\tN\tS",
                                              "1\t华北\t1.5\t2024-03-01\t-1\t\\N\t0.30000000000000004", "OK 1"}));
        QVERIFY(out.join('\n').contains("\\help"));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The failed select is reported on stderr, prefixed "ERROR: " and naming ZZ.
        QVERIFY2(err.startsWith("ERROR: ") && err.contains("ZZ"), qPrintable(err));
        // The exit code is 1 because one statement failed, even though the update after it still
        // ran.
        QCOMPARE(p.exitCode(), 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(JetStatements)
#include "tst_jet_statements.moc"
