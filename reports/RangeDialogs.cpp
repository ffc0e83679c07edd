/*
 * Provides the base dialog for report ranges and its date-range variants. TfrmComForm keeps the
 * data module, data folder and key, lays out caption rows in a grid, and turns double-click, F4 or
 * Alt+Down in watched line edits into editDoubleClicked. TfrmRangeDialog adds from and to dates,
 * an optional warehouse combo and an ordered accept check. TfrmEntityRqd adds an EntityCodeBox,
 * which resolves a typed code to an ID by query or through a lookup form, and TfrmNameRqd adds a
 * name combo filled by a query. Each dialog's range() yields a ReportRange; rangeOf falls back to
 * this month for other dialogs.
 */
#include "reports/RangeDialogs.h"

#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "masters/TfrmComHelp.h"
#include "widgets/DateEdit.h"
#include "widgets/EnterNavigation.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace jxc::reports {

namespace {

QDate firstOfMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// "确认(&O)" → "确认".
QString withoutAccelerator(const QString &caption)
{
    // Everything from "(&" on is cut; a caption without it is returned unchanged.
    const qsizetype at = caption.indexOf(QStringLiteral("(&"));
    return at < 0 ? caption : caption.left(at);
}

// The combo's entries: a fixed first one (when given), then the query's first column.
void fillNames(QComboBox *box, data::TData *data, const QString &query, const QString &first = {})
{
    // The combo is cleared first so that showing the dialog again does not duplicate entries;
    // without a data module only the fixed entry remains.
    box->clear();
    if (!first.isEmpty())
        box->addItem(first);
    if (!data)
        return;
    // The scratch data set is shared, so it is closed before the new query and again after
    // reading.
    data::DataSet &ds = data->AcquireScratchDataSet();
    ds.close();
    ds.setCommandText(query);
    ds.open();
    ds.fetchAll();
    for (int row = 0; row < ds.recordCount(); ++row)
        box->addItem(ds.valueAt(row, *ds.field(0)).toString());
    ds.close();
}

} // namespace

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAccessibleName(text);
    return l;
}

ReportRange rangeOf(const QDialog *dialog)
{
    // A dialog that is not a TfrmComForm gets the first of this month to today.
    if (const auto *form = qobject_cast<const TfrmComForm *>(dialog))
        return form->range();
    ReportRange r;
    r.from = firstOfMonth();
    r.to = QDate::currentDate();
    return r;
}

// --- TfrmComForm

TfrmComForm::TfrmComForm(const app::FormContext &context)
    : QDialog(context.parent), m_data(context.data), m_dataFolder(context.dataFolder), m_key(context.key),
      m_grid(new QGridLayout)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    EnterNavigation::install(this);
}

QString TfrmComForm::storageKey() const
{
    // A non-empty dynamic property "key" on the dialog overrides the key from the context.
    const QString key = property("key").toString();
    return key.isEmpty() ? m_key : key;
}

void TfrmComForm::addRow(const QString &caption, QWidget *control, QWidget *extra)
{
    control->setAccessibleName(caption);
    m_grid->addWidget(captionLabel(caption, this), m_rows, 0);
    // Without an extra widget the control spans two grid columns, lining up with rows that put a
    // button in the third column.
    m_grid->addWidget(control, m_rows, 1, 1, extra ? 1 : 2);
    if (extra)
        m_grid->addWidget(extra, m_rows, 2);
    ++m_rows;
}

QPushButton *TfrmComForm::button(const QString &caption, const char *objectName)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(objectName));
    // Screen readers get the caption without its accelerator suffix.
    b->setAccessibleName(withoutAccelerator(caption));
    return b;
}

void TfrmComForm::watch(QLineEdit *edit)
{
    edit->installEventFilter(this);
}

