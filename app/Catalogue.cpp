/*
 * Regenerates the AppMenu, App.txt and AppAction catalogues from the menu definition, the command
 * map and the registered forms. appMenuRows numbers the menu tree, and appTxt pairs those rows
 * with findCommand. appActionRows merges each form's standard actions for its base class with the
 * form's own actions through ActionRows, which keeps one row per (menu, form, action).
 * writeAppMenu replaces AppMenu with one change log in a single applyUpdates call. writeAppAction
 * deletes and reinserts AppAction with one SQL statement per row.
 */
#include "app/Catalogue.h"

#include "app/CommandMap.h"
#include "app/FormRegistry.h"
#include "app/ServerSql.h"
#include "widgets/ActionList.h"
#include "widgets/Components.h"

#include <QAction>
#include <QWidget>
#include <memory>

namespace jxc::app {

namespace {

// index is shared through the whole recursion, so numbering is depth-first preorder, with a parent
// numbered before its children. For a bar of File(Open, Save) and Tools, the rows are File 1/level
// 0, Open 2/level 1, Save 3/level 1, Tools 4/level 0. A hidden item is skipped together with its
// whole subtree, and so is a separator.
void walk(const std::vector<MenuItemDef> &items, int level, int &index, std::vector<AppMenuRow> &out)
{
    for (const MenuItemDef &d : items) {
        if (d.hidden) continue;
        if (!d.isSeparator()) {
            // The index is incremented before the push, so numbering starts at 1. mIsParent is set
            // from hasItems(), even if every child later turns out hidden.
            out.push_back({d.name, captionWithoutAccelerator(d.caption), level, ++index, d.hasItems()});
            walk(d.items, level + 1, index, out);
        }
    }
}

// OpenWay::Nothing, and any value the switch does not list, is written as "none".
QString wayName(OpenWay way)
{
    switch (way) {
    case OpenWay::Child:
        return QStringLiteral("child");
    case OpenWay::Range:
        return QStringLiteral("range");
    case OpenWay::Modal:
        return QStringLiteral("modal");
    case OpenWay::Dialog:
        return QStringLiteral("dialog");
    case OpenWay::Window:
        return QStringLiteral("window");
    case OpenWay::Nothing:
        break;
    }
    return QStringLiteral("none");
}

struct StandardAction {
    const char *name;
    const char *caption;
};

// The rows every form of a base class has.
std::vector<StandardAction> standardActions(const QString &baseClass)
{
    static const QStringList listBases = {QStringLiteral("TfrmComJbzl"), QStringLiteral("TfrmComFlzl"),
                                          QStringLiteral("TfrmComDczl"), QStringLiteral("TfrmComDjzb"),
                                          QStringLiteral("TfrmComLbzb")};
    // The five list base classes share the same five standard actions, and TfrmComDj has its own
    // five. Any other base class gets none, so its forms list only their own actions.
    if (listBases.contains(baseClass))
        return {
            {"aPrint", "打印"}, {"aNew", "增加"}, {"aModify", "修改"}, {"aDel", "删除"}, {"aTotal", "统计"}};
    if (baseClass == QLatin1String("TfrmComDj"))
        return {
            {"aPrint", "打印"}, {"aNew", "新单"}, {"aDel", "删单"}, {"aInsert", "增加"}, {"aDelete", "删除"}};
    return {};
}

bool isCatalogued(const QString &actionName)
{
    static const QStringList never = {QStringLiteral("aRefresh"),     QStringLiteral("aSearch"),
                                      QStringLiteral("aAll"),         QStringLiteral("aViewMode"),
                                      QStringLiteral("aSetViewMode"), QStringLiteral("aDetail"),
                                      QStringLiteral("aView")};
    // An empty name, or one of the names listed here, never gets a catalogue row, even when a form
    // declares it.
    return !actionName.isEmpty() && !never.contains(actionName);
}

// Rows of one command, keyed by (form, action): a later row of the same action
// replaces the caption of the earlier one, a removal drops it.
class ActionRows {
public:
    ActionRows(std::vector<AppActionRow> &out, int &index) : m_out(out), m_index(index) {}

