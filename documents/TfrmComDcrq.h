#pragma once
// TfrmComDcrq: a document list over a date range. "日期:" with the two date
// pickers above the grids; each user's default range per list (aDefDate,
// System/DefD<NNNN>.ini); F2 switches dates on and off, F4 goes to the pickers.
// While a picker has the focus Enter reopens the list instead of opening the
// current document.

#include "documents/TfrmComDczl.h"

class QCheckBox;
class QDateEdit;

namespace jxc::documents {

class TfrmComDcrq : public TfrmComDczl {
    Q_OBJECT
public:
    static QList<ActionConfig> actionTable();

    explicit TfrmComDcrq(const app::FormContext &context, QWidget *parent = nullptr);

    QCheckBox *CheckBox1 = nullptr;
    QDateEdit *dtpRqa = nullptr;
    QDateEdit *dtpRqb = nullptr;
    QLabel *labRqa = nullptr;

    // "where <column> between #from# and #to#" while "日期:" is ticked, else empty.
    QString dateCondition(const QString &column) const;

    // --- virtual operations, in their slot order
    virtual void aDefDateExecute();
    virtual void aViewModeExecute();
    virtual void aSetViewModeExecute();
    virtual void dtpRqaEnter();
    virtual void dtpRqaKeyDown(QKeyEvent *event);
    virtual void dtpRqaCloseUp();
    virtual void CheckBox1Click();

    void FormCreate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyDefaultRange();
    void followDateUse();
    bool m_pickerHasEnter = false;
};

} // namespace jxc::documents