bool TfrmComForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only watched line edits reach here. Double-click, F4 or Alt+Down are consumed and call
    // editDoubleClicked; every other event goes on to QDialog.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::MouseButtonDblClick) {
        editDoubleClicked(edit);
        return true;
    }
    if (edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            editDoubleClicked(edit);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- TfrmRangeDialog

TfrmRangeDialog::TfrmRangeDialog(const app::FormContext &context, const QString &dateCaption,
                                 const QString &warningCaption, const QString &okCaption,
                                 const QString &cancelCaption)
    : TfrmComForm(context), m_warningCaption(warningCaption)
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rowGrid());
    dtpFrom = new DateEdit(this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setAccessibleName(dateCaption);
    dtpTo = new DateEdit(this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setAccessibleName(QStringLiteral("至"));
    auto *dates = new QHBoxLayout;
    dates->addWidget(captionLabel(dateCaption, this));
    dates->addWidget(dtpFrom);
    dates->addWidget(captionLabel(QStringLiteral("至"), this));
    dates->addWidget(dtpTo);
    layout->addLayout(dates);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = button(okCaption, "btnOk");
    btnOk->setDefault(true);
    btnCancel = button(cancelCaption, "btnCancel");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // OK runs the checks in accept before closing.
    connect(btnOk, &QPushButton::clicked, this, &TfrmRangeDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The range starts as the first of this month to today.
    dtpFrom->setDate(firstOfMonth());
    dtpTo->setDate(QDate::currentDate());
}

void TfrmRangeDialog::addWarehouseRow()
{
    // Without this row cbxCk stays null; the warehouse check and range fields then skip it.
    cbxCk = new QComboBox(this);
    cbxCk->setObjectName(QStringLiteral("cbxCk"));
    cbxCk->setMinimumContentsLength(16);
    addRow(QStringLiteral("仓库"), cbxCk);
}

void TfrmRangeDialog::showEvent(QShowEvent *event)
{
    TfrmComForm::showEvent(event);
    setAccessibleName(windowTitle());
    if (cbxCk) {
        // CKID is reset and the list refilled on each show, with "全部仓库" as the first entry.
        CKID = 0;
        fillNames(cbxCk, dataModule(), QStringLiteral("select MC from CK"), QStringLiteral("全部仓库"));
        cbxCk->setCurrentIndex(0);
        cbxCk->setFocus();
    }
}

bool TfrmRangeDialog::checkWarehouse()
{
    if (!cbxCk)
        return true;
    const QString name = cbxCk->currentText();
    // A blank warehouse text is rejected before any lookup.
    if (name.trimmed().isEmpty()) {
        warn(QStringLiteral("无效的仓库，请重新输入！"), cbxCk);
        return false;
    }
    // "全部仓库" names no warehouse: 0.
    CKID = dataModule()
               ? dataModule()->QueryValue(QStringLiteral("select ID from CK where MC = ") + data::QuotedStr(name)).toLongLong()
               : 0;
    return true;
}
void TfrmRangeDialog::warn(const QString &text, QWidget *focus)
{
    MessageBox::warning(this, text, m_warningCaption);
    // Focus goes back to the control at fault so the user can correct it.
    if (focus)
        focus->setFocus();
}

ReportRange TfrmRangeDialog::range() const
{
    ReportRange r;
    r.from = dtpFrom->date();
    r.to = dtpTo->date();
    // Warehouse fields are filled only when the dialog has the combo.
    if (cbxCk) {
        r.warehouseId = CKID;
        r.warehouseName = cbxCk->currentText();
    }
    return r;
}

void TfrmRangeDialog::accept()
{
    // A date typed and not yet left counts.
    if (!dtpFrom->commitText() || !dtpTo->commitText())
        return;
    // Warehouse and entity are checked before the dates, so their warnings come first. Equal from
    // and to dates pass; only a from date after the to date is rejected.
    if (!checkWarehouse() || !checkEntity())
        return;
    if (dtpFrom->isBlank() || dtpTo->isBlank()) {
        warn(QStringLiteral("请输入起始日期和终止日期！"), dtpFrom->isBlank() ? dtpFrom : dtpTo);
        return;
    }
    if (dtpFrom->date() > dtpTo->date()) {
        warn(QStringLiteral("起始日期不能晚于终止日期，请重新输入！"), dtpTo);
        return;
    }
    QDialog::accept();
}

TfrmRqdsz::TfrmRqdsz(const app::FormContext &context)
    : TfrmRangeDialog(context, QStringLiteral("统计日期由"), QStringLiteral("日期设置"))
{
    setObjectName(QStringLiteral("frmRqdsz"));
    setWindowTitle(QStringLiteral("日期设置"));
}

// --- entity dialogs

const std::vector<EntityRangeConfig> &entityRangeConfigs()
{
    // Each code query ends in "where BH = " so resolveCode can append the quoted code. It selects
    // ID, then name, then unit, matching fields 0 to 2. The true flag on TfrmCkHpRqd adds the
    // warehouse row; the last entry sets its own button captions.
    static const std::vector<EntityRangeConfig> configs = {
        {"TfrmKhRqd", "客户编号", "客户名称", "", "select ID, MC from KH where BH = ", "TfrmKhHelp", "KhHelp",
         "无效的客户，请重新输入！"},
        {"TfrmGysRqd", "供应商编号", "供应商名称", "", "select ID, MC from GYS where BH = ", "TfrmGysHelp", "GysHelp",
         "无效的供应商，请重新输入！"},
        {"TfrmHpRqd", "货品编号", "品名规格", "计量单位", "select ID, PM, DW from HP where BH = ", "TfrmHpHelp",
         "HpHelp", "无效的货品，请重新输入！"},
        {"TfrmCkHpRqd", "货品编号", "品名规格", "计量单位", "select ID, PM, DW from HP where BH = ", "TfrmHpHelp",
         "HpHelp", "无效的货品，请重新输入！", true},
        {"TfrmSzlbRqd", "编号", "收支类别", "", "select ID, MC from SRZCLB where BH = ", "TfrmSrzclbHelp",
         "SrzclbHelp", "无效的类别，请重新输入！", false, "确认(&O)", "取消(&C)"},
    };
    return configs;
}

const EntityRangeConfig &entityRangeConfig(const char *formClass)
{
    // Matches the class name exactly; an unknown name throws std::logic_error.
    for (const EntityRangeConfig &c : entityRangeConfigs())
        if (qstrcmp(c.formClass, formClass) == 0)
            return c;
    throw std::logic_error(std::string("no entity range dialog ") + formClass);
}

// A QObject child of the form; its widgets are added as rows to the form's grid, and the unit row
// appears only when the unit caption is not empty.
EntityCodeBox::EntityCodeBox(TfrmComForm *form, const EntityRangeConfig &config)
    : QObject(form), m_form(form), m_config(config)
{
    edtBh = new QLineEdit(form);
    edtBh->setObjectName(QStringLiteral("edtBh"));
    btnHelp = new QToolButton(form);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("…"));
    btnHelp->setAccessibleName(QStringLiteral("选择"));
    // Because the help button takes no focus, clicking it leaves focus in the code box, so the
    // focus-out resolution does not run first.
    btnHelp->setFocusPolicy(Qt::NoFocus);
    form->addRow(QString::fromUtf8(config.codeCaption), edtBh, btnHelp);
    edtMc = new QLineEdit(form);
    edtMc->setObjectName(QStringLiteral("edtMc"));
    edtMc->setReadOnly(true);
    form->addRow(QString::fromUtf8(config.nameCaption), edtMc);
    if (*config.unitCaption) {
        edtDw = new QLineEdit(form);
        edtDw->setObjectName(QStringLiteral("edtDw"));
        edtDw->setReadOnly(true);
        form->addRow(QString::fromUtf8(config.unitCaption), edtDw);
    }
    edtBh->installEventFilter(this);
    connect(btnHelp, &QToolButton::clicked, this, &EntityCodeBox::openLookup);
}

void EntityCodeBox::start()
{
    // The ID is cleared on each show, and focus starts in the code box.
    ID = 0;
    edtBh->setFocus();
}

bool EntityCodeBox::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the code box resolves it, unless the user is going to cancel.
    if (watched == edtBh && event->type() == QEvent::FocusOut && !m_inLookup) {
        QWidget *next = QApplication::focusWidget();
        // The modified flag is cleared before resolving, so one edit is resolved once even if
        // resolution opens a lookup that moves focus.
        if (next != m_cancel && m_form->isVisible() && !edtBh->text().trimmed().isEmpty() && edtBh->isModified()) {
            edtBh->setModified(false);
            resolveCode();
        }
    }
    return QObject::eventFilter(watched, event);
}