    void put(const QString &menu, const QString &form, const QString &action, const QString &caption)
    {
        // Any '&' still left after captionWithoutAccelerator is removed as well. A caption that is
        // empty after this gives no row.
        const QString shown = captionWithoutAccelerator(caption).remove(QLatin1Char('&'));
        if (shown.isEmpty() || !isCatalogued(action)) return;
        // A repeated key only takes the new caption and keeps its first aIndex, so rows stay in
        // the order they were first put.
        for (AppActionRow &r : m_out)
            if (r.mName == menu && r.fName == form && r.aName == action) {
                r.aCaption = shown;
                return;
            }
        // m_index is shared across every entry and stem, so aIndex rises over the whole catalogue.
        // Drops leave gaps, and a key that is put again after a drop gets a new, higher index.
        m_out.push_back({menu, form, action, shown, ++m_index});
    }

    void drop(const QString &menu, const QString &form, const QString &action)
    {
        std::erase_if(m_out, [&](const AppActionRow &r) {
            return r.mName == menu && r.fName == form && r.aName == action;
        });
    }

private:
    std::vector<AppActionRow> &m_out;
    int &m_index;
};

struct FormAction {
    QString name;
    QString caption;
    int tag = 0;
};

// The actions of a form: from its class's action table, or, for a form known by
// its base-class name only, from a form created for that purpose.
QList<FormAction> actionsOf(const QString &formClass, const FormKind &kind, data::TData *data)
{
    QList<FormAction> out;
    // When the registry knows a class's actions from its table, no form is built. Otherwise a form
    // is created only to read its actions.
    if (kind.knowsActions()) {
        for (const ActionConfig &a : kind.actions())
            out.append({a.name, a.caption, a.tag});
        return out;
    }
    FormContext context;
    context.forCatalogue = true;
    context.data = data;
    // The form is created with forCatalogue set and deleted when this function returns. An
    // unregistered class, or a create that returns null, gives an empty list.
    std::unique_ptr<QWidget> form(FormRegistry::instance().create(formClass, context));
    if (!form) return out;
    QList<QAction *> actions;
    // The form's ActionList is used when it has one. Otherwise any QAction whose name is 'a'
    // followed by an uppercase letter is taken: "aNew" counts, but "about" and "a" do not.
    if (auto *list = form->findChild<ActionList *>()) {
        actions = list->actions();
    } else {
        for (QAction *a : form->findChildren<QAction *>())
            if (a->objectName().size() > 1 && a->objectName().at(0) == QLatin1Char('a') &&
                a->objectName().at(1).isUpper())
                actions.append(a);
    }
    for (QAction *a : actions)
        out.append({a->objectName(), a->text(), components::tag(a)});
    return out;
}

ChangeLog replaceAll(Service &service, const QString &table, const QStringList &fields,
                     const QList<Row> &rows)
{
    ChangeLog log;
    // The provider is "p" plus the table name, for example "pAppMenu" for AppMenu.
    log.provider = QStringLiteral("p") + table;
    log.fields = fields;
    // Every existing row is read and logged as a delete, then every new row is logged as an
    // insert. The whole replacement therefore reaches the server as one change log.
    const QList<Row> existing =
        queryRows(service, QStringLiteral("select %1 from %2").arg(fields.join(QStringLiteral(", ")), table));
    for (const Row &old : existing)
        log.rows.append(RowChange{RowChange::Delete, {}, old});
    for (const Row &row : rows)
        log.rows.append(RowChange{RowChange::Insert, row, {}});
    return log;
}

void applyOrThrow(Service &service, const ChangeLog &log)
{
    // Any error count above zero throws. The message is the first error's text, or "<provider>
    // 写入失败" when the server sent no error entries.
    const ApplyResult result = service.applyUpdates(ServerObject::Datas, {log}, 0);
    if (result.errorCount > 0)
        throw ServiceError(result.errors.isEmpty() ? QStringLiteral("%1 写入失败").arg(log.provider)
                                                   : result.errors.first().message);
}

} // namespace

std::vector<AppMenuRow> appMenuRows(const std::vector<MenuItemDef> &bar)
{
    std::vector<AppMenuRow> rows;
    int index = 0;
    walk(bar, 0, index, rows);
    // Rows are removed after numbering, so mIndex keeps gaps where they were. Only the mnuWindow
    // row itself is removed; any children it has keep their rows.
    std::erase_if(rows, [](const AppMenuRow &r) {
        return r.mName == QLatin1String("mnuWindow") || alwaysVisibleCommands().contains(r.mName);
    });
    return rows;
}

QString appTxt(const std::vector<MenuItemDef> &bar)
{
    QString text = QStringLiteral(
        "# JXC command list: command<TAB>form stem<TAB>form class<TAB>way<TAB>range dialog<TAB>caption\n");
    for (const AppMenuRow &row : appMenuRows(bar)) {
        const Command *c = findCommand(row.mName);
        // A menu row with no command, or a command with no form (such as mnuFckcb), writes no line
        // to App.txt.
        if (!c || c->form.isEmpty()) continue;
        text += QStringList{c->menu, c->stem(), c->form, wayName(c->way), c->dialog, row.mCaption}.join(
                    QLatin1Char('\t')) +
                QLatin1Char('\n');
    }
    return text;
}

std::vector<AppActionRow> appActionRows(data::TData *data, QStringList *missing)
{
    std::vector<AppActionRow> out;
    int index = 0;
    ActionRows rows(out, index);
    for (const ActionCatalogueEntry &entry : actionCatalogueEntries()) {
        // Each ';'-separated item is either "stem" or "prefix-stem", split at the first '-'. For
        // "Xs-Hp" the class is TfrmHp, the form name is frmHp, and every caption is led by "Xs -
        // ".
        for (const QString &item : entry.stems.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int dash = item.indexOf(QLatin1Char('-'));
            const QString prefix = dash < 0 ? QString() : item.left(dash);
            const QString stem = dash < 0 ? item : item.mid(dash + 1);
            const QString formClass = QStringLiteral("Tfrm") + stem;
            const QString formName = QStringLiteral("frm") + stem;
            if (!FormRegistry::instance().contains(formClass)) {
                if (missing) missing->append(formClass);
                continue;
            }
            const QString lead = prefix.isEmpty() ? QString() : prefix + QStringLiteral(" - ");
            const FormKind kind = FormRegistry::instance().kind(formClass);
            // Standard actions are put first. A form action with the same name then only replaces
            // the caption, and a form action with a nonzero tag removes even the standard row.
            for (const StandardAction &s : standardActions(kind.baseClass))
                rows.put(entry.menu, formName, QString::fromLatin1(s.name),
                         lead + QString::fromUtf8(s.caption));
            for (const FormAction &a : actionsOf(formClass, kind, data)) {
                if (a.tag != 0)
                    rows.drop(entry.menu, formName, a.name);
                else
                    rows.put(entry.menu, formName, a.name, lead + a.caption);
            }
        }
        // Extra items are "caption-action", split at the first '-', and they belong to the form of
        // the first stem, taking the text after its last '-'. A caption of "Delete Action" removes
        // the row instead, and extra captions get no prefix.
        for (const QString &pair : entry.extra.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int dash = pair.indexOf(QLatin1Char('-'));
            if (dash < 0) continue;
            const QString caption = pair.left(dash);
            const QString action = pair.mid(dash + 1);
            const QString formName =
                QStringLiteral("frm") +
                entry.stems.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('-'), -1);
            if (caption == QLatin1String("Delete Action"))
                rows.drop(entry.menu, formName, action);
            else
                rows.put(entry.menu, formName, action, caption);
        }
    }
    return out;
}

void writeAppMenu(Service &service, const std::vector<AppMenuRow> &rows)
{
    QList<Row> values;
    for (const AppMenuRow &r : rows)
        values.append(Row{r.mName, r.mCaption, qint64(r.mLevel), qint64(r.mIndex), r.mIsParent});
    applyOrThrow(service,
                 replaceAll(service, QStringLiteral("AppMenu"),
                            {QStringLiteral("mName"), QStringLiteral("mCaption"), QStringLiteral("mLevel"),
                             QStringLiteral("mIndex"), QStringLiteral("mIsParent")},
                            values));
}

void writeAppAction(Service &service, const std::vector<AppActionRow> &rows)
{
    // The server has no provider for AppAction, so the rows are computed first and
    // written statement by statement.
    execSql(service, QStringLiteral("delete from AppAction"));
    for (const AppActionRow &r : rows)
        execSql(
            service,
            QStringLiteral(
                "insert into AppAction (mName, fName, aName, aCaption, aIndex) values (%1, %2, %3, %4, %5)")
                .arg(sqlText(r.mName), sqlText(r.fName), sqlText(r.aName), sqlText(r.aCaption))
                .arg(r.aIndex));
}

} // namespace jxc::app
