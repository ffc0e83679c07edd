/*
 * Reads and writes a user's default date range for each document list, stored as one ini section
 * per form name. It also turns a stored range into the dates the list opens with. Read values are
 * clamped and unparseable dates become today, so callers always receive usable values.
 */
#include "tools/DefDateFile.h"

#include "data/DateHelpers.h"
#include "tools/ToolEnvironment.h"
#include "tools/UserFiles.h"
#include "widgets/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace jxc::tools {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QDate readDate(const IniFile &ini, const QString &section, const QString &key)
{
    // A value that does not parse as yyyy-MM-dd, including an empty one, gives an invalid date,
    // which is replaced by today.
    const QDate d = QDate::fromString(ini.readString(section, key), kDateFormat);
    return d.isValid() ? d : QDate::currentDate();
}
} // namespace

DefDateRange readDefDate(const QString &formName)
{
    const IniFile ini(defDatePath(dataFolder(), userId()));
    DefDateRange r;
    // Stored numbers are clamped to their ranges: an ItemIndex of 7 reads as 4, a Day of 0 reads
    // as 1, and a Day of 5000 reads as 3600.
    r.ItemIndex = qBound(0, ini.readInteger(formName, QStringLiteral("ItemIndex"), 0), 4);
    r.Day = qBound(1, ini.readInteger(formName, QStringLiteral("Day"), 1), 3600);
    r.DateA = readDate(ini, formName, QStringLiteral("DateA"));
    r.DateB = readDate(ini, formName, QStringLiteral("DateB"));
    return r;
}

void writeDefDate(const QString &formName, const DefDateRange &r)
{
    const QString path = defDatePath(dataFolder(), userId());
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile ini(path);
    ini.writeInteger(formName, QStringLiteral("ItemIndex"), r.ItemIndex);
    ini.writeInteger(formName, QStringLiteral("Day"), r.Day);
    ini.writeString(formName, QStringLiteral("DateA"), r.DateA.toString(kDateFormat));
    ini.writeString(formName, QStringLiteral("DateB"), r.DateB.toString(kDateFormat));
    ini.save();
}

ListDateRange listDateRange(const DefDateRange &r, const QDate &today)
{
    switch (r.ItemIndex) {
    case 1: return {data::FirstDayOfMonth(today), data::LastDayOfMonth(today), true};
    // The range covers the Day days before today, up to today. For example, a Day of 7 on the 10th
    // of a month gives the 3rd to the 10th.
    case 2: return {today.addDays(-r.Day), today, true};
    case 3: return {r.DateA, r.DateB, true};
    // useDates is false, so the list ignores both dates and shows every date.
    case 4: return {today, today, false};
    // Case 0 and any other value both open on today alone.
    default: return {today, today, true};
    }
}

} // namespace jxc::tools