void EntityCodeBox::resolveCode(bool openLookupOnMiss)
{
    // Results are cleared first, so a code that matches nothing leaves ID 0 and empty name fields.
    ID = 0;
    edtMc->clear();
    if (edtDw)
        edtDw->clear();
    data::TData *data = m_form->dataModule();
    if (!data)
        return;
    data::DataSet &ds = data->AcquireScratchDataSet();
    ds.close();
    ds.setCommandText(QString::fromLatin1(m_config.codeQuery) + data::QuotedStr(edtBh->text().trimmed()));
    ds.open();
    const bool hit = !ds.isEmpty();
    if (hit) {
        // Only the first matching row is used.
        ID = ds.field(0)->asInteger();
        edtMc->setText(ds.field(1)->asString());
        if (edtDw && ds.fieldCount() > 2)
            edtDw->setText(ds.field(2)->asString());
    }
    ds.close();
    // On a miss the lookup opens, pre-filled with the typed code, unless the caller asks not to.
    if (!hit && openLookupOnMiss)
        openLookup();
}

void EntityCodeBox::openLookup()
{
    // m_inLookup blocks a second lookup and the focus-out resolution while one is open.
    if (m_inLookup || !m_form->dataModule())
        return;
    app::FormContext c;
    c.parent = m_form;
    c.data = m_form->dataModule();
    c.dataFolder = m_form->dataFolder();
    // The lookup form is made by class name from the registry and deleted when this method
    // returns; a form that is not a TfrmComHelp is dropped at once.
    std::unique_ptr<QWidget> created(app::FormRegistry::instance().create(QString::fromLatin1(m_config.lookupForm), c));
    auto *help = qobject_cast<masters::TfrmComHelp *>(created.get());
    if (!help)
        return;
    m_inLookup = true;
    help->Edit1->setText(edtBh->text().trimmed());
    const bool confirmed = help->exec() == QDialog::Accepted;
    m_inLookup = false;
    // Only a confirmed lookup with a current record sets the code; it is then resolved without
    // opening another lookup.
    if (confirmed && help->LookupDataSet && help->LookupDataSet->isActive() && !help->LookupDataSet->isEmpty()) {
        edtBh->setText(help->LookupDataSet->fieldByName(QStringLiteral("BH")).asString());
        edtBh->setModified(false);
        resolveCode(false);
    }
    edtBh->setFocus();
}

