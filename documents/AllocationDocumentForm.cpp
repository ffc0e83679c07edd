/*
 * Builds an allocation document on top of TfrmComDj. The header names a party and an amount
 * received; the lines are generated from that party's open credit documents, each holding what
 * this document settles on it. Changing the party or the kind refills the lines through
 * FillPayLines. allocateAll and toggleCurrentLine set line amounts, and refreshFigures recomputes
 * the strip and hint figures and the header's unallocated amount. Two flags are shared with the Mx
 * hooks: m_filling alone lets a line be inserted, and m_bulk holds back per-line checks and
 * refreshes until a fill or allocation ends. Saving runs the configured checks, which abort with
 * data::Abort, before the base save.
 */
#include "documents/AllocationDocumentForm.h"

#include "app/CurrentUser.h"
#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/Formatter.h"
#include "data/NumberHelpers.h"
#include "documents/DjHelpers.h"
#include "documents/HeaderRules.h"
#include "documents/PartyLookup.h"
#include "documents/PaymentFields.h"
#include "documents/ViewDocument.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::documents {

namespace {

// Chinese captions are written as UTF-8 literals and converted here.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Rounds to two decimals before formatting with the #,0.00 pattern.
QString money(double value)
{
    return data::Formatter::formatFloat(QStringLiteral("#,0.00"), data::RoundToDecimals(value, 2));
}

double round2(double value)
{
    return data::RoundToDecimals(value, 2);
}

// A caption and its figure, the figure right-aligned and named after the caption.
QLabel *addFigure(QWidget *parent, const QString &caption, QLayout *layout)
{
    auto *label = new QLabel(caption, parent);
    auto *figure = new QLabel(QStringLiteral("0.00"), parent);
    // The accessible name is the caption without ASCII or full-width colons and spaces, so the
    // caption "余额：" names its figure "余额".
    figure->setAccessibleName(QString(caption).remove(u':').remove(u'：').remove(u' ').trimmed());
    figure->setMinimumWidth(90);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(figure);
    // In a grid the pair takes a new row, with the caption right-aligned in column 0 and the
    // figure in column 1.
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(figure, row, 1);
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        // In a box layout both go before its last item, so whatever ends the layout stays last; on
        // an empty box the index is -1, which Qt treats as append.
        box->insertWidget(box->count() - 1, label);
        box->insertWidget(box->count() - 1, figure);
    }
    return figure;
}

// The figure's text; a screen reader finds it by its caption (the name) and reads it here.
void showFigure(QLabel *figure, double value)
{
    figure->setText(money(value));
    // The description is copied after every update, so a screen reader reads the current figure.
    figure->setAccessibleDescription(figure->text());
}

// One settled document as FillPayLines lists it.
struct PayLine {
    // paidBefore and openBefore are what was paid and still open before this document's amount;
    // due is the document date plus its term days.
    qint64 id = 0;
    QVariant number, due;
    double total = 0, paidBefore = 0, openBefore = 0, amount = 0;
};

} // namespace

