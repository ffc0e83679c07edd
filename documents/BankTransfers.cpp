// 银行存款/取款: money moved from one account to another, one row each. The
// list TfrmYhckqk (a master-style list of Yhckqk), its edit dialog
// TfrmYhckqkEdit, and the read-only view TfrmYhckqkCk the viewer opens for
// "帐户转入" and "帐户转出".

#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/Formatter.h"
#include "data/NumberHelpers.h"
#include "documents/DjHelpers.h"
#include "documents/Numbering.h"
#include "documents/PartyLookup.h"
#include "documents/ViewDocument.h"
#include "masters/MasterLists.h"
#include "masters/TfrmComEdit.h"
#include "schema/Datasets.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::documents {

namespace {

using masters::EditKind;

// Turns a UTF-8 literal into a QString; every Chinese caption and message in this file goes
// through it.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The staff names offered in the JSR box, ordered by staff code.
const char *const kStaff = "select XM from YG order by BH";

// clang-format off
const masters::ListConfig kYhckqk{"TfrmYhckqk", "银行存款/取款", "Yhckqk",
    {{"RQ", "日期"}, {"JSR", "经办人"}, {"aZCZHMC", "转出帐户"}, {"aZRZHMC", "转入帐户"}, {"PH", "票号"},
     {"JE", "金额"}, {"BZ", "备注"}},
    "", "", "TfrmYhckqkEdit", false};
// Both account fields draw from the same "Zh" list, so the layout alone allows the same account on
// both sides; dsBeforePost refuses that case.
const masters::EditLayout kYhckqkEdit{"TfrmYhckqkEdit", "银行存款/取款", "Yhckqk",
    {{.field = "RQ", .label = "日期", .kind = EditKind::Date}, {"PH", "票号"}, {"JE", "金额"}, {"BZ", "备注"},
     {.field = "ZRZHID", .label = "转入帐户", .kind = EditKind::Lookup, .list = "Zh"},
     {.field = "ZCZHID", .label = "转出帐户", .kind = EditKind::Lookup, .list = "Zh"},
     {.field = "JSR", .label = "经办人", .kind = EditKind::Combo}},
    1, "RQ; ZCZHID; ZRZHID", {}, nullptr, {"Zh"},
    {{"ZCZHID", "aZCZHMC", "ZH"}, {"ZRZHID", "aZRZHMC", "ZH"}}};
// clang-format on

// The transfers by date, then as entered; the account names joined, never stored.
class TfrmYhckqk : public masters::TfrmMasterFile {
public:
    TfrmYhckqk(const app::FormContext &context) : TfrmMasterFile(context, kYhckqk) {}

    // The query is replaced before the base class opens the data set, so the list comes back
    // sorted by date and then by ID.
    void OpenDataSet() override
    {
        if (MainDataSet)
            MainDataSet->setCommandText(schema::datasetByName(QStringLiteral("Yhckqk"))->query
                                        + QStringLiteral("order by Z.RQ, Z.ID"));
        TfrmMasterFile::OpenDataSet();
    }
};

class TfrmYhckqkEdit : public masters::TfrmComEdit {
public:
    using TfrmComEdit::TfrmComEdit;

    void FormShow() override
    {
        // The typed text is saved before clear and put back afterwards, because refilling the box
        // would otherwise lose what is already in JSR.
        if (auto *staff = qobject_cast<QComboBox *>(control(QStringLiteral("JSR")))) {
            const QString typed = staff->currentText();
            staff->clear();
            staff->addItems(FillStrings(*dataModule(), u(kStaff)));
            staff->setEditText(typed);
        }
        TfrmComEdit::FormShow();
    }

    // The base class runs first and the date is set only if it is still null, so a date the base
    // has already filled is kept; the operator is set on every new record.
    void dsOnNewRecord(data::DataSet &dataSet) override
    {
        TfrmComEdit::dsOnNewRecord(dataSet);
        if (dataSet.fieldByName(QStringLiteral("RQ")).isNull())
            dataSet.fieldByName(QStringLiteral("RQ")).setValue(calendarToday());
        dataSet.fieldByName(QStringLiteral("CZY")).setValue(app::currentUser().uName);
    }

    // A typed staff code becomes the name.
    void sDataChange(data::DataSource &source, data::Field *field) override
    {
        TfrmComEdit::sDataChange(source, field);
        // Only a change to JSR, whatever its case, goes on to the name lookup.
        if (!field || field->fieldName().compare(QLatin1String("JSR"), Qt::CaseInsensitive) != 0)
            return;
        const QString name = salespersonName(*dataModule(), field->asString());
        // Nothing is written when the lookup finds no name or the text already is the name, so a
        // field that already holds the name is left as it is.
        if (!name.isEmpty() && name != field->asString())
            field->setValue(name);
    }

