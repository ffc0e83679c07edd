#pragma once
// The document picker: a lookup of documents (orders, invoices, receipts)
// narrowed on the server by the party's name, the number and the dates
// 落单日期 … 至, with the highlighted document's lines below. OK only says
// which document was chosen; the caller takes its lines.

#include "masters/TfrmComHelp.h"

#include <QDate>

#include <memory>
#include <vector>

class QDateEdit;

namespace jxc::data {
class DataSource;
}
namespace jxc::app {
struct FormContext;
}

namespace jxc::documents {

struct PickerLineColumn {
    const char *field;
    const char *title;
};

struct PickerSettings {
    const char *formClass;   // "TfrmXsddHelp"
    const char *caption;     // "选择订单"
    const char *dataSet;     // "XsddHelp"
    masters::ColumnConfigs columns;
    const char *partyLabel;  // "客户"
    const char *partyName;   // "aKHMC"
    const char *partyCode;   // "aKHBH"
    const char *numberLabel; // "订单号"
    const char *linesSql;    // the highlighted document's lines, completed by its ID
    std::vector<PickerLineColumn> lineColumns;
};

class DocumentPicker : public masters::TfrmComHelp {
    Q_OBJECT
public:
    DocumentPicker(const app::FormContext &context, const PickerSettings &settings);
    ~DocumentPicker() override;

    // The search the picker opens with: the party's name and the dates.
    void setOpeningFilter(const QString &partyName, const QDate &from, const QDate &to);

    qint64 chosenId() const { return m_chosenId; }
    QString chosenPartyCode() const { return m_chosenPartyCode; }

    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    DBGrid *DBGrid2 = nullptr; // the highlighted document's lines

    QString GetFilter() override;
    void btnOkClick() override;
    void dsAfterOpen(data::DataSet &dataSet) override;
    void dsAfterScroll(data::DataSet &dataSet) override;

private:
    void showLines();
    void highlightCurrentRow();

    const PickerSettings &m_settings;
    data::DataSet *m_lines = nullptr; // a scratch dataset, ours while the picker is open
    data::DataSource *m_linesSource = nullptr;
    qint64 m_shownId = -1;
    qint64 m_chosenId = 0;
    QString m_chosenPartyCode;
};

// The pickers' rows.
const std::vector<PickerSettings> &pickerForms();

} // namespace jxc::documents
