/*
 * Stores and applies the settings in AppOption through the scratch SQL helpers. readOptions maps
 * name to text for one uID. writeOptions deletes that uID's rows and inserts the new set.
 * applyOptions reads the system rows (uID 0) and the user's own rows, then sets the shared
 * defaults and the grid font and colour. It resolves the stored warehouse and price-kind IDs
 * against the CK and SJZL tables.
 */
#include "app/Options.h"

#include "app/CurrentUser.h"
#include "app/ServerSql.h"
#include "server/api/AdminCalls.h"
#include "widgets/DBGrid.h"

#include <QColor>
#include <QFont>

namespace jxc::app {

namespace {

// The stored choice while its row still exists, else the first by XH.
int chosenOrFirst(Service &service, const QString &table, const QString &chosen)
{
    // An empty or non-numeric choice leaves ok false, so the existence check is skipped.
    bool ok = false;
    const int id = chosen.toInt(&ok);
    if (ok && queryValue(service, QStringLiteral("select ID from %1 where ID = %2").arg(table).arg(id)).isValid())
        return id;
    // With no rows, queryValue gives an invalid QVariant and toInt yields 0. A stored "7" whose
    // row has been deleted falls back to the first row by XH.
    return queryValue(service, QStringLiteral("select Top 1 ID from %1 order by XH").arg(table)).toInt();
}

} // namespace

OptionValues readOptions(Service &service, int uID)
{
    OptionValues values;
    // If one oName appears twice, the later row's value replaces the earlier one in the map.
    for (const Row &row : queryRows(service, QStringLiteral("select oName, oValue from AppOption where uID = %1").arg(uID)))
        values.insert(row.value(0).toString(), row.value(1).toString());
    return values;
}

void writeOptions(Service &service, int uID, const OptionValues &values)
{
    // The delete comes first, so an empty VALUES leaves no rows for uID.
    QStringList statements{QStringLiteral("delete from AppOption where uID = %1").arg(uID)};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        statements << QStringLiteral("insert into AppOption (uID, oName, oValue) values (%1, %2, %3)")
                          .arg(uID)
                          .arg(sqlText(it.key()), sqlText(it.value()));
    // The list goes out in a single executeAll call when the service provides one.
    if (AdminCalls *calls = adminCalls(service)) {
        calls->executeAll(ServerObject::Datas, QStringLiteral("pTmp"), statements);
        return;
    }
    for (const QString &sql : statements) // stand-ins without the list call
        execSql(service, sql);
}

void applyOptions(Service &service, const CurrentUser &user)
{
    SharedDefaults &defaults = sharedDefaults();
    defaults.FillRememberedDefaults = defaults.SaveRememberedDefaults = false; // also when reading fails
    const OptionValues system = readOptions(service, 0);
    // When ID is 0 or less, no per-user rows are read, so the defaults fall back to the first by
    // XH and to the default font.
    const OptionValues mine = user.ID > 0 ? readOptions(service, user.ID) : OptionValues();
    // Any value other than "1", including a missing one, leaves the flag off.
    defaults.FillRememberedDefaults = system.value(option::FillRemembered) == QLatin1String("1");
    defaults.SaveRememberedDefaults = system.value(option::SaveRemembered) == QLatin1String("1");
    defaults.DefaultCkID = chosenOrFirst(service, QStringLiteral("CK"), mine.value(option::DefaultCk));
    defaults.DefaultSjzlID = chosenOrFirst(service, QStringLiteral("SJZL"), mine.value(option::DefaultSjzl));
    QFont font;
    // The font is used only when it is stored and QFont::fromString accepts it.
    const bool hasFont = mine.contains(option::GridFont) && font.fromString(mine.value(option::GridFont));
    DBGrid::setUserLook(hasFont ? std::optional<QFont>(font) : std::nullopt, QColor(mine.value(option::GridColor)));
}

} // namespace jxc::app