    void dsBeforePost(data::DataSet &dataSet) override
    {
        TfrmComEdit::dsBeforePost(dataSet);
        // A transfer between two different account IDs passes; equal IDs show the warning, move
        // the focus to the source account and throw Abort, which stops the post.
        if (dataSet.fieldByName(QStringLiteral("ZCZHID")).asInteger()
            != dataSet.fieldByName(QStringLiteral("ZRZHID")).asInteger())
            return;
        MessageBox::warning(this, u("'转出帐户'与'转入帐户'不能相同, 请重新录入!"), u("录入错误"));
        if (QWidget *source = control(QStringLiteral("ZCZHID")))
            source->setFocus();
        throw data::Abort();
    }
};

// One transfer shown as plain labels.
class TfrmYhckqkCk : public QDialog, public ShowsOneDocument {
public:
    TfrmYhckqkCk(const app::FormContext &context) : QDialog(context.parent), m_data(context.data)
    {
        setObjectName(QStringLiteral("frmYhckqkCk"));
        setWindowTitle(u("银行存款/取款"));
        setAccessibleName(windowTitle());
        auto *column = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        column->addLayout(grid);
        // Caption and field pairs in display order; the value label gets the object name "lab"
        // plus the field, and its accessible name is the caption without the full-width colon and
        // spaces, so "日    期：" becomes "日期".
        const char *const rows[][2] = {{"日    期：", "RQ"},     {"经 办 人：", "JSR"}, {"转出帐户：", "aZCZHMC"},
                                       {"转入帐户：", "aZRZHMC"}, {"票    号：", "PH"},  {"金    额：", "JE"},
                                       {"备    注：", "BZ"}};
        int row = 0;
        for (const auto &r : rows) {
            auto *caption = new QLabel(u(r[0]), this);
            auto *value = new QLabel(this);
            value->setObjectName(QStringLiteral("lab") + QString::fromLatin1(r[1]));
            value->setAccessibleName(u(r[0]).remove(u'：').remove(u' '));
            value->setMinimumWidth(200);
            grid->addWidget(caption, row, 0);
            grid->addWidget(value, row++, 1);
            // Keeps the field-to-label pairs in row order for setDocumentID and shown.
            m_values.append({QString::fromLatin1(r[1]), value});
        }
        auto *close = new QPushButton(u("关闭"), this);
        close->setObjectName(QStringLiteral("btnClose"));
        close->setAccessibleName(close->text());
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        column->addWidget(close, 0, Qt::AlignRight);
    }

    void setDocumentID(qint64 id) override
    {
        // ScratchUse holds the borrowed scratch data set for as long as this call runs.
        data::DataSet &tmp = m_data->AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        tmp.setCommandText(QStringLiteral("select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC from YHCKQK Z, ZH ZC, ZH ZR, "
                                          "Z left join ZC on Z.ZCZHID = ZC.ID, Z left join ZR on Z.ZRZHID = ZR.ID "
                                          "where Z.ID = ")
                           + QString::number(id));
        tmp.open();
        for (const auto &[field, label] : m_values) {
            // When no transfer has this ID, every label is cleared, so nothing from an earlier
            // document stays on screen.
            if (tmp.isEmpty()) {
                label->clear();
                continue;
            }
            const QVariant v = tmp.value(field);
            // The amount is formatted with "#,0.00", so 1234.5 shows as "1,234.50", and the date
            // shows only its day part as yyyy-MM-dd.
            if (field == QLatin1String("JE"))
                label->setText(data::Formatter::formatFloat(QStringLiteral("#,0.00"), data::VarToFloatDef(v)));
            else if (field == QLatin1String("RQ"))
                label->setText(v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
            else
                label->setText(v.toString());
        }
    }

    // Returns the text shown for a field, or an empty string when the field is not one of the
    // rows.
    QString shown(const QString &field) const
    {
        for (const auto &[name, label] : m_values)
            if (name == field)
                return label->text();
        return QString();
    }

private:
    data::TData *m_data;
    QList<QPair<QString, QLabel *>> m_values;
};

} // namespace

JXC_REGISTER_FORMS(bankTransfers)
{
    app::FormRegistry &r = app::FormRegistry::instance();
    // The list is registered as a TfrmComJbzl and the edit dialog as a TfrmComEdit; the edit
    // dialog is built from the shared data, its layout and the parent.
    r.add<masters::TfrmComJbzl>(QStringLiteral("TfrmYhckqk"), [](const app::FormContext &c) { return new TfrmYhckqk(c); });
    r.add<masters::TfrmComEdit>(QStringLiteral("TfrmYhckqkEdit"), [](const app::FormContext &c) {
        return new TfrmYhckqkEdit(c.data, kYhckqkEdit, c.parent);
    });
    // The view is registered as a plain QDialog.
    r.add(QStringLiteral("TfrmYhckqkCk"), QStringLiteral("QDialog"),
          [](const app::FormContext &c) { return new TfrmYhckqkCk(c); });
}

} // namespace jxc::documents
