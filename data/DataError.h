#pragma once
// Errors raised by the data layer itself. Messages that users can meet are
// either Chinese already or English texts that the main window's translation
// table knows ("read-only dataset", "not a valid floating point value", ...).

#include <QString>
#include <stdexcept>

namespace jxc::data {

class DataError : public std::runtime_error {
public:
    explicit DataError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace messages {
inline QString emptyDataSet() { return QStringLiteral("Cannot perform this operation on an empty dataset"); }
inline QString readOnlyDataSet() { return QStringLiteral("Cannot modify a read-only dataset"); }
inline QString notEditing() { return QStringLiteral("Dataset not in edit or insert mode"); }
inline QString closedDataSet() { return QStringLiteral("Cannot perform this operation on a closed dataset"); }
inline QString fieldNotFound(const QString &name) { return QStringLiteral("Field '%1' not found").arg(name); }
inline QString fieldReadOnly(const QString &label) { return QStringLiteral("Field '%1' cannot be modified").arg(label); }
inline QString notAFloat(const QString &text) { return QStringLiteral("'%1' is not a valid floating point value").arg(text); }
inline QString notADate(const QString &text) { return QStringLiteral("'%1' is not a valid date").arg(text); }
inline QString pendingChangesOnRefresh() { return QStringLiteral("还有未保存的修改，不能刷新数据！"); }
} // namespace messages

} // namespace jxc::data
