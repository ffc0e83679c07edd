#pragma once
// TfrmComDczb: a document list that opens its document form (new "I",
// modify "M", view "V") on the current header, handing it the delete guard.
// The list is its DocumentListConfig: the header query with the date condition,
// the lines of the current header, the columns and the document form's class.
// TfrmComDclbzb adds the record card.

#include "documents/DocumentListConfig.h"
#include "documents/TfrmComDcrq.h"

namespace jxc::documents {

class TfrmComDczb : public TfrmComDcrq {
    Q_OBJECT
public:
    static QList<ActionConfig> actionTable();

    TfrmComDczb(const app::FormContext &context, const DocumentListConfig &config);

    const DocumentListConfig &config() const { return m_config; }
    // The header query as opened: list query, date condition, order.
    QString headerQuery() const;
    // Whether the document form is in this program yet.
    bool entryFormRegistered() const;

    virtual void aViewExecute();

    void SetButton() override;
    void LoadEditForm(const QString &mode) override;
    void OpenDataSet() override;
    void dsAfterScroll(data::DataSet &dataSet) override;
    void FormShow() override;

protected:
    QList<data::DataSet *> changesWithLineDelete(data::DataSet &lines) override;

private:
    const DocumentListConfig &m_config;
    bool m_documentOpen = false;
};

class TfrmComDclbzb : public TfrmComDczb {
    Q_OBJECT
public:
    TfrmComDclbzb(const app::FormContext &context, const DocumentListConfig &config);
};

} // namespace jxc::documents