bool EntityCodeBox::check(const std::function<void(const QString &, QWidget *)> &warn)
{
    // A pending edit is resolved first; after that, only a blank code is rejected.
    if (edtBh->isModified() && !edtBh->text().trimmed().isEmpty()) {
        edtBh->setModified(false);
        resolveCode();
    }
    if (edtBh->text().trimmed().isEmpty()) {
        warn(QString::fromUtf8(m_config.warning), edtBh);
        return false;
    }
    return true;
}

TfrmEntityRqd::TfrmEntityRqd(const app::FormContext &context, const EntityRangeConfig &config)
    : TfrmRangeDialog(context, QStringLiteral("查看日期"), QStringLiteral("提示"), QString::fromUtf8(config.okCaption),
                      QString::fromUtf8(config.cancelCaption))
{
    setObjectName(QStringLiteral("frm") + QString::fromLatin1(config.formClass).mid(4));
    // The warehouse row is added before the code box so it comes first in the grid.
    if (config.warehouse)
        addWarehouseRow();
    entity = new EntityCodeBox(this, config);
    entity->setCancelButton(btnCancel);
    edtBh = entity->edtBh;
    edtMc = entity->edtMc;
    edtDw = entity->edtDw;
    // Watching both boxes lets double-click, F4 or Alt+Down open the lookup.
    watch(edtBh);
    watch(edtMc);
}

void TfrmEntityRqd::showEvent(QShowEvent *event)
{
    TfrmRangeDialog::showEvent(event);
    entity->start();
}

void TfrmEntityRqd::editDoubleClicked(QLineEdit *)
{
    entity->openLookup();
}

bool TfrmEntityRqd::checkEntity()
{
    return entity->check([this](const QString &text, QWidget *focus) { warn(text, focus); });
}

ReportRange TfrmEntityRqd::range() const
{
    ReportRange r = TfrmRangeDialog::range();
    r.id = entity->ID;
    return r;
}

// --- name dialogs

const std::vector<NameRangeConfig> &nameRangeConfigs()
{
    // The staff combo is editable and has no warning; area and goods class pick from fixed lists.
    static const std::vector<NameRangeConfig> configs = {
        {"TfrmYwyRqd", "业务员", "select XM from YG where YWYBZ order by BH", true, ""},
        {"TfrmDqRqd", "地区", "select MC from DQ", false, "无效的地区，请重新输入！"},
        {"TfrmHplbRqd", "货品类别", "select MC from HPLB", false, "无效的货品类别，请重新输入！"},
    };
    return configs;
}

