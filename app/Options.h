#pragma once
// The settings kept in AppOption: each user's (uID = his ID) and the whole
// system's (uID = 0), name and text value per row. Read at login, at the change
// of operator and when a settings dialog stores them.

#include "server/api/Service.h"

#include <QMap>
#include <QString>

namespace jxc::app {

struct CurrentUser;

namespace option {
inline const QString GridFont = QStringLiteral("GridFont");       // QFont::toString()
inline const QString GridColor = QStringLiteral("GridColor");     // "#rrggbb"
inline const QString DefaultCk = QStringLiteral("DefaultCkID");   // CK.ID
inline const QString DefaultSjzl = QStringLiteral("DefaultSjzlID"); // SJZL.ID
inline const QString FillRemembered = QStringLiteral("FillRememberedDefaults"); // "1" / "0"
inline const QString SaveRemembered = QStringLiteral("SaveRememberedDefaults");
} // namespace option

using OptionValues = QMap<QString, QString>;

OptionValues readOptions(Service &service, int uID);
// Replaces the rows of uID by VALUES in one call, all or nothing (no values: the
// defaults again).
void writeOptions(Service &service, int uID, const OptionValues &values);

// Sets the shared defaults and the grids' font and background from the stored
// settings of USER and of the system: the remembered values off unless the system
// turns them on; the user's warehouse and price kind while they exist, else the
// first by XH (0 when there is none).
void applyOptions(Service &service, const CurrentUser &user);

} // namespace jxc::app
