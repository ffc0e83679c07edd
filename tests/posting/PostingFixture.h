#pragma once
// A small book-keeping world for the posting tests: an in-memory database with
// two warehouses, three goods, two customers, two suppliers and two accounts,
// and a terse way to write rows: ins("CGSH", "ZBID=1, HH=1, RQ=@3, SL=10").
// "@n" is day n (a date serial); every step is one transaction. The database is
// the run's (SQLite in memory, or a new one on the PostgreSQL cluster): values are
// written as SQLite takes them and spelled for PostgreSQL by their column's type.

#include "TestDatabases.h"
#include "schema/Schema.h"
#include "server/api/Service.h"
#include "server/posting/Posting.h"
#include "server/store/Database.h"

#include <QStringList>
#include <QtNumeric>
#include <memory>

namespace jxc::posting::test {

inline QString dateOf(int day) { return QString::number(45000 + day); }

// A value of table.column as written for SQLite (a date serial, 0/1 for yes/no), in
// the spelling of the run's back end.
inline QString literal(const char *table, const QString &column, const QString &v)
{
    if (!testdb::onPostgres() || v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return v;
    const schema::Table *t = schema::Catalogue::instance().table(QString::fromLatin1(table));
    const schema::Column *c = t ? t->column(column) : nullptr;
    if (c && c->type == schema::Type::Date)
        return QStringLiteral("jet_date(%1)").arg(v);
    if (c && c->type == schema::Type::YesNo)
        return QStringLiteral("(%1 <> 0)").arg(v);
    return v;
}

inline QString values(const char *table, const QString &assignments, QStringList *columns)
{
    QStringList vals;
    for (const QString &pair : assignments.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        columns->append(pair.left(eq).trimmed());
        QString v = pair.mid(eq + 1).trimmed();
        if (v.startsWith(QLatin1Char('@')))
            v = dateOf(v.mid(1).toInt());
        vals << literal(table, columns->last(), v);
    }
    return vals.join(QLatin1String(", "));
}

inline QString ins(const char *table, const QString &assignments)
{
    QStringList columns;
    const QString vals = values(table, assignments, &columns);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(table), columns.join(QLatin1String(", ")), vals);
}

inline QString upd(const char *table, const QString &assignments, const QString &where)
{
    QStringList columns;
    const QStringList vals = values(table, assignments, &columns).split(QLatin1String(", "));
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i)
        sets << columns[i] + QStringLiteral(" = ") + vals[i];
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(QString::fromLatin1(table), sets.join(QLatin1String(", ")), where);
}

inline QString del(const char *table, const QString &where)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(QString::fromLatin1(table), where);
}

// One document: header ID, DJBH and RQ are filled in, and ZBID, HH and RQ of each line.
inline QStringList doc(const char *header, const char *lines, int id, int day, const QString &head,
                const QStringList &lineAssignments = {})
{
    QStringList out{ins(header, QStringLiteral("ID=%1, DJBH='D%1', RQ=@%2, ").arg(id).arg(day) + head)};
    for (int i = 0; i < lineAssignments.size(); ++i)
        out << ins(lines, QStringLiteral("ZBID=%1, HH=%2, RQ=@%3, ").arg(id).arg(i + 1).arg(day) + lineAssignments[i]);
    return out;
}

// Runs the statements in one transaction; returns the refusal message, empty when committed.
inline QString apply(store::Database &db, const QStringList &statements)
{
    try {
        store::Transaction t(db);
        for (const QString &s : statements)
            db.exec(s.toUtf8().constData());
        t.commit();
        return {};
    } catch (const ServiceError &e) {
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
}

// The first column of the first row as a number; NaN when there is no row.
inline double valueOf(store::Database &db, const QString &sql)
{
    store::StatementPtr st = db.statement(sql);
    return st->next() ? st->real(0) : qQNaN();
}

inline QStringList masterData()
{
    return {
        ins("CK", "ID=1, XH=1, MC='主仓'"),
        ins("CK", "ID=2, XH=2, MC='分仓'"),
        ins("HPLB", "ID=1, MC='五金'"),
        ins("HP", "ID=1, BH='A', PM='螺丝', HPLBID=1, HPSXID=1, JJ=0, JJJ=0, JQJ=0, QCJE=0, QCJQJ=0"),
        ins("HP", "ID=2, BH='B', PM='螺母', HPLBID=1, HPSXID=1, JJ=0, JJJ=0, JQJ=0, QCJE=0, QCJQJ=0"),
        ins("HP", "ID=3, BH='C', PM='垫片', HPLBID=1, HPSXID=1, JJ=0, JJJ=0, JQJ=0, QCJE=0, QCJQJ=0"),
        ins("DQ", "ID=1, MC='华东'"),
        ins("KH", "ID=1, BH='K1', MC='甲公司', DQID=1, QCJE=0"),
        ins("KH", "ID=2, BH='K2', MC='乙公司', DQID=1, QCJE=0"),
        ins("GYS", "ID=1, BH='G1', MC='丙厂', QCJE=0"),
        ins("GYS", "ID=2, BH='G2', MC='丁厂', QCJE=0"),
        ins("ZH", "ID=1, MC='现金', YHL=0, QCJE=1000"),
        ins("ZH", "ID=2, MC='银行', YHL=1, QCJE=0"),
        ins("SFKFS", "ID=1, MC='现金', ZHID=1"),
    };
}

inline std::unique_ptr<store::Database> openBooks()
{
    auto db = testdb::openNewDatabase();
    install(*db);
    const QString refused = apply(*db, masterData());
    if (!refused.isEmpty())
        qFatal("master data refused: %s", qPrintable(refused));
    return db;
}

} // namespace jxc::posting::test
