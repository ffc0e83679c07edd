#pragma once
// A money document that settles a party's open credit documents: the sales
// receipt and the purchase payment. Choosing the party (or the kind) generates
// one line per open document (FillPayLines); the money is spread over them
// automatically or line by line; the totals strip and the hint panel show what
// is allocated and what is left; the save checks the allocation. Lines are
// never added by hand. What differs between the two is their
// AllocationSettings row (AllocationForms.cpp).

#include "documents/AllocationSettings.h"
#include "documents/TfrmComDj.h"

#include <array>

class QLabel;

namespace jxc::documents {

class AllocationDocumentForm : public TfrmComDj {
    Q_OBJECT
public:
    AllocationDocumentForm(const app::FormContext &context, const AllocationSettings &settings);

    static QList<ActionConfig> actionTable(const AllocationSettings &settings);

    const AllocationSettings &allocation() const { return m_alloc; }

    // The figures as they are shown.
    struct Figures {
        double total = 0, paid = 0, open = 0, allocated = 0; // the strip: sums over the lines
        double balance = 0, available = 0, after = 0;         // the hint panel
    };
    Figures figures() const { return m_figures; }
    // The shown text of strip figure i (0..3) or hint figure i (0..2).
    QString stripText(int index) const;
    QString hintText(int index) const;
    QWidget *explanationPanel() const { return m_explanation; }

    // Deletes the lines and lists the party's open documents (or, for a saved
    // document of this party, its saved allocation again).
    void FillPayLines();
    // aZdfk: the available money over the lines from the first.
    void allocateAll();
    // aZdfkB: the current line takes what it can, or gives it back.
    void toggleCurrentLine();

    void ZbOnNewRecord(data::DataSet &dataSet) override;
    void sZbDataChange(data::DataSource &source, data::Field *field) override;
    void sMxDataChange(data::DataSource &source, data::Field *field) override;
    void MxBeforeInsert(data::DataSet &dataSet) override;
    void MxOnNewRecord(data::DataSet &dataSet) override;
    void MxBeforePost(data::DataSet &dataSet) override;
    void MxAfterPost(data::DataSet &dataSet) override;
    void MxAfterDelete(data::DataSet &dataSet) override;
    void aSaveExecute() override;
    void IniRecord() override;
    void SetButton() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildAllocationDesign();
    void addHintPanel();
    void addStripFigures();
    void buildExplanation();
    void connectAllocationActions();
    void refreshFigures();
    void enableBalanceBox();
    void runChecks();
    void refuse(const QString &message);
    void selectLastColumn();
    bool isFirstKind() const;
    bool readyToAllocate();
    void setLineAmount(double amount);
    void openCurrentTarget();

    AllocationSettings m_alloc;
    QString m_dataFolder;
    Figures m_figures;
    std::array<QLabel *, 4> m_strip{};
    std::array<QLabel *, 3> m_hint{};
    QWidget *m_explanation = nullptr;
    bool m_filling = false;   // FillPayLines is adding lines: the only inserts allowed
    bool m_bulk = false;      // many lines change: the figures follow once at the end
    bool m_resolvingParty = false;
};

} // namespace jxc::documents
