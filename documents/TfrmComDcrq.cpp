/*
 * Adds a date range to the document list base. A "日期:" check box and two date pickers go into
 * Panel1's row, three actions are added (default range, switch dates on and off, move between
 * pickers), and dateCondition gives subclasses a condition to append to their list query.
 * FormCreate loads the user's default range for this list. Ticking the box, F2, or closing a
 * picker reopens the list through OpenDataSet. The form filters the pickers' events so that
 * aModify loses its Enter shortcut while a picker has the focus and gets it back when the picker
 * is left or closed.
 */
#include "documents/TfrmComDcrq.h"

#include "documents/ListToday.h"
#include "masters/FormSupport.h"
#include "tools/DefDateFile.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace jxc::documents {

using masters::guarded;

namespace {
// The constructor adds the date actions to ActionList1 and the edit menu in this order.
const char *const kDateActions[] = {"aDefDate", "aViewMode", "aSetViewMode"};
}

QList<ActionConfig> TfrmComDcrq::actionTable()
{
    // Extends the inherited table. The constructor picks the three new rows out of it by name, so
    // their position in the list does not matter.
    QList<ActionConfig> actions = TfrmComDczl::actionTable();
    actions.append({QStringLiteral("aDefDate"), QStringLiteral("默认日期范围")});
    actions.append({QStringLiteral("aViewMode"), QStringLiteral("按日期查看(&C)"), QKeySequence(Qt::Key_F2), true, 0,
                    true, true});
    actions.append({QStringLiteral("aSetViewMode"), QStringLiteral("日期设置(&S)"), QKeySequence(Qt::Key_F4)});
    return actions;
}

TfrmComDcrq::TfrmComDcrq(const app::FormContext &context, QWidget *parent) : TfrmComDczl(context, parent)
{
    const QList<ActionConfig> table = actionTable();
    QMenu *edit = nullptr;
    // If several menus are named mnuEdit, the last one found is used. With none, the actions still
    // go into ActionList1 but into no menu.
    for (QMenu *menu : MainMenu1->findChildren<QMenu *>())
        if (menu->objectName() == QLatin1String("mnuEdit"))
            edit = menu;
    if (edit)
        edit->addSeparator();
    // Only the rows named in kDateActions are added here. Inherited rows are left alone.
    for (const char *name : kDateActions) {
        for (const ActionConfig &config : table)
            if (config.name == QLatin1String(name)) {
                QAction *a = ActionList1->add(config);
                if (edit)
                    edit->addAction(a);
            }
    }
    connect(action(QStringLiteral("aDefDate")), &QAction::triggered, this, [this] { guarded([this] { aDefDateExecute(); }); });
    connect(action(QStringLiteral("aViewMode")), &QAction::triggered, this, [this] { guarded([this] { aViewModeExecute(); }); });
    connect(action(QStringLiteral("aSetViewMode")), &QAction::triggered, this,
            [this] { guarded([this] { aSetViewModeExecute(); }); });

    // Panel1's layout must be a QHBoxLayout, because the cast is not checked.
    auto *row = static_cast<QHBoxLayout *>(Panel1->layout());
    CheckBox1 = new QCheckBox(QStringLiteral("日期:"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Ticked until applyDefaultRange sets it from the user's stored range.
    CheckBox1->setChecked(true);
    CheckBox1->setToolTip(QStringLiteral("是否按选定的日期查看资料 (F2)"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    auto makePicker = [this](const char *name, const QString &accessible) {
        auto *picker = new QDateEdit(Panel1);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setAccessibleName(accessible);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // The form watches each picker's focus and key events (see eventFilter).
        picker->installEventFilter(this);
        // Clicking a day in the calendar pop-up acts as closing the picker: Enter goes back to
        // aModify and the list reopens.
        connect(picker->calendarWidget(), &QCalendarWidget::clicked, this, [this] { guarded([this] { dtpRqaCloseUp(); }); });
        return picker;
    };
    dtpRqa = makePicker("dtpRqa", QStringLiteral("日期: 从"));
    dtpRqb = makePicker("dtpRqb", QStringLiteral("日期: 至"));
    labRqa = new QLabel(QStringLiteral("至"), Panel1);
    labRqa->setObjectName(QStringLiteral("labRqa"));
    // After the title: "日期:" from … "至" …, then the search and sort labels.
    row->insertWidget(1, CheckBox1);
    row->insertWidget(2, dtpRqa);
    row->insertWidget(3, labRqa);
    row->insertWidget(4, dtpRqb);
    row->insertSpacing(5, 16);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBox1Click(); }); });
}

