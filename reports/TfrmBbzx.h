#pragma once
// TfrmBbzx "报表中心": a browser over the main window's report menu. The
// combo box lists the report groups, the list the reports of the chosen
// group, the right panel a sample picture of the chosen report (or "没 有 样
// 本 资 料"); 打开报表 runs the menu item as the menu would.

#include "app/FormRegistry.h"
#include "widgets/ActionList.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;

namespace jxc::reports {

class TfrmBbzx : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmBbzx";
    static QList<ActionConfig> actionTable();

    explicit TfrmBbzx(const app::FormContext &context);

    QComboBox *cbxType = nullptr;
    QListWidget *lstReport = nullptr;
    QWidget *pnlSample = nullptr;
    QLabel *pnlNoSample = nullptr;
    ActionList *ActionList1 = nullptr;

    // The report menu it browses: the main window's "报表(&R)" unless set.
    void setReportMenu(QMenu *menu);
    // The menu item of the list's current entry; nullptr when none.
    QAction *currentReport() const;
    // The sample picture shown, or nullptr when the no-sample panel is.
    QLabel *shownSample() const;
    void openReport();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTypes();
    void fillReports();
    void showSample();

    QMenu *m_menu = nullptr;
    QList<QLabel *> m_samples;
    bool m_shown = false;
};

// The entries of a menu the centre offers: visible, enabled, tag 0, no
// separators, nothing named "报表中心".
QList<QAction *> offeredEntries(const QMenu *menu);

} // namespace jxc::reports
