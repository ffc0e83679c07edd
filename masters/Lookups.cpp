// The lookups of customers, suppliers, income and expense categories and the
// goods of one other-stock-change document: one row each.

#include "masters/Lookups.h"

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/FormSupport.h"
#include "masters/TfrmComEdit.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::masters {

TfrmLookup::TfrmLookup(const app::FormContext &context, const LookupConfig &config)
    : TfrmComHelp(context.data, context.parent), m_config(config), m_dataFolder(context.dataFolder)
{
    const QString formClass = QString::fromLatin1(config.formClass);
    // mid(1) drops the leading T: TfrmKhHelp becomes frmKhHelp.
    setObjectName(formClass.mid(1));
    setWindowTitle(QString::fromUtf8(config.caption));
    setLookupSource(QString::fromLatin1(config.dataSet), config.columns);
    QList<QLineEdit *> boxes{Edit1, Edit2};
    for (size_t i = 0; i < config.boxes.size(); ++i) {
        const SearchBoxConfig &b = config.boxes[i];
        const QString label = QString::fromUtf8(b.label);
        // Boxes past the second are made by addSearchBox as Edit3, Edit4 and so on.
        QLineEdit *box = i < 2 ? boxes[int(i)]
                               : addSearchBox(QStringLiteral("Edit%1").arg(i + 1), label, QString());
        // The label named lab plus the box's name, such as labEdit1, takes the config's text; Hint
        // keeps the searched field with any % prefix, and the tag goes on the box as given.
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lab") + box->objectName()))
            l->setText(label);
        box->setAccessibleName(label);
        box->setProperty("Hint", QString::fromLatin1(b.hint));
        components::setTag(box, b.tag);
    }
    // Edit2 always exists, so a one-box config hides it along with its label.
    if (config.boxes.size() < 2) {
        Edit2->hide();
        findChild<QLabel *>(QStringLiteral("labEdit2"))->hide();
    }
    if (config.locatesCode) {
        locateByCode(QString::fromLatin1(config.locatesCode));
        for (const char *line : {"注：输入编号，简", "称等可自动查询。"}) {
            auto *note = new QLabel(QString::fromUtf8(line), this);
            note->setObjectName(QStringLiteral("labNote"));
            // Each line goes just before the column's last item, so the two lines keep their
            // order.
            buttonColumn()->insertWidget(buttonColumn()->count() - 1, note);
        }
    }
    if (!config.showsEditButtons)
        hideEditButtons();
    if (config.deniesEditButtons)
        for (QPushButton *b : {btnNew, btnModify, btnDel})
            components::deny(b);
    DelCheckTables = QString::fromUtf8(config.delCheckTables);
    DelCheckWhere = QString::fromUtf8(config.delCheckWhere);
}

void TfrmLookup::FormShow()
{
    // The dataset is closed, given this config's query and reopened before the base show, so the
    // base works on rows of that query; without commandText the dataset is left as the caller set
    // it.
    if (m_config.commandText) {
        if (data::DataSet *ds = DBGrid1->dataSet()) {
            ds->close();
            ds->setCommandText(QString::fromUtf8(m_config.commandText));
            ds->open();
        }
    }
    TfrmComHelp::FormShow();
    // A code already in Edit1 when shown moves the grid to the first row whose code starts with
    // it.
    if (m_config.locatesCode && !Edit1->text().isEmpty())
        locateCode(QString::fromLatin1(m_config.locatesCode), Edit1->text());
}

void TfrmLookup::LoadEditForm(const QString &mode)
{
    // Without an edit form nothing happens, the base call included.
    if (!m_config.editForm)
        return;
    app::FormContext context;
    context.parent = this;
    context.data = dataModule();
    context.dataFolder = m_dataFolder;
    // Made through the registry by class name, with this lookup as parent and the same data module
    // and folder.
    EditForm = qobject_cast<TfrmComEdit *>(app::FormRegistry::instance().create(QString::fromLatin1(m_config.editForm), context));
    TfrmComHelp::LoadEditForm(mode);
}

namespace {

// Income and expense categories: the caption the caller gave decides which.
class TfrmSrzclbHelp : public TfrmLookup {
public:
    using TfrmLookup::TfrmLookup;

    QString GetFilter() override
    {
        // The plain caption means no filter, the expense caption SRL = False, and any other
        // caption SRL = True.
        const QString caption = windowTitle();
        if (caption == QStringLiteral("选择收支类别"))
            return QString();
        return caption == QStringLiteral("选择收支类别 - 支出类") ? QStringLiteral("SRL = False")
                                                                 : QStringLiteral("SRL = True");
    }
};

// clang-format off
const ColumnConfigs kPartnerColumns{{"BH"}, {"MC"}, {"LXR"}, {"DH"}};
// Tag 1 keeps the code box out of the server's condition; the others search by contains-match.
const std::vector<SearchBoxConfig> kPartnerBoxes{{"编号", "BH", 1}, {"简称", "%MC"}, {"电话", "%DH"}, {"联系人", "%LXR"}};

// Positional after the boxes: locatesCode BH, editForm TfrmKhEdit, then showsEditButtons false.
const LookupConfig kKhHelp{"TfrmKhHelp", "选择客户", "KhHelp",
    "select K.*,D.MC as aDQMC,K.QMJE-K.YXJE as aSJJE from KH K inner join DQ D on K.DQID=D.ID where not K.ZT order by K.BH",
    kPartnerColumns, kPartnerBoxes, "BH", "TfrmKhEdit", false};
const LookupConfig kGysHelp{"TfrmGysHelp", "选择供应商", "GysHelp",
    "select *,QMJE-YXJE as aSJJE from GYS where not ZT order by BH",
    kPartnerColumns, kPartnerBoxes, "BH", "TfrmGysEdit", true, false,
    "CGSHZB; CGDDZB; CGFKZB; CGTHZB", "GYSID = [ID] and ID > 0; GYSID = [ID]"};
const LookupConfig kSrzclbHelp{"TfrmSrzclbHelp", "选择收支类别", "SrzclbHelp", nullptr,
    {{"BH", "编号"}, {"MC", "名称"}, {"BZ", "说明"}},
    {{"编号", "BH"}, {"名称", "%MC", 1}, {"说明", "%BZ", 1}}, nullptr, "TfrmSrzclbEdit", true, false,
    "FYKZ; QTSR", "SRZCLBID = [ID]"};
// No edit form; the buttons stay shown but disabled.
const LookupConfig kQtkcbdHpHelp{"TfrmQtkcbdHpHelp", "选择货品", "QtkcbdHpHelp", nullptr,
    {{"aBH", "编号"}, {"aPM", "品名"}, {"aDW", "单位"}},
    {{"编号", "aBH"}, {"品名规格", "%aPM", 1}}, nullptr, nullptr, true, true};
// clang-format on

template <typename Lookup>
void registerLookup(const LookupConfig &config)
{
    // config is captured by reference, which holds because the configs are namespace-scope
    // constants that outlive every form.
    app::FormRegistry::instance().add<Lookup>(QString::fromLatin1(config.formClass),
                                             [&config](const app::FormContext &c) { return new Lookup(c, config); });
}

} // namespace

JXC_REGISTER_FORMS(lookups)
{
    registerLookup<TfrmLookup>(kKhHelp);
    registerLookup<TfrmLookup>(kGysHelp);
    registerLookup<TfrmSrzclbHelp>(kSrzclbHelp);
    registerLookup<TfrmLookup>(kQtkcbdHpHelp);
}

} // namespace jxc::masters
