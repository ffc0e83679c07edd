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

void applyListSpec(TfrmComJbzl &form, const ListSpec &spec)
{
    const QString formClass = QString::fromLatin1(spec.formClass);
    form.setObjectName(formClass.mid(1));
    form.setWindowTitle(QString::fromUtf8(spec.caption));
    form.setAccessibleName(form.windowTitle());
    form.DelCheckTables = QString::fromUtf8(spec.delCheckTables);
    form.DelCheckWhere = QString::fromUtf8(spec.delCheckWhere);
    form.FitGridNames = QString::fromLatin1(spec.fitGridNames);
    form.SearchWholeDataSet = spec.searchWholeDataSet;
    data::DataSource &source = form.dataModule()->dataSource(QString::fromLatin1(spec.dataSet));
    form.DBGrid1->setDataSource(&source);
    form.DBGrid1->setColumns(schemaColumns(source.dataSet()->tableName(), spec.columns, form.DBGrid1->fontMetrics()));
    // Yes/no columns the grid shows as a tick.
    for (const ColumnSpec &c : spec.columns)
        if (c.tick)
            source.dataSet()->setFieldConverter(QString::fromLatin1(c.field), [](const data::Field &f, bool display) {
                if (!display)
                    return f.asBoolean() ? QStringLiteral("是") : QStringLiteral("否");
                return f.asBoolean() ? QStringLiteral("√") : QString();
            });
}

TfrmComEdit *createEditForm(const QString &className, TfrmComJbzl &list)
{
    app::FormContext context;
    context.parent = &list;
    context.data = list.dataModule();
    context.dataFolder = list.dataFolder();
    return qobject_cast<TfrmComEdit *>(app::FormRegistry::instance().create(className, context));
}

TfrmMasterFile::TfrmMasterFile(const app::FormContext &context, const ListSpec &spec)
    : TfrmComJbzl(context), m_spec(spec)
{
    applyListSpec(*this, spec);
}

void TfrmMasterFile::LoadEditForm(const QString &mode)
{
    EditForm = createEditForm(QString::fromLatin1(m_spec.editForm), *this);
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
        b->setObjectName(QStringLiteral("rbView%1").arg(i + 1));
        m_group->addButton(b, i);
        row->addWidget(b);
    }
    row->addStretch(1);
    setMode(0);
    connect(m_group, &QButtonGroup::idClicked, this, &ViewModeChoice::chosen);
}

int ViewModeChoice::mode() const
{
    return std::max(0, m_group->checkedId());
}

void ViewModeChoice::setMode(int mode)
{
    if (QAbstractButton *b = m_group->button(mode))
        b->setChecked(true);
}

TfrmCardList::TfrmCardList(const app::FormContext &context, const ListSpec &spec, const ViewModes &modes)
    : TfrmComLbzl(context), m_spec(spec), m_modes(modes)
{
    applyListSpec(*this, spec);
    rgView = new ViewModeChoice(modes.items, this);
    addAboveGrid(rgView);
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
    const int mode = rgView ? rgView->mode() : 0;
    return QString::fromUtf8(m_modes.select) + m_modes.clauses.value(mode) + QString::fromUtf8(m_modes.orderBy);
}

void TfrmCardList::OpenDataSet()
{
    if (MainDataSet)
        MainDataSet->setCommandText(listQuery());
    TfrmComLbzl::OpenDataSet();
}

void TfrmCardList::LoadEditForm(const QString &mode)
{
    EditForm = createEditForm(QString::fromLatin1(m_spec.editForm), *this);
    TfrmComLbzl::LoadEditForm(mode);
}

} // namespace jxc::masters