QList<ActionConfig> AllocationDocumentForm::actionTable(const AllocationSettings &s)
{
    // The form is the sales variant when its party is the customer party; the captions and the
    // extra details action follow that choice.
    const bool sales = s.party == &customerParty();
    QList<ActionConfig> table = TfrmComDj::actionTable();
    table << ActionConfig{QStringLiteral("aZdfk"), sales ? u("自动收款(所有)") : u("自动付款(所有)"),
                          QKeySequence(Qt::CTRL | Qt::Key_L)}
          << ActionConfig{QStringLiteral("aZdfkB"), sales ? u("自动收款(当前销售单)") : u("自动付款(当前收货单)"),
                          QKeySequence(Qt::CTRL | Qt::Key_B)}
          << ActionConfig{QStringLiteral("aCKGJD"), sales ? u("查看销售单(&H)") : u("查看购进单(&H)"),
                          QKeySequence(Qt::CTRL | Qt::Key_H)}
          << ActionConfig{QStringLiteral("aTs"), u("说明...")};
    if (sales)
        table << ActionConfig{QStringLiteral("aKhXx"), u("客户资料(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K)};
    return table;
}

AllocationDocumentForm::AllocationDocumentForm(const app::FormContext &context, const AllocationSettings &settings)
    : TfrmComDj(context, settings.dj), m_alloc(settings), m_dataFolder(context.dataFolder)
{
    // Only entries past the base table's count are added here; the entries the base table holds
    // are skipped.
    for (const ActionConfig &config : actionTable(settings).mid(TfrmComDj::actionTable().size()))
        actionList()->add(config);
    // The design is built before connecting, because connectAllocationActions reads m_explanation,
    // which buildExplanation creates.
    buildAllocationDesign();
    connectAllocationActions();
}

void AllocationDocumentForm::buildAllocationDesign()
{
    // The lines are generated: nobody adds or removes one.
    for (const char *name : {"aInsert", "aDelete"}) {
        // Insert and Delete are denied in the action list and hidden.
        actionList()->deny(QString::fromLatin1(name));
        action(QString::fromLatin1(name))->setVisible(false);
    }
    DBGrid1->setAllowInsert(false);
    // Double-clicks on the grid's cells reach eventFilter through this filter.
    DBGrid1->viewport()->installEventFilter(this);
    for (const QString &field : {m_alloc.party->codeField, m_alloc.party->nameField})
        if (auto *edit = qobject_cast<DBEdit *>(headerControl(field)))
            edit->setLookupHandler([this] {
                runCommand([this] {
                    if (ZbSet && EditMode != QLatin1String("V") && !ZbSet->isReadOnly()
                        && choosePartyInLookup(data(), this, m_dataFolder, *ZbSet, *m_alloc.party))
                        moveFocusOn();
                });
            });
    addHintPanel();
    addStripFigures();
    buildExplanation();
}

// The figures of the money at the right of the header, and the ledger hint below it.
void AllocationDocumentForm::addHintPanel()
{
    auto *panel = new QFrame(Panel3);
    panel->setObjectName(QStringLiteral("pnlHint"));
    panel->setAccessibleName(u("提示"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 2, 6, 2);
    // The order is balance, available, after, matching the hint array that refreshFigures shows.
    const QString captions[] = {m_alloc.balanceCaption, m_alloc.availableCaption, m_alloc.afterCaption};
    for (int i = 0; i < 3; ++i) {
        m_hint[size_t(i)] = addFigure(panel, captions[i], grid);
        m_hint[size_t(i)]->setObjectName(QStringLiteral("labHint%1").arg(i + 1));
    }
    QGridLayout *header = headerLayout();
    // The panel takes a new column at the right that spans all current header rows, or one row on
    // an empty layout.
    const int rows = qMax(1, header->rowCount());
    header->addWidget(panel, 0, header->columnCount(), rows, 1);
    if (!m_alloc.hint.isEmpty()) {
        auto *hint = new QLabel(m_alloc.hint, Panel3);
        hint->setObjectName(QStringLiteral("labLedgerHint"));
        hint->setAccessibleName(m_alloc.hint);
        // The ledger hint goes in the row below and spans every column, including the panel's.
        header->addWidget(hint, rows, 0, 1, header->columnCount());
    }
}

void AllocationDocumentForm::addStripFigures()
{
    for (int i = 0; i < 4; ++i) {
        // value(i) gives an empty caption when fewer than four are configured. The figures are
        // total, paid, open and allocated, in the order refreshFigures fills them.
        m_strip[size_t(i)] = addFigure(Panel2, m_alloc.stripCaptions.value(i), Panel2->layout());
        m_strip[size_t(i)]->setObjectName(QStringLiteral("labSum%1").arg(i + 1));
    }
}

// The 说明 panel: how the hint's figures are made, over the form's middle until closed.
void AllocationDocumentForm::buildExplanation()
{
    // The panel is a child of the form outside any layout, so it floats over the form and is
    // placed by the aTs handler.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlTs"));
    panel->setAccessibleName(u("说明"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(panel);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(u("说明"), panel);
    auto *x = new QToolButton(panel);
    x->setObjectName(QStringLiteral("btnTsX"));
    x->setText(QStringLiteral("X"));
    x->setAccessibleName(QStringLiteral("X"));
    top->addWidget(title, 1);
    top->addWidget(x);
    column->addLayout(top);
    for (const QString &line : m_alloc.explanation) {
        auto *text = new QLabel(line, panel);
        text->setAccessibleName(line);
        column->addWidget(text);
    }
    auto *close = new QPushButton(u("关闭"), panel);
    close->setObjectName(QStringLiteral("btnTsClose"));
    close->setAccessibleName(u("关闭"));
    column->addWidget(close, 0, Qt::AlignHCenter);
    // X and 关闭 only hide the panel; aTs shows the same panel again.
    connect(x, &QToolButton::clicked, panel, &QWidget::hide);
    connect(close, &QPushButton::clicked, panel, &QWidget::hide);
    panel->hide();
    m_explanation = panel;
}

void AllocationDocumentForm::connectAllocationActions()
{
    // Each hooked action runs its operation through runCommand, goes before the first action of
    // the Tools menu when that menu exists, and is added to the grid popup.
    const auto hook = [this](const char *name, void (AllocationDocumentForm::*operation)()) {
        QAction *a = action(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, operation] { runCommand([&] { (this->*operation)(); }); });
        if (auto *tools = findChild<QMenu *>(QStringLiteral("mnuTools")))
            tools->insertAction(tools->actions().value(0), a);
        PopupMenu1->addAction(a);
    };
    hook("aZdfk", &AllocationDocumentForm::allocateAll);
    hook("aZdfkB", &AllocationDocumentForm::toggleCurrentLine);
    hook("aCKGJD", &AllocationDocumentForm::openCurrentTarget);
    // aTs sizes the panel to its contents, centres it over the form and raises it above the other
    // widgets.
    connect(action(QStringLiteral("aTs")), &QAction::triggered, this, [this] {
        m_explanation->adjustSize();
        m_explanation->move((width() - m_explanation->width()) / 2, (height() - m_explanation->height()) / 2);
        m_explanation->show();
        m_explanation->raise();
    });
    if (auto *tools = findChild<QMenu *>(QStringLiteral("mnuTools")))
        tools->addAction(action(QStringLiteral("aTs")));
    // actionTable adds the details action only for sales; it shows the header party's details when
    // there is a header record.
    if (QAction *details = action(QStringLiteral("aKhXx"))) {
        connect(details, &QAction::triggered, this, [this] {
            runCommand([this] {
                if (ZbSet && ZbSet->isActive() && !ZbSet->isEmpty())
                    showCustomerDetails(data(), this, data::VarToIntDef(ZbSet->value(m_alloc.party->idField)));
            });
        });
        PopupMenu1->addAction(details);
    }
}

bool AllocationDocumentForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the lines toggles the current line as aZdfkB does, and is consumed so the
    // grid does not also handle it.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        action(QStringLiteral("aZdfkB"))->trigger();
        return true;
    }
    return TfrmComDj::eventFilter(watched, event);
}

bool AllocationDocumentForm::isFirstKind() const
{
    // FKLX 1 is the kind that allocates money; with no active, non-empty header the answer is
    // false.
    return ZbSet && ZbSet->isActive() && !ZbSet->isEmpty()
           && ZbSet->fieldByName(QStringLiteral("FKLX")).asInteger() == 1;
}

// --- the header

void AllocationDocumentForm::ZbOnNewRecord(data::DataSet &d)
{
    // The base defaults come first. Then come today at midnight marked UTC, kind 1 with the first
    // kind caption (index 0 of kinds is FKLX 1, as in sZbDataChange), the current user, the
    // balance box off, and the default payment method.
    TfrmComDj::ZbOnNewRecord(d);
    d.fieldByName(QStringLiteral("RQ")).setValue(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
    d.fieldByName(QStringLiteral("FKLX")).setValue(1);
    d.fieldByName(QStringLiteral("aFKLX")).setValue(m_alloc.kinds.value(0));
    d.fieldByName(QStringLiteral("CZY")).setValue(app::currentUser().uName);
    d.fieldByName(QStringLiteral("SYJY")).setValue(false);
    defaultPaymentMethod(data(), d);
}

void AllocationDocumentForm::sZbDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sZbDataChange(source, field);
    // A change with no field, or one made while the header is not being edited, needs no follow-up
    // here.
    if (!field || !isEditing(ZbSet))
        return;
    const Party &party = *m_alloc.party;
    if (named(field, party.codeField)) {
        // An empty code is ignored, and m_resolvingParty stops a change made during resolution
        // from starting another resolution.
        if (m_resolvingParty || field->asString().isEmpty())
            return;
        m_resolvingParty = true;
        const bool found = resolvePartyCode(data(), *ZbSet, party);
        m_resolvingParty = false;
        // When the code matches no party and the form is not in view mode, the lookup opens so
        // that a party can be chosen.
        if (!found && EditMode != QLatin1String("V") && choosePartyInLookup(data(), this, m_dataFolder, *ZbSet, party))
            moveFocusOn();
    } else if (named(field, party.idField)) {
        // The party's money held with us, and its open documents.
        ZbSet->fieldByName(QStringLiteral("JEA"))
            .setValue(data::VarToFloatDef(data().QueryValue(QStringLiteral("select YXJE from ") + party.table
                                                            + QStringLiteral(" where ID = ")
                                                            + QString::number(field->asInteger()))));
        // JEA is set before the lines are filled, so the figures refreshed at the end of
        // FillPayLines see the new balance.
        FillPayLines();
    } else if (named(field, QStringLiteral("aFKLX"))) {
        // The kind is the caption's index in kinds plus one: the second caption gives FKLX 2, and
        // a caption not in the list gives 0.
        const int kind = int(m_alloc.kinds.indexOf(field->asString())) + 1;
        if (ZbSet->fieldByName(QStringLiteral("FKLX")).asInteger() != kind)
            ZbSet->fieldByName(QStringLiteral("FKLX")).setValue(kind);
        // An advance uses no money held: the box is off while it cannot be changed.
        if (kind != 1 && ZbSet->fieldByName(QStringLiteral("SYJY")).asBoolean())
            ZbSet->fieldByName(QStringLiteral("SYJY")).setValue(false);
        // The balance box and the lines both depend on the kind, so both follow every kind change.
        enableBalanceBox();
        FillPayLines();
    } else if (named(field, QStringLiteral("SYJY")) || named(field, QStringLiteral("JE"))) {
        // The balance box and the amount received change only the figures, not the lines.
        refreshFigures();
    } else {
        // Any other header field goes to the shared payment-field rules.
        followPaymentFields(data(), *ZbSet, *field);
    }
}

// 使用结余款 only where money is allocated.
void AllocationDocumentForm::enableBalanceBox()
{
    if (QWidget *box = headerControl(QStringLiteral("SYJY")))
        box->setEnabled(isFirstKind());
}

void AllocationDocumentForm::IniRecord()
{
    TfrmComDj::IniRecord();
    // After the base set-up, the grid selects its last column, the balance box follows the kind,
    // and the figures are recomputed.
    selectLastColumn();
    enableBalanceBox();
    refreshFigures();
}

void AllocationDocumentForm::SetButton()
{
    TfrmComDj::SetButton();
    // The base enables its buttons first; Insert and Delete are then turned off again, because the
    // lines are generated.
    actionList()->setEnabled(QStringLiteral("aInsert"), false);
    actionList()->setEnabled(QStringLiteral("aDelete"), false);
}

// --- the lines

void AllocationDocumentForm::FillPayLines()
{
    if (!ZbSet || !ZbSet->isActive() || ZbSet->isEmpty() || !MxSet->isActive())
        return; // a new header's defaults: the lines come when the form shows it
    const qint64 id = data::VarToIntDef(ZbSet->value(QStringLiteral("ID")));
    const qint64 party = data::VarToIntDef(ZbSet->value(m_alloc.party->idField));
    std::vector<PayLine> lines;
    // Only the allocating kind with a party gets lines; otherwise lines stays empty and the grid
    // is simply cleared.
    if (isFirstKind() && party != 0) {
        // With no term field the term is the constant 0, so the due date equals the document date.
        const QString term = m_alloc.termField.isEmpty() ? QStringLiteral("0") : QStringLiteral("S.") + m_alloc.termField;
        // saved holds only when a header row with this ID and this same party is stored; a
        // document stored under another party lists the open documents afresh.
        const bool saved = id > 0
                           && data().QueryValue(QStringLiteral("select count(*) from %1 where ID = %2 and %3 = %4")
                                                    .arg(m_alloc.headerTable)
                                                    .arg(id)
                                                    .arg(m_alloc.party->idField)
                                                    .arg(party))
                                      .toLongLong()
                                  > 0;
        // A saved document of this party shows its own allocation; otherwise the
        // open credit documents, oldest first, with what this document gives each.
        const QString sql =
            saved ? QStringLiteral("select S.ID, S.DJBH, S.RQ, %1 as TERM, S.JE, S.%2 as PAID, F.JE as BDJE from %3 F, %4 S "
                                   "where F.DDID = S.ID and F.ZBID = %5 order by F.HH")
                        .arg(term, m_alloc.paidField, m_alloc.linesTable, m_alloc.targetTable)
                        .arg(id)
                  : QStringLiteral("select S.ID, S.DJBH, S.RQ, %1 as TERM, S.JE, S.%2 as PAID, "
                                   "(select sum(F.JE) from %3 F where F.ZBID = %4 and F.DDID = S.ID) as BDJE "
                                   "from %5 S where S.%6 = 2 and S.%7 = %8 and S.JE > S.%2 order by S.ID")
                        .arg(term, m_alloc.paidField, m_alloc.linesTable)
                        .arg(id)
                        .arg(m_alloc.targetTable, m_alloc.creditField, m_alloc.party->idField)
                        .arg(party);
        // ScratchUse closes the scratch dataset when this block ends, even on an exception, so the
        // pool can hand it out again.
        data::DataSet &tmp = data().AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        tmp.setCommandText(sql);
        tmp.open();
        // All rows are fetched so that recordCount covers the whole result before it is read row
        // by row.
        tmp.fetchAll();
        // The fields are looked up once, in the order the columns are read below.
        const data::Field *f[7];
        int i = 0;
        for (const char *name : {"ID", "DJBH", "RQ", "TERM", "JE", "PAID", "BDJE"})
            f[i++] = &tmp.fieldByName(QString::fromLatin1(name));
        lines.reserve(size_t(tmp.recordCount()));
        for (int row = 0; row < tmp.recordCount(); ++row) {
            PayLine l;
            l.id = data::VarToIntDef(tmp.valueAt(row, *f[0]));
            l.number = tmp.valueAt(row, *f[1]);
            const QVariant date = tmp.valueAt(row, *f[2]);
            if (date.isValid() && !date.isNull()) // the opening item has none
                l.due = date.toDateTime().addDays(data::VarToIntDef(tmp.valueAt(row, *f[3])));
            l.total = data::VarToFloatDef(tmp.valueAt(row, *f[4]));
            const double paid = data::VarToFloatDef(tmp.valueAt(row, *f[5]));
            // BDJE is this document's amount on the target: the line's JE for a saved document,
            // otherwise the sum of its lines for that target. PAID already includes this amount,
            // so it is taken out: a total of 1000 and PAID of 600, with 200 from here, gives
            // paidBefore 400, openBefore 600 and amount 200.
            l.amount = round2(data::VarToFloatDef(tmp.valueAt(row, *f[6])));
            l.paidBefore = round2(paid - l.amount);
            l.openBefore = round2(l.total - paid + l.amount);
            lines.push_back(l);
        }
    }

    // m_bulk keeps each post below from running the base line checks and the per-line refresh. The
    // Done guard clears both flags even when an exception leaves the fill.
    m_bulk = true;
    struct Done {
        AllocationDocumentForm *form;
        ~Done()
        {
            form->m_bulk = false;
            form->m_filling = false;
        }
    } done{this};
    {
        // FrozenDisplay holds the lines' display until this block ends.
        FrozenDisplay frozen(MxSet);
        // A pending line edit is cancelled, not posted, before every line is removed starting from
        // the first.
        if (isEditing(MxSet))
            MxSet->cancel();
        MxSet->first();
        while (!MxSet->isEmpty())
            MxSet->remove();
        // m_filling is set only around the appends, the one case in which MxBeforeInsert lets a
        // line in.
        m_filling = true;
        for (const PayLine &l : lines) {
            MxSet->append();
            MxSet->fieldByName(QStringLiteral("DDID")).setValue(l.id);
            MxSet->fieldByName(QStringLiteral("aDDBH")).setValue(l.number);
            // dueShown, paidShown and openShown name the configured line fields; dueShown gets an
            // invalid value when the target had no date.
            MxSet->fieldByName(m_alloc.dueShown).setValue(l.due);
            MxSet->fieldByName(QStringLiteral("aDDJE")).setValue(l.total);
            MxSet->fieldByName(m_alloc.paidShown).setValue(l.paidBefore);
            MxSet->fieldByName(m_alloc.openShown).setValue(l.openBefore);
            MxSet->fieldByName(QStringLiteral("JE")).setValue(l.amount);
            MxSet->post();
        }
        m_filling = false;
        MxSet->first();
    }
    // m_bulk is cleared before refreshFigures, which does nothing while it is set; the form is
    // then marked as having changes to save.
    m_bulk = false;
    SetCanSave(true);
    SetButton();
    selectLastColumn();
    refreshFigures();
}

void AllocationDocumentForm::selectLastColumn()
{
    // The guard covers a grid with no columns.
    if (DBGrid1->columnCount() > 0)
        DBGrid1->setSelectedColumn(DBGrid1->columnCount() - 1);
}

// Lines come only from FillPayLines: Insert, Enter or Down on the last line add none.
void AllocationDocumentForm::MxBeforeInsert(data::DataSet &dataSet)
{
    // Without m_filling any new line is refused with data::Abort.
    if (!m_filling)
        throw data::Abort();
    TfrmComDj::MxBeforeInsert(dataSet);
}

void AllocationDocumentForm::MxOnNewRecord(data::DataSet &dataSet)
{
    // Every value of a generated line is set by FillPayLines; nothing is remembered or defaulted.
    for (const auto &f : dataSet.fields())
        if (f->isNumeric() && !f->isCalculated())
            f->setValue(0);
}

// Generated values already hold what they show; the many lines of a fill or
// an allocation are checked, counted and shown once, at the end.
void AllocationDocumentForm::MxBeforePost(data::DataSet &dataSet)
{
    // In bulk the base check on each line is skipped; aSaveExecute checks the whole document
    // through runChecks.
    if (!m_bulk)
        TfrmComDj::MxBeforePost(dataSet);
}

// Nothing of a line is remembered for the next one: its texts and dates are the settled document's.
void AllocationDocumentForm::MxAfterPost(data::DataSet &)
{
    if (m_bulk)
        return;
    SetCanSave(true);
    SetButton();
    refreshFigures();
}

void AllocationDocumentForm::MxAfterDelete(data::DataSet &dataSet)
{
    // Removals during a fill skip the base after-delete handling.
    if (!m_bulk)
        TfrmComDj::MxAfterDelete(dataSet);
}

void AllocationDocumentForm::sMxDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sMxDataChange(source, field);
    // Outside bulk, a typed line amount updates the figures at once.
    if (!m_bulk && named(field, QStringLiteral("JE")))
        refreshFigures();
}

// The strip sums the lines; the hint panel says what is available and what is left.
void AllocationDocumentForm::refreshFigures()
{
    // Does nothing during a fill or an allocation; both call it once when they end.
    if (m_bulk || !ZbSet || !MxSet)
        return;
    Figures x;
    if (MxSet->isActive()) {
        const data::Field *total = MxSet->findField(QStringLiteral("aDDJE"));
        const data::Field *paid = MxSet->findField(m_alloc.paidShown);
        const data::Field *open = MxSet->findField(m_alloc.openShown);
        const data::Field *amount = MxSet->findField(QStringLiteral("JE"));
        // All lines are fetched so the sums cover every row; if any of the four fields is missing,
        // the sums stay 0.
        MxSet->fetchAll();
        for (int row = 0; total && paid && open && amount && row < MxSet->recordCount(); ++row) {
            x.total += data::VarToFloatDef(MxSet->valueAt(row, *total));
            x.paid += data::VarToFloatDef(MxSet->valueAt(row, *paid));
            x.open += data::VarToFloatDef(MxSet->valueAt(row, *open));
            // Each amount is rounded to cents before it is summed, and the sum is rounded again
            // below, so sub-cent float error does not leak into comparisons with available.
            x.allocated += round2(data::VarToFloatDef(MxSet->valueAt(row, *amount)));
        }
    }
    const bool hasHeader = ZbSet->isActive() && !ZbSet->isEmpty();
    const double received = hasHeader ? data::VarToFloatDef(ZbSet->value(QStringLiteral("JE"))) : 0;
    // The balance JEA counts only while the SYJY box is on.
    x.balance = hasHeader && ZbSet->fieldByName(QStringLiteral("SYJY")).asBoolean()
                    ? data::VarToFloatDef(ZbSet->value(QStringLiteral("JEA")))
                    : 0;
    x.allocated = round2(x.allocated);
    // With 500 received, a balance of 300 and 650 allocated, available is 800 and after is 150.
    x.available = round2(received + x.balance);
    x.after = round2(x.available - x.allocated);
    m_figures = x;
    const double strip[] = {x.total, x.paid, x.open, x.allocated};
    for (size_t i = 0; i < 4; ++i)
        showFigure(m_strip[i], strip[i]);
    const double hint[] = {x.balance, x.available, x.after};
    for (size_t i = 0; i < 3; ++i)
        showFigure(m_hint[i], hint[i]);
    // JEB, the received amount not yet allocated, leaves the balance out: in the example above it
    // is 500 - 650 = -150. It is written only while the header is being edited, and only when it
    // differs.
    if (isEditing(ZbSet)) {
        const double unallocated = round2(received - x.allocated);
        if (data::VarToFloatDef(ZbSet->value(QStringLiteral("JEB"))) != unallocated)
            ZbSet->fieldByName(QStringLiteral("JEB")).setValue(unallocated);
    }
}

QString AllocationDocumentForm::stripText(int index) const
{
    return m_strip.at(size_t(index))->text();
}

QString AllocationDocumentForm::hintText(int index) const
{
    return m_hint.at(size_t(index))->text();
}

// --- allocation

void AllocationDocumentForm::setLineAmount(double amount)
{
    // A line that already holds the amount gets no edit or post; otherwise it is put into edit if
    // needed, set and posted.
    data::Field &je = MxSet->fieldByName(QStringLiteral("JE"));
    if (data::VarToFloatDef(je.value()) == amount)
        return;
    if (!isEditing(MxSet))
        MxSet->edit();
    je.setValue(amount);
    MxSet->post();
}

// The line being typed counts; the figures are those of now. False when there is nothing to allocate.
bool AllocationDocumentForm::readyToAllocate()
{
    // Nothing is allocated in view mode or on lines that are inactive, empty or read-only.
    if (EditMode == QLatin1String("V") || !MxSet->isActive() || MxSet->isEmpty() || MxSet->isReadOnly())
        return false;
    // A line being typed is posted first so that its amount is in the figures.
    if (isEditing(MxSet))
        MxSet->post();
    refreshFigures();
    return true;
}

void AllocationDocumentForm::allocateAll()
{
    if (!readyToAllocate())
        return;
    // left starts at available and is handed out from the first line. Each line gets its whole
    // open amount while left covers it; otherwise it gets what is left, never below 0. With 800
    // available and open amounts of 500, 400 and 100, the lines get 500, 300 and 0.
    double left = m_figures.available;
    const data::Bookmark current = MxSet->bookmark();
    {
        // m_bulk keeps the posts in setLineAmount from refreshing per line; Done clears it even on
        // an exception.
        m_bulk = true;
        struct Done {
            bool &flag;
            ~Done() { flag = false; }
        } done{m_bulk};
        FrozenDisplay frozen(MxSet);
        MxSet->fetchAll();
        for (MxSet->first();; ) {
            const double open = data::VarToFloatDef(MxSet->value(m_alloc.openShown));
            const double amount = open <= left ? open : qMax(0.0, left);
            left = round2(left - amount);
            setLineAmount(round2(amount));
            // moveBy returning 0 at the last line ends the walk.
            if (MxSet->moveBy(1) == 0)
                break;
        }
        // The line that was current before becomes current again if its bookmark is still valid.
        if (MxSet->bookmarkValid(current))
            MxSet->gotoBookmark(current);
    }
    SetCanSave(true);
    SetButton();
    refreshFigures();
}

void AllocationDocumentForm::toggleCurrentLine()
{
    if (!readyToAllocate())
        return;
    // A line with an amount is cleared. An empty line gets its open amount capped by after and
    // floored at 0: an open amount of 500 with 150 after gives 150, and a negative after gives 0.
    if (data::VarToFloatDef(MxSet->value(QStringLiteral("JE"))) != 0) {
        setLineAmount(0);
    } else {
        // What is left, never below nothing.
        const double open = data::VarToFloatDef(MxSet->value(m_alloc.openShown));
        setLineAmount(round2(qMax(0.0, qMin(open, m_figures.after))));
    }
    refreshFigures();
}

void AllocationDocumentForm::openCurrentTarget()
{
    if (!MxSet->isActive() || MxSet->isEmpty())
        return;
    // Opens the settled document that the current line points to through DDID.
    ViewDocument(data(), this, m_alloc.viewType, MxSet->value(QStringLiteral("DDID")));
}

// --- saving

void AllocationDocumentForm::refuse(const QString &message)
{
    // The warning is shown first; data::Abort then stops the save.
    MessageBox::warning(this, message, u("录入错误"));
    throw data::Abort();
}

void AllocationDocumentForm::runChecks()
{
    // The figures are recomputed so that the checks see the current lines.
    refreshFigures();
    const Figures &x = m_figures;
    const bool first = isFirstKind();
    // The checks run in the configured order, and the first refusal ends them.
    for (AllocationCheck check : m_alloc.checks) {
        switch (check) {
        case AllocationCheck::ZeroAvailable:
            // ZeroAvailable applies to every kind; the other sum checks apply only to the
            // allocating kind.
            if (x.available == 0)
                refuse(m_alloc.zeroMessage);
            break;
        case AllocationCheck::NothingAllocated:
            if (first && x.allocated == 0)
                refuse(m_alloc.nothingMessage);
            break;
        case AllocationCheck::OverAllocated:
            if (first && x.available < x.allocated)
                refuse(m_alloc.overMessage);
            break;
        case AllocationCheck::LineAboveOpen: {
            MxSet->fetchAll();
            const data::Field &amount = MxSet->fieldByName(QStringLiteral("JE"));
            const data::Field &open = MxSet->fieldByName(m_alloc.openShown);
            // Rounded amounts are compared, so a difference below a cent passes. The first line
            // above its open amount becomes current (setRecNo is 1-based, hence row + 1), with its
            // last column selected and the grid focused, before the refusal.
            for (int row = 0; row < MxSet->recordCount(); ++row) {
                if (round2(data::VarToFloatDef(MxSet->valueAt(row, amount)))
                    <= round2(data::VarToFloatDef(MxSet->valueAt(row, open))))
                    continue;
                MxSet->setRecNo(row + 1);
                selectLastColumn();
                DBGrid1->setFocus();
                refuse(m_alloc.lineMessage);
            }
            break;
        }
        case AllocationCheck::Remainder:
            // A remainder is kept only when the user answers Yes; No is the default, and any other
            // answer aborts without a further warning.
            if (first && x.available > x.allocated
                && MessageBox::question(this, m_alloc.remainderQuestion, u("询问"), MessageBox::Yes | MessageBox::No,
                                        MessageBox::No)
                       != MessageBox::Yes)
                throw data::Abort();
            break;
        }
    }
}

void AllocationDocumentForm::aSaveExecute()
{
    // A line being typed is posted so that the checks include it.
    if (isEditing(MxSet))
        MxSet->post();
    // The checks run when the header is being edited or there is something to save; an Abort
    // thrown there stops the save before the base save runs.
    if (isEditing(ZbSet) || CanSave)
        runChecks();
    TfrmComDj::aSaveExecute();
}

} // namespace jxc::documents