void TfrmComDcrq::FormCreate()
{
    // The base creation runs first. The pickers then hold the range before the caller first opens
    // the list.
    TfrmComDczl::FormCreate();
    applyDefaultRange();
}

void TfrmComDcrq::applyDefaultRange()
{
    // The stored choice is keyed by this form's objectName. listDateRange resolves it against
    // listToday into the two dates and whether dates are used at all.
    const tools::ListDateRange range = tools::listDateRange(tools::readDefDate(objectName()), listToday());
    dtpRqa->setDate(range.from);
    dtpRqb->setDate(range.to);
    // "所有": the dates are not used; the list is opened by the caller.
    CheckBox1->setChecked(range.useDates);
    followDateUse();
}

void TfrmComDcrq::followDateUse()
{
    // Keeps the pickers, the "至" label, aViewMode's check mark and aSetViewMode's enabled state in
    // step with the box.
    const bool on = CheckBox1->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{dtpRqa, dtpRqb, labRqa})
        w->setEnabled(on);
    action(QStringLiteral("aViewMode"))->setChecked(on);
    action(QStringLiteral("aSetViewMode"))->setEnabled(on);
}

// The result begins with "where", so it can only follow a query that has no where clause of its
// own. Both ends are written as yyyy-MM-dd inside #…#.
QString TfrmComDcrq::dateCondition(const QString &column) const
{
    if (!CheckBox1->isChecked())
        return QString();
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("where %1 between #%2# and #%3#")
        .arg(column, dtpRqa->date().toString(format), dtpRqb->date().toString(format));
}

void TfrmComDcrq::CheckBox1Click()
{
    followDateUse();
    OpenDataSet();
    DBGrid1->setFocus();
}

void TfrmComDcrq::aViewModeExecute()
{
    // Setting the check box in code emits no clicked signal, so the click handler is called
    // directly to refilter and reopen.
    CheckBox1->setChecked(!CheckBox1->isChecked());
    CheckBox1Click();
}

void TfrmComDcrq::aSetViewModeExecute()
{
    // F4 does nothing while dates are off. Otherwise it moves the focus to dtpRqa, or to dtpRqb
    // when dtpRqa already has it, so repeated F4 alternates between them.
    if (!CheckBox1->isChecked())
        return;
    (dtpRqa->hasFocus() ? dtpRqb : dtpRqa)->setFocus();
}

void TfrmComDcrq::aDefDateExecute()
{
    // Nothing changes when the default-range dialog returns false.
    if (!tools::SetDefaultDateRange(this))
        return;
    applyDefaultRange();
    OpenDataSet();
}

void TfrmComDcrq::dtpRqaEnter()
{
    // Enter belongs to the picker: it reopens the list, it opens no document.
    if (!m_pickerHasEnter) {
        // The flag stops a second suspension when the focus moves straight from one picker to the
        // other.
        m_pickerHasEnter = true;
        ActionList1->suspendShortcut(QStringLiteral("aModify"));
    }
}

void TfrmComDcrq::dtpRqaCloseUp()
{
    if (m_pickerHasEnter) {
        m_pickerHasEnter = false;
        ActionList1->restoreShortcut(QStringLiteral("aModify"));
        // After the restore, aModify is set to Return and keypad Enter explicitly.
        action(QStringLiteral("aModify"))->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    }
    // The list is reopened even when Enter was not suspended, as after a calendar click.
    OpenDataSet();
    DBGrid1->setFocus();
}

void TfrmComDcrq::dtpRqaKeyDown(QKeyEvent *event)
{
    // eventFilter passes only Return and keypad Enter here. Either one closes the picker as a
    // click would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        dtpRqaCloseUp();
}

bool TfrmComDcrq::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dtpRqa || watched == dtpRqb) {
        switch (event->type()) {
        case QEvent::FocusIn:
            guarded([this] { dtpRqaEnter(); });
            break;
        case QEvent::FocusOut:
            // Leaving for the calendar pop-up is not leaving the picker.
            // Nor is F4 going on to the other picker.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && m_pickerHasEnter
                && QApplication::focusWidget() != dtpRqa && QApplication::focusWidget() != dtpRqb)
                guarded([this] { dtpRqaCloseUp(); });
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                guarded([&] { dtpRqaKeyDown(key); });
                // Enter is consumed, so the picker and the window's shortcuts never see it.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    // All other events, and every event of other widgets, go on to the base filter, which also
    // follows the grids' focus.
    return TfrmComDczl::eventFilter(watched, event);
}

} // namespace jxc::documents
