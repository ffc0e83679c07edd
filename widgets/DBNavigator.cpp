/*
 * Builds one tool button per Button value in a single row and sends each click through press.
 * updateButtons recomputes which buttons are enabled from the dataset's state whenever the data
 * source reports a state, data or dataset change, and again after every press. press runs the
 * before-action hook and then perform, which maps each button to one dataset call. An Abort is
 * dropped quietly and any other exception goes to ErrorHandler.
 */
#include "widgets/DBNavigator.h"

#include "data/Abort.h"
#include "data/DataSource.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace jxc {

namespace {
struct ButtonLook {
    const char *name;
    const char *text;
    const char *hint;
};
// Indexed by Button value, so the rows must stay in the enum's order.
const ButtonLook kLooks[DBNavigator::kButtonCount] = {
    {"nbFirst", "|◀", "第一条记录"}, {"nbPrior", "◀", "上一条记录"},   {"nbNext", "▶", "下一条记录"},
    {"nbLast", "▶|", "最后一条记录"}, {"nbInsert", "+", "插入记录"},    {"nbDelete", "−", "删除记录"},
    {"nbEdit", "▲", "编辑记录"},      {"nbPost", "✓", "保存记录"},      {"nbCancel", "✕", "取消编辑"},
    {"nbRefresh", "↻", "刷新"},
};
} // namespace

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DBNavigator1"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(kLooks[i].name));
        b->setText(QString::fromUtf8(kLooks[i].text));
        b->setToolTip(QString::fromUtf8(kLooks[i].hint));
        b->setAccessibleName(b->toolTip());
        // Without focus a click leaves the focus on the control where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] { press(Button(i)); });
        m_buttons[i] = b;
    }
    updateButtons();
}

void DBNavigator::setDataSource(data::DataSource *source)
{
    // The previous source's connections are dropped so it no longer updates these buttons.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &data::DataSource::stateChanged, this, &DBNavigator::updateButtons);
        m_connections << connect(source, &data::DataSource::dataChanged, this, &DBNavigator::updateButtons);
        m_connections << connect(source, &data::DataSource::dataSetChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    // Buttons not in the list are hidden; an empty list hides them all.
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(Button(i)));
}

void DBNavigator::setHints(const QStringList &hints)
{
    // Hints beyond the tenth are ignored.
    for (int i = 0; i < kButtonCount && i < hints.size(); ++i)
        setHint(Button(i), hints[i]);
}

void DBNavigator::setHint(Button button, const QString &hint)
{
    m_buttons[button]->setToolTip(hint);
    m_buttons[button]->setAccessibleName(hint); // screen readers read the hint
}

void DBNavigator::updateButtons()
{
    data::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // A disabled data source counts as inactive, so every button is turned off.
    const bool active = ds && ds->isActive() && m_source->isEnabled();
    const bool editing = active && (ds->state() == data::DataSetState::Edit || ds->state() == data::DataSetState::Insert);
    const bool empty = !active || ds->isEmpty();
    const bool writable = active && !ds->isReadOnly();
    const int row = active ? ds->currentRow() : -1;
    const bool atStart = empty || row <= 0;
    // The last row counts as the end only when every record has been fetched: with 50 rows loaded,
    // row 49 current and more still to fetch, Next and Last stay enabled.
    const bool atEnd = empty || (row >= ds->recordCount() - 1 && ds->isAllFetched());
    // In enum order: First and Prior need a row before the current one, and Next and Last need one
    // after it. Insert needs a writable dataset that is not editing, and Delete and Edit also need
    // a record. Post and Cancel work only while editing, and Refresh needs an active dataset that
    // is not editing.
    const bool enabled[kButtonCount] = {
        !atStart, !atStart, !atEnd, !atEnd,
        writable && !editing, writable && !empty && !editing, writable && !empty && !editing,
        editing, editing, active && !editing,
    };
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i]->setEnabled(enabled[i]);
}

void DBNavigator::press(Button button)
{
    // A press from code obeys the same enabled state as a click.
    if (!m_buttons[button]->isEnabled())
        return;
    try {
        // The hook runs first; an Abort it throws skips perform.
        if (m_beforeAction)
            m_beforeAction(button);
        perform(button);
    } catch (const data::Abort &) {
        // the hook has said why, or nothing needs saying
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    // Runs after success, Abort or error alike, since any of them can change the dataset's state.
    updateButtons();
}

void DBNavigator::perform(Button button)
{
    data::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds)
        return;
    switch (button) {
    case First:
        ds->first();
        break;
    case Prior:
        ds->prior();
        break;
    case Next:
        ds->next();
        break;
    case Last:
        ds->last();
        break;
    case Insert:
        ds->insert();
        break;
    case Delete:
        // With confirmation on, the record is removed only on Yes, and No is the default answer.
        if (!m_confirmDelete
            || MessageBox::question(this, QStringLiteral("确定要删除此项资料吗?"), QStringLiteral("资料删除"),
                                    MessageBox::Yes | MessageBox::No, MessageBox::No)
                   == MessageBox::Yes)
            ds->remove();
        break;
    case Edit:
        ds->edit();
        break;
    case Post:
        ds->post();
        break;
    case Cancel:
        ds->cancel();
        break;
    case Refresh:
        ds->refresh();
        break;
    }
}

} // namespace jxc
