#pragma once
// "日期选择": a calendar for one date field, with the field's default-date
// mode under "默认值：" ("当天", "上次的输入", "无"), kept per user in AppDate.
// "确认" (Enter, or a double click) stores the mode and puts the date into
// the field. Shared for the run.

#include "tools/RememberedValues.h"

#include <QDialog>

class QCalendarWidget;
class QRadioButton;

namespace jxc::data {
class DataSet;
}

namespace jxc::tools {

class TfrmSetDate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetDate(QWidget *parent = nullptr);

    // Shows the dialog modally for the dataset's field; true when confirmed.
    bool execFor(data::DataSet &dataSet, const QString &fieldName);

    QCalendarWidget *calendar() const { return m_calendar; }
    DateMode mode() const;
    void setMode(DateMode mode);
    void confirm(); // "确认"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    data::DataSet *m_dataSet = nullptr;
    QString m_field;
    QCalendarWidget *m_calendar;
    QRadioButton *m_today, *m_last, *m_none;
};

} // namespace jxc::tools
