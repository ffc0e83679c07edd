#pragma once
// How reports write dates in their range texts: the long date format
// "yyyy年M月d日", one function for every report.

#include <QDate>
#include <QString>

namespace jxc::reports {

QString longDate(const QDate &date);
// "2026年12月1日 至 2026年12月15日"
QString rangeText(const QDate &from, const QDate &to);

} // namespace jxc::reports
