#include "server/store/SqliteErrors.h"

#include <sqlite3.h>

namespace jxc::store {

QString errorText(int code, const QString &message)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return QStringLiteral("Key violation");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("Field value required");
    case SQLITE_CONSTRAINT_CHECK: {
        // Our CHECK constraints are named table.column and guard the value's type.
        QString where = message.section(QLatin1String(": "), 1);
        return QStringLiteral("数据类型不符：%1 (Data type mismatch: %1)").arg(where);
    }
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正忙，请稍后再试。(The database is busy: %1)").arg(message);
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据未能保存。(The disk is full: %1)").arg(message);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("数据库文件不能写入。(The database file is read-only: %1)").arg(message);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏。(The database file is damaged: %1)").arg(message);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return QStringLiteral("数据库文件读写失败。(Input/output error: %1)").arg(message);
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足。(Out of memory)");
    default:
        return message;
    }
}

ServiceError lastError(sqlite3 *db, const QString &context)
{
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    QString text = errorText(code, message);
    // "Key violation" and "Field value required" stay exactly the client's texts.
    const bool clientText = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY
        || code == SQLITE_CONSTRAINT_ROWID || code == SQLITE_CONSTRAINT_NOTNULL;
    // A value the column cannot hold (ValueGuards): the message names it; the call is refused.
    if (code == SQLITE_CONSTRAINT_FUNCTION)
        return ServiceError(text, ServiceError::Refused);
    // A trigger's RAISE text (a refused right) is written for the user as it stands.
    const bool raised = code == SQLITE_CONSTRAINT_TRIGGER;
    if (!context.isEmpty() && !clientText && !raised)
        text = context + QLatin1String(": ") + text;
    return ServiceError(text, ServiceError::Sql);
}

} // namespace jxc::store
