#pragma once
// The master file lists as configuration. A ListConfig names a list's caption,
// dataset, columns, delete guard and edit dialog; TfrmMasterFile is a plain
// list of such a config, TfrmCardList a list with a record card whose rows a
// "查看方式：" choice selects (customers, suppliers, staff).

#include "masters/TfrmComJbzl.h"
#include "masters/TfrmComLbzl.h"

#include <QStringList>

class QGroupBox;
class QButtonGroup;

namespace jxc::masters {

class TfrmComEdit;

struct ListConfig {
    const char *formClass = "";  // "TfrmDq"
    const char *caption = "";    // "地区资料"
    const char *dataSet = "";    // the data module's dataset ("Dq")
    ColumnConfigs columns = {};
    const char *delCheckTables = "";
    const char *delCheckWhere = "";
    const char *editForm = "";   // the edit dialog's class ("TfrmDqEdit")
    bool searchWholeDataSet = true;
    const char *fitGridNames = "";
};

// Rows chosen by a "查看方式：" choice: the list query is `select`, the chosen
// mode's clause and `orderBy`.
struct ViewModes {
    QStringList items;          // "&1.使用中", "&2.非使用中", "&3.全部"
    const char *select = "";
    QStringList clauses;        // one per item
    const char *orderBy = "";
};

// Gives a list form its caption, component name, dataset, columns, guard and search kind.
void applyListConfig(TfrmComJbzl &form, const ListConfig &config);
// The edit dialog of that class for a list, or nullptr when it is not registered.
TfrmComEdit *createEditForm(const QString &className, TfrmComJbzl &list);

// Opens the rows of sql on the dataset and marks every one deleted, for a
// delete that takes them along in the same server call.
void markDeleted(data::DataSet &dataSet, const QString &sql);

// A master file as its ListConfig row describes it, nothing more.
class TfrmMasterFile : public TfrmComJbzl {
    Q_OBJECT
public:
    TfrmMasterFile(const app::FormContext &context, const ListConfig &config);
    void LoadEditForm(const QString &mode) override;

protected:
    const ListConfig &config() const { return m_config; }

private:
    const ListConfig &m_config;
};

// The "查看方式：" choice above a list's grid.
class ViewModeChoice : public QWidget {
    Q_OBJECT
public:
    ViewModeChoice(const QStringList &items, QWidget *parent);
    int mode() const;
    void setMode(int mode);

Q_SIGNALS:
    void chosen(int mode);

private:
    QButtonGroup *m_group;
};

// A list with a record card and a "查看方式：" choice (the first item at start);
// choosing reopens the list and puts the focus in the grid.
class TfrmCardList : public TfrmComLbzl {
    Q_OBJECT
public:
    TfrmCardList(const app::FormContext &context, const ListConfig &config, const ViewModes &modes);

    ViewModeChoice *rgView = nullptr;

    void OpenDataSet() override;
    void LoadEditForm(const QString &mode) override;

    // The list query of the chosen mode.
    QString listQuery() const;

protected:
    const ListConfig &config() const { return m_config; }

private:
    const ListConfig &m_config;
    const ViewModes &m_modes;
};

} // namespace jxc::masters
