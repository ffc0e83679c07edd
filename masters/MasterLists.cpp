/*
 * Turns a ListConfig row into a working list form. Both list kinds call applyListConfig in their
 * constructor and build a fresh edit dialog in LoadEditForm through the form registry, before
 * handing over to their base class. In TfrmCardList, the ViewModeChoice button id is the index of
 * the where clause in listQuery. Choosing a mode reopens the dataset, refills the card and returns
 * the focus to the grid.
 */
#include "masters/MasterLists.h"

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/FormSupport.h"
#include "masters/TfrmComEdit.h"
#include "widgets/DBGrid.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace jxc::masters {

void applyListConfig(TfrmComJbzl &form, const ListConfig &config)
{
    const QString formClass = QString::fromLatin1(config.formClass);
    // Drops the leading T: "TfrmDq" becomes "frmDq".
    form.setObjectName(formClass.mid(1));
    form.setWindowTitle(QString::fromUtf8(config.caption));
    form.setAccessibleName(form.windowTitle());
    form.DelCheckTables = QString::fromUtf8(config.delCheckTables);
    form.DelCheckWhere = QString::fromUtf8(config.delCheckWhere);
    form.FitGridNames = QString::fromLatin1(config.fitGridNames);
    form.SearchWholeDataSet = config.searchWholeDataSet;
    // The dataset is looked up in the data module by the config's name, and the grid's columns
    // come from its table schema.
    data::DataSource &source = form.dataModule()->dataSource(QString::fromLatin1(config.dataSet));
    form.DBGrid1->setDataSource(&source);
    form.DBGrid1->setColumns(schemaColumns(source.dataSet()->tableName(), config.columns, form.DBGrid1->fontMetrics()));
    // Yes/no columns the grid shows as a tick.
    for (const ColumnConfig &c : config.columns)
        if (c.tick)
            source.dataSet()->setFieldConverter(QString::fromLatin1(c.field), [](const data::Field &f, bool display) {
                // When display is false the field reads 是 or 否. When display is true the grid
                // shows √ or an empty cell.
                if (!display)
                    return f.asBoolean() ? QStringLiteral("是") : QStringLiteral("否");
                return f.asBoolean() ? QStringLiteral("√") : QString();
            });
}

// The dialog's parent is the list, and it shares the list's data module and data folder. A
// registered object that is not a TfrmComEdit also yields nullptr.
TfrmComEdit *createEditForm(const QString &className, TfrmComJbzl &list)
{
    app::FormContext context;
    context.parent = &list;
    context.data = list.dataModule();
    context.dataFolder = list.dataFolder();
    return qobject_cast<TfrmComEdit *>(app::FormRegistry::instance().create(className, context));
}

TfrmMasterFile::TfrmMasterFile(const app::FormContext &context, const ListConfig &config)
    : TfrmComJbzl(context), m_config(config)
{
    applyListConfig(*this, config);
}

void TfrmMasterFile::LoadEditForm(const QString &mode)
{
    // A new dialog is made on each call and set before the base class uses EditForm.
    EditForm = createEditForm(QString::fromLatin1(m_config.editForm), *this);
    TfrmComJbzl::LoadEditForm(mode);
}

ViewModeChoice::ViewModeChoice(const QStringList &items, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("rgView"));
    setAccessibleName(QStringLiteral("查看方式："));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    auto *caption = new QLabel(QStringLiteral("查看方式："), this);
    row->addWidget(caption);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        // Names run rbView1, rbView2 and so on, while the button ids start at 0 and index the
        // clauses.
        b->setObjectName(QStringLiteral("rbView%1").arg(i + 1));
        m_group->addButton(b, i);
        row->addWidget(b);
    }
    row->addStretch(1);
    // The first item is checked before the signal is connected.
    setMode(0);
    connect(m_group, &QButtonGroup::idClicked, this, &ViewModeChoice::chosen);
}

int ViewModeChoice::mode() const
{
    // checkedId is -1 when no button is checked, and that case is read as mode 0.
    return std::max(0, m_group->checkedId());
}

void ViewModeChoice::setMode(int mode)
{
    // A mode with no button leaves the choice as it is.
    if (QAbstractButton *b = m_group->button(mode))
        b->setChecked(true);
}

TfrmCardList::TfrmCardList(const app::FormContext &context, const ListConfig &config, const ViewModes &modes)
    : TfrmComLbzl(context), m_config(config), m_modes(modes)
{
    applyListConfig(*this, config);
    rgView = new ViewModeChoice(modes.items, this);
    addAboveGrid(rgView);
    // Runs inside guarded in this order: reopen with the new clause, refill the card, then focus
    // the grid.
    connect(rgView, &ViewModeChoice::chosen, this, [this] {
        guarded([this] {
            OpenDataSet();
            fillCard();
            DBGrid1->setFocus();
        });
    });
}

QString TfrmCardList::listQuery() const
{
    // Mode 0 is used when the choice does not exist yet.
    const int mode = rgView ? rgView->mode() : 0;
    // QStringList::value returns an empty string for an index past the end, which gives the
    // unfiltered query.
    return QString::fromUtf8(m_modes.select) + m_modes.clauses.value(mode) + QString::fromUtf8(m_modes.orderBy);
}

void TfrmCardList::OpenDataSet()
{
    // The command text must be set before the base class opens the dataset.
    if (MainDataSet)
        MainDataSet->setCommandText(listQuery());
    TfrmComLbzl::OpenDataSet();
}

void TfrmCardList::LoadEditForm(const QString &mode)
{
    EditForm = createEditForm(QString::fromLatin1(m_config.editForm), *this);
    TfrmComLbzl::LoadEditForm(mode);
}

} // namespace jxc::masters
