#pragma once
// The default date range of each document list, per user:
// System/DefD<NNNN>.ini, one section per list (the form's component name) with
// ItemIndex (0 "当日", 1 "当月", 2 "当日前 N 天", 3 "由 ... 至 ...", 4 "所有"),
// Day (N, 1 to 3600), DateA and DateB ("yyyy-mm-dd"). A missing key takes its
// default: 0, 1, today, today.

#include <QDate>
#include <QString>

class QWidget;

namespace jxc::tools {

struct DefDateRange {
    int ItemIndex = 0;
    int Day = 1;
    QDate DateA;
    QDate DateB;
};

DefDateRange readDefDate(const QString &formName);
void writeDefDate(const QString &formName, const DefDateRange &range);

// The dates a document list opens with: both today (0); the first and last
// day of this month (1); today minus Day days to today (2); DateA to DateB
// (3); all dates (4: both today, dates not used).
struct ListDateRange {
    QDate from;
    QDate to;
    bool useDates = true;
};
ListDateRange listDateRange(const DefDateRange &range, const QDate &today);

// aDefDate "默认日期范围": TfrmDefDate for the form's section; true on "确认".
bool SetDefaultDateRange(const QWidget *form);

} // namespace jxc::tools
