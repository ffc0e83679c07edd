#pragma once
// TfrmComDczl: a document list. The headers in DBGrid1, the current
// document's lines in DBGrid2 on pnlDetail below them (aDetail shows and hides
// the panel), actions on the grid that has the focus, and the panes' sizes
// kept per user in Column/<NNNN><form>.ini. Built on the list with a record
// card; the lists without a card (TfrmComDczb) keep it hidden and never read
// or write its settings.

#include "data/DataSetEvents.h"
#include "masters/TfrmComLbzl.h"

class QSplitter;

namespace jxc::documents {

class TfrmComDczl : public masters::TfrmComLbzl {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmComDczl";
    static QList<ActionConfig> actionTable();

    explicit TfrmComDczl(const app::FormContext &context, QWidget *parent = nullptr);

    // --- components
    QWidget *pnlDetail = nullptr;
    DBGrid *DBGrid2 = nullptr;
    QSplitter *Splitter1 = nullptr; // between DBGrid1 and pnlDetail
    QSplitter *Splitter2 = nullptr; // between the grids and the record card

    // The grid with the focus (DBGrid1 or DBGrid2), nullptr when neither has it.
    DBGrid *FocusedGrid() const { return m_focused; }
    bool detailShown() const;

    // --- virtual operations, in their slot order
    virtual void DBGrid1Enter(DBGrid *grid);
    virtual void DBGrid1Exit(DBGrid *grid);
    virtual void dsAfterOpen(data::DataSet &dataSet);
    virtual void aDetailExecute();

    void FormClose() override;
    void SetButton() override;
    void LoadEditForm(const QString &mode) override;
    void FormShow() override;
    void aDelExecute() override;
    bool FormKeyDown(QKeyEvent *event) override;

protected:
    // The lists with a record card (TfrmComDclbzb) say so in their constructor.
    void useRecordCard();
    bool hasRecordCard() const { return m_card; }
    void hideToolButton(const QString &actionName, bool hidden = true);
    // The dataset of the focused grid, the header dataset when none has the focus.
    data::DataSet *focusedDataSet() const;
    // Deletes the current line of DBGrid2 after the question, in one call with
    // what changesWithLineDelete changed (put back when refused).
    void deleteLine();
    // Called with the line removed and every other line fetched: the datasets
    // changed with it (none here).
    virtual QList<data::DataSet *> changesWithLineDelete(data::DataSet &lines);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installDataSetEvents();
    void removeDataSetEvents();
    void showDetail(bool shown);

    DBGrid *m_focused = nullptr;
    bool m_card = false;
    bool m_eventsInstalled = false;
    data::DataSetEvents m_linesEvents;
};

} // namespace jxc::documents
