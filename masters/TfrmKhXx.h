#pragma once
// TfrmKhXx "客户资料": a customer's full name, address, telephone, tax number
// and bank details, read-only. Set ID before showing it.

#include "app/FormRegistry.h"

#include <QDialog>

class QLabel;

namespace jxc::data {
class TData;
}

namespace jxc::masters {

class TfrmKhXx : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmKhXx";
    static QList<ActionConfig> actionTable() { return {}; }

    explicit TfrmKhXx(data::TData *data, QWidget *parent = nullptr);

    qint64 ID = 0; // the customer shown

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();

    data::TData *m_data;
    QList<std::pair<QString, QLabel *>> m_values;
};

} // namespace jxc::masters