TfrmNameRqd::TfrmNameRqd(const app::FormContext &context, const NameRangeConfig &config)
    : TfrmRangeDialog(context, QStringLiteral("查看日期"), QStringLiteral("提示")), m_config(config)
{
    setObjectName(QStringLiteral("frm") + QString::fromLatin1(config.formClass).mid(4));
    cbxName = new QComboBox(this);
    cbxName->setObjectName(QStringLiteral("cbxName"));
    cbxName->setEditable(config.editable);
    // Typed text is never added to the list.
    cbxName->setInsertPolicy(QComboBox::NoInsert);
    cbxName->setMinimumContentsLength(16);
    addRow(QString::fromUtf8(config.caption), cbxName);
    // The combo's line edit is watched so leaving it turns a typed staff code into a name.
    if (config.editable)
        cbxName->lineEdit()->installEventFilter(this);
}

void TfrmNameRqd::showEvent(QShowEvent *event)
{
    TfrmRangeDialog::showEvent(event);
    // The list is refilled on each show. The editable combo gains "其他" and starts blank; a fixed
    // list selects its first entry, if any.
    fillNames(cbxName, dataModule(), QString::fromLatin1(m_config.listQuery));
    if (m_config.editable) {
        cbxName->addItem(QStringLiteral("其他"));
        cbxName->setCurrentIndex(-1);
        cbxName->setEditText(QString());
    } else {
        cbxName->setCurrentIndex(cbxName->count() > 0 ? 0 : -1);
    }
    cbxName->setFocus();
}

bool TfrmNameRqd::eventFilter(QObject *watched, QEvent *event)
{
    if (m_config.editable && watched == cbxName->lineEdit() && event->type() == QEvent::FocusOut)
        takeStaffCode();
    return TfrmRangeDialog::eventFilter(watched, event);
}

void TfrmNameRqd::takeStaffCode()
{
    const QString typed = cbxName->currentText().trimmed();
    // Text already in the list, or blank text, is left alone; other text is taken as a staff code
    // BH.
    if (typed.isEmpty() || !dataModule() || cbxName->findText(typed) >= 0)
        return;
    const QString name = dataModule()
                             ->QueryValue(QStringLiteral("select XM from YG where BH = ") + data::QuotedStr(typed))
                             .toString();
    // A code with no staff name leaves the typed text as it is.
    if (!name.isEmpty())
        cbxName->setEditText(name);
}

bool TfrmNameRqd::checkEntity()
{
    // The editable staff combo never fails the check; a blank fixed list choice does.
    if (m_config.editable) {
        takeStaffCode();
        return true;
    }
    if (cbxName->currentText().trimmed().isEmpty()) {
        warn(QString::fromUtf8(m_config.warning), cbxName);
        return false;
    }
    return true;
}

ReportRange TfrmNameRqd::range() const
{
    ReportRange r = TfrmRangeDialog::range();
    const QString text = cbxName->currentText().trimmed();
    // A blank entry or "其他" in the editable combo means no name filter, and name is left empty.
    r.noName = m_config.editable && (text.isEmpty() || text == QStringLiteral("其他"));
    r.name = r.noName ? QString() : text;
    return r;
}

// --- TfrmNdsz

TfrmNdsz::TfrmNdsz(const app::FormContext &context) : TfrmComForm(context)
{
    setObjectName(QStringLiteral("frmNdsz"));
    setWindowTitle(QStringLiteral("年份设置"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(captionLabel(QStringLiteral("统计年份"), this));
    dtpDate = new DateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setAccessibleName(QStringLiteral("统计年份"));
    dtpDate->setDate(QDate::currentDate());
    row->addWidget(dtpDate);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = button(QStringLiteral("确定"), "btnOk");
    ok->setDefault(true);
    QPushButton *cancel = button(QStringLiteral("取消"), "btnCancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The date text is committed before accepting; if it does not commit, the dialog stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (dtpDate->commitText())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ReportRange TfrmNdsz::range() const
{
    ReportRange r;
    // An invalid date falls back to today; from and to are the same day.
    r.from = r.to = dtpDate->date().isValid() ? dtpDate->date() : QDate::currentDate();
    return r;
}

} // namespace jxc::reports
