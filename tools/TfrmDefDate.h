#pragma once
// "默认日期范围设置": the date range a document list opens with, for the list
// that asked (DefDateFile.h). Made for each use.

#include "tools/DefDateFile.h"

#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QSpinBox;

namespace jxc::tools {

class TfrmDefDate : public QDialog {
    Q_OBJECT
public:
    TfrmDefDate(const QString &formName, QWidget *parent = nullptr);

    DefDateRange range() const;
    QButtonGroup *choices() const { return m_choices; }
    QSpinBox *dayEdit() const { return m_day; }
    QDateEdit *fromEdit() const { return m_dateA; }
    QDateEdit *toEdit() const { return m_dateB; }

    void accept() override; // "确认": writes all four keys

private:
    void updateEnabling();

    QString m_form;
    QButtonGroup *m_choices;
    QSpinBox *m_day;
    QDateEdit *m_dateA, *m_dateB;
};

} // namespace jxc::tools
