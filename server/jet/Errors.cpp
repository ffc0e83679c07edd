/*
 * Builds a Sql ServiceError from the Chinese text, then " / " and the English text, adding a
 * positive position to both halves.
 */
#include "server/jet/Errors.h"

namespace jxc::jet {

void fail(int position, const QString &chinese, const QString &english)
{
    QString text = chinese;
    if (position > 0)
        text += QStringLiteral("（第 %1 个字符）").arg(position);
    text += QStringLiteral(" / ") + english;
    if (position > 0)
        text += QStringLiteral(" at position %1").arg(position);
    throw ServiceError(text, ServiceError::Sql);
}

} // namespace jxc::jet
