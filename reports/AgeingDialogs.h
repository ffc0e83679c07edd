#pragma once
// The ageing and due-date dialogs. TfrmZlfxSz asks for a cut-off date and the
// seven upper day limits of the ageing buckets, kept per workstation in
// "System/<key>.ini" (section TS, keys TS1 … TS7); TfrmZlfxKhSz and
// TfrmZlfxGysSz add a customer or supplier code box. TfrmJdqSz asks for N, the
// days within which open documents fall due.

#include "reports/RangeDialogs.h"

class QSpinBox;

namespace jxc::reports {

class EntityCodeBox;

// TfrmZlfxSz and its two variants with a code box.
struct AgeingDialogConfig {
    const char *formClass;    // "TfrmZlfxKhSz"
    const char *entityDialog; // the code box as in "TfrmKhRqd"; nullptr for none
};
const std::vector<AgeingDialogConfig> &ageingDialogConfigs();

class TfrmZlfxSz : public TfrmComForm {
    Q_OBJECT
public:
    static constexpr int kRows = 8;
    static const std::array<int, 7> kDefaultLimits; // 30, 60, 90, 180, 270, 365, 730

    TfrmZlfxSz(const app::FormContext &context, const AgeingDialogConfig &config);

    DateEdit *dtpJzrq = nullptr;               // 截止日期
    std::array<QLineEdit *, kRows> BT{};       // titles, read-only
    std::array<QLineEdit *, kRows> TS{};       // day limits; the eighth stays empty
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnIni = nullptr;
    EntityCodeBox *entity = nullptr;

    ReportRange range() const override;
    void accept() override;

    // "%d至%d天" for rows 1 … 7 from the day boxes, "%d天以上" for the eighth.
    void refreshTitles();
    // 初始化: the default limits, not yet written.
    void setDefaults();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void editDoubleClicked(QLineEdit *edit) override;

private:
    QString bucketFile() const;
    // Day box k (1-based, k ≥ 2) against box k-1; false after the warning.
    bool checkRow(int k);
    bool m_checking = false;
};

// "列出 N 天内到期的就欠款资料。"
class TfrmJdqSz : public TfrmComForm {
    Q_OBJECT
public:
    explicit TfrmJdqSz(const app::FormContext &context);

    QSpinBox *TS1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    ReportRange range() const override;
};

} // namespace jxc::reports
