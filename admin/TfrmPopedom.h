#pragma once
// TfrmPopedom "权限分配": the groups, the commands (sgMenu) and the actions of
// the current command (sgAction) with the current group's marks. A toggle or a
// bulk command (aAll, aCopy, aClear) goes to the server as one call of several
// statements, all or nothing; the marks are then rebuilt from the tables, also
// after a failure, so that the screen never shows what was not stored.

#include "widgets/ActionList.h"

#include <QPointer>
#include <QWidget>

class QTableWidget;
class QToolBar;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class TData;
class DataSource;
}
namespace jxc::app {
struct FormContext;
}

namespace jxc::admin {

class TfrmPopedom : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TForm";
    static QList<ActionConfig> actionTable();

    explicit TfrmPopedom(const app::FormContext &context);
    ~TfrmPopedom() override;

    // Columns of sgMenu and sgAction.
    enum MenuColumn { MenuMark, MenuCaption, MenuName };
    enum ActionColumn { ActionMark, ActionCaption, ActionName, ActionForm };
    static const QString kMarked, kSubmenu;

    QToolBar *ToolBar1 = nullptr;
    DBGrid *DBGrid1 = nullptr; // the groups
    QTableWidget *sgMenu = nullptr;
    QTableWidget *sgAction = nullptr;
    ActionList *ActionList1 = nullptr;

    QAction *action(const QString &name) const;
    // The group whose marks are shown ("" when there is none).
    QString currentGroup() const;

    void aNewExecute();
    void aModifyExecute();
    void aDelExecute();
    void aAllExecute();
    void aCopyExecute();
    void aClearExecute();
    void aSelectExecute();
    // Toggles the current row of that grid, by the same rules whichever way it was asked.
    void toggle(QTableWidget *grid);

    // Marks of the current group, and the actions of the current command.
    void refreshMarks();
    void loadActions();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void fillMenuGrid();
    void toggleCommand(int row);
    void toggleAction(int row);
    void paintRows();
    void SetButton();
    void groupMoved();
    // Runs statements in one call; whatever happens, the marks are rebuilt from the tables.
    bool store(const QStringList &statements);
    void openGroupEditor(const QString &mode);

    data::TData *m_data;
    QPointer<data::DataSource> m_groups;
    QString m_shownGroup;
    int m_actionsOf = -1; // the sgMenu row whose actions sgAction shows
    bool m_groupHasCommand = false;
};

} // namespace jxc::admin
