/*
 * A document list driven entirely by its DocumentListConfig. The config supplies the form's name,
 * caption, delete guard, the header and line datasets with their columns, and the class of the
 * document form. OpenDataSet rebuilds the header query with the current date condition, and each
 * header scroll reopens the lines for that header's ID. LoadEditForm creates the document form
 * through FormRegistry, passes it the edit mode and delete guard, and blocks line reloads while
 * the form is open. Deleting a line can also rewrite the header's JE total from the remaining
 * lines.
 */
#include "documents/TfrmComDczb.h"

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/NumberHelpers.h"
#include "documents/TfrmComDj.h"
#include "masters/FormSupport.h"
#include "schema/Datasets.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <memory>

namespace jxc::documents {

using masters::guarded;

namespace {

const schema::Dataset &schemaDataSet(const char *name)
{
    // An unknown dataset name is treated as a programming error and throws logic_error.
    const schema::Dataset *d = schema::datasetByName(QString::fromLatin1(name));
    if (!d)
        throw std::logic_error(std::string("no dataset ") + name);
    return *d;
}

void bindGrid(DBGrid *grid, data::TData &data, const char *dataSetName, const masters::ColumnConfigs &columns)
{
    data::DataSource &source = data.dataSource(QString::fromLatin1(dataSetName));
    grid->setDataSource(&source);
    // The columns come from the dataset's table, filtered and sized by the configured columns and
    // the grid's font metrics.
    grid->setColumns(masters::schemaColumns(source.dataSet()->tableName(), columns, grid->fontMetrics()));
}

} // namespace

QList<ActionConfig> TfrmComDczb::actionTable()
{
    QList<ActionConfig> actions = TfrmComDcrq::actionTable();
    actions.append({QStringLiteral("aView"), QStringLiteral("查看(&V)")});
    return actions;
}

TfrmComDczb::TfrmComDczb(const app::FormContext &context, const DocumentListConfig &config)
    : TfrmComDcrq(context), m_config(config)
{
    // aView is the last row of actionTable, so constLast picks it.
    QAction *view = ActionList1->add(actionTable().constLast());
    connect(view, &QAction::triggered, this, [this] { guarded([this] { aViewExecute(); }); });
    // In both the edit menu and the pop-up menu, aView sits just before aDel.
    for (QMenu *menu : MainMenu1->findChildren<QMenu *>())
        if (menu->objectName() == QLatin1String("mnuEdit"))
            menu->insertAction(action(QStringLiteral("aDel")), view);
    PopupMenu1->insertAction(action(QStringLiteral("aDel")), view);

    // The class name minus its first character becomes the object name ("TfrmLl" gives "frmLl").
    // The layout file and the default-date file are both keyed by this name.
    setObjectName(QString::fromLatin1(config.formClass).mid(1));
    setWindowTitle(QString::fromUtf8(config.caption));
    setAccessibleName(windowTitle());
    DelCheckTables = QString::fromUtf8(config.delCheckTables);
    DelCheckWhere = QString::fromUtf8(config.delCheckWhere);
    bindGrid(DBGrid1, *dataModule(), config.headerDataSet, config.headerColumns);
    bindGrid(DBGrid2, *dataModule(), config.linesDataSet, config.lineColumns);
    DBGrid2->setAccessibleName(windowTitle() + QStringLiteral("明细"));
    // The aNew button is relabelled only when the config has a caption for it.
    if (config.newCaption) {
        QToolButton *button = toolButton(QStringLiteral("aNew"));
        button->setText(QString::fromUtf8(config.newCaption));
        button->setAccessibleName(button->text().trimmed());
    }
    if (config.hideDelButton)
        hideToolButton(QStringLiteral("aDel"));
}

TfrmComDclbzb::TfrmComDclbzb(const app::FormContext &context, const DocumentListConfig &config)
    : TfrmComDczb(context, config)
{
    useRecordCard();
}

bool TfrmComDczb::entryFormRegistered() const
{
    return app::FormRegistry::instance().contains(QString::fromLatin1(m_config.entryForm));
}

void TfrmComDczb::FormShow()
{
    FitGridNames = QStringLiteral("DBGrid2");
    TfrmComDcrq::FormShow();
}

QString TfrmComDczb::headerQuery() const
{
    const QString alias = QString::fromLatin1(m_config.alias);
    // With alias A this is the list query, then the condition on ARQ while dates are on, then
    // "order by ADJBH". With dates off the condition is empty.
    return schemaDataSet(m_config.headerDataSet).query + dateCondition(alias + QStringLiteral("RQ"))
           + QStringLiteral(" order by ") + alias + QStringLiteral("DJBH");
}

void TfrmComDczb::OpenDataSet()
{
    // The query is rebuilt on every open, so a changed date range or box takes effect.
    if (MainDataSet)
        MainDataSet->setCommandText(headerQuery());
    TfrmComDcrq::OpenDataSet();
}

void TfrmComDczb::dsAfterScroll(data::DataSet &dataSet)
{
    TfrmComDcrq::dsAfterScroll(dataSet);
    // Lines reload only after a scroll of the header dataset, only while the lines are shown, and
    // never while the document form is open.
    if (!detailShown() || &dataSet != MainDataSet || m_documentOpen)
        return;
    data::DataSet *lines = DBGrid2->dataSet();
    if (!lines)
        return;
    // The lines are closed first, so an inactive header leaves them closed.
    lines->close();
    if (!MainDataSet->isActive())
        return;
    // Without a document the lines open on a condition nothing meets: the grid
    // has no rows but all its columns, not only the calculated ones.
    const QString document = MainDataSet->isEmpty()
                                 ? QStringLiteral("0 and 1 = 0")
                                 : QString::number(MainDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    lines->setCommandText(schemaDataSet(m_config.linesDataSet).byIdQuery + document);
    lines->open();
}

void TfrmComDczb::SetButton()
{
    TfrmComDcrq::SetButton();
    const bool registered = entryFormRegistered();
    // Without a registered document form, new and modify stay off whatever the base decided.
    if (!registered)
        for (const char *name : {"aNew", "aModify"})
            action(QString::fromLatin1(name))->setEnabled(false);
    QAction *view = action(QStringLiteral("aView"));
    const bool hasHeaders = MainDataSet && MainDataSet->isActive() && !MainDataSet->isEmpty();
    // aView needs the document form, a Tag property of 0, the focus on the header grid, and at
    // least one header.
    view->setEnabled(registered && view->property("Tag").toInt() == 0 && FocusedGrid() == DBGrid1 && hasHeaders);
}

void TfrmComDczb::aViewExecute()
{
    // The handler checks the enabled state again, so it only acts when SetButton's conditions
    // hold.
    if (action(QStringLiteral("aView"))->isEnabled())
        LoadEditForm(QStringLiteral("V"));
}

void TfrmComDczb::LoadEditForm(const QString &mode)
{
    if (!entryFormRegistered())
        return;
    // Modify and view need a current header. New ("I") does not.
    if (mode != QLatin1String("I") && (!MainDataSet || !MainDataSet->isActive() || MainDataSet->isEmpty()))
        return;
    app::FormContext context;
    context.parent = this;
    context.data = dataModule();
    context.dataFolder = dataFolder();
    // The unique_ptr owns the widget until it proves to be a TfrmComDj. Any other widget is
    // deleted when the function returns early.
    std::unique_ptr<QWidget> form(app::FormRegistry::instance().create(QString::fromLatin1(m_config.entryForm), context));
    auto *entry = qobject_cast<TfrmComDj *>(form.get());
    if (!entry)
        return;
    entry->EditMode = mode;
    // The document form guards its delete as this list does.
    entry->DelCheckTables = DelCheckTables;
    entry->DelCheckWhere = DelCheckWhere;
    EditForm = entry;
    // Ownership passes to EditForm only after the form is fully set up.
    form.release();
    // Shows it, frees it, updates the buttons and reloads the lines. The
    // document form loads the lines itself meanwhile.
    m_documentOpen = true;
    // The flag is cleared on both the normal path and the throwing path, so a failure cannot leave
    // line reloads blocked.
    try {
        TfrmComDcrq::LoadEditForm(mode);
    } catch (...) {
        m_documentOpen = false;
        throw;
    }
    m_documentOpen = false;
    // After the form closes, the lines are reloaded once for whichever header is now current.
    if (MainDataSet && MainDataSet->isActive())
        dsAfterOpen(*MainDataSet);
    // The focus goes back to the headers, except when the lines are hidden and the lines grid had
    // the focus.
    if (detailShown() || FocusedGrid() != DBGrid2)
        DBGrid1->setFocus();
}

QList<data::DataSet *> TfrmComDczb::changesWithLineDelete(data::DataSet &lines)
{
    // The header's total follows its remaining lines, in the same call.
    if (!*m_config.lineAmount || !MainDataSet || MainDataSet->isEmpty())
        return {};
    const data::Field &amount = lines.fieldByName(QString::fromLatin1(m_config.lineAmount));
    double total = 0;
    // Each remaining line is rounded to 2 decimals before it is added: 10.126 and 5.004 give 10.13
    // + 5.00 = 15.13.
    for (int row = 0; row < lines.recordCount(); ++row)
        total += data::RoundToDecimals(data::VarToFloatDef(lines.valueAt(row, amount)), 2);
    MainDataSet->edit();
    MainDataSet->fieldByName(QStringLiteral("JE")).setAsFloat(data::RoundToDecimals(total, 2));
    MainDataSet->post();
    // The header is returned so that deleteLine applies it together with the deleted line, or
    // cancels both.
    return {MainDataSet};
}

} // namespace jxc::documents
