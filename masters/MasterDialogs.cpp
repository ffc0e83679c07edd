// The edit dialogs of the master files: one layout each. Accounts and costing
// methods add a reaction of their own; goods have their own class (TfrmHpEdit).

#include "data/DataSet.h"
#include "masters/TfrmComEdit.h"
#include "app/FormRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace jxc::masters {

namespace {

using K = EditKind;

// clang-format off
const QStringList kYesNo{"True", "False"};

const EditLayout kDqEdit{"TfrmDqEdit", "地区资料", "Dq", {{"MC", "名称"}}, 1, "MC"};
// YHL stores True for the bank choice and False for cash through kYesNo; TfrmZhEdit reads that
// flag to enable the bank fields.
const EditLayout kZhEdit{"TfrmZhEdit", "帐户资料", "Zh",
    {{"MC", "帐户名称"},
     {.field = "YHL", .label = "类别", .kind = K::Radio, .choices = {"银行存款类", "现金类"}, .values = kYesNo},
     {"KHYH", "开户银行"}, {"YHZH", "银行帐号"}, {"QCJE", "期初余额"}},
    1, "MC", {}, nullptr, {}, {}, nullptr, "select QMJE from ZH where ID = [ID]", {"QMJE"}};
// ZHID is a Lookup over the data module's Zh dataset: it stores the account's ID and shows its MC.
const EditLayout kSfkfsEdit{"TfrmSfkfsEdit", "收付款方式", "Sfkfs",
    {{"MC", "名称"}, {.field = "ZHID", .label = "缺省帐户", .kind = K::Lookup, .list = "Zh"}},
    1, "MC", {}, nullptr, {"Zh"}, {{"ZHID", "aZHMC", "ZH"}}};
// SRL stores True for income, the value the category lookup filters on when its caption is not the
// expense one.
const EditLayout kSrzclbEdit{"TfrmSrzclbEdit", "收入支出类别", "Srzclb",
    {{"BH", "编号"}, {"MC", "名称"},
     {.field = "SRL", .label = "类别", .kind = K::Radio, .choices = {"收入类", "支出类"}, .values = kYesNo},
     {"BZ", "说明"}},
    1, "BH; MC", {}, "MC"};
const EditLayout kCkEdit{"TfrmCkEdit", "仓库资料", "Ck", {{"XH", "序号"}, {"MC", "名称"}, {"WZ", "位置"}, {"BZ", "说明"}},
    1, "MC", {}, nullptr, {}, {}, "XH"};
const EditLayout kHplbEdit{"TfrmHplbEdit", "货品类别", "Hplb", {{"MC", "名称"}, {"BZ", "说明"}}, 1, "MC"};
const EditLayout kSjzlZlEdit{"TfrmSjzlZlEdit", "售价种类", "Sjzl", {{"XH", "序号"}, {"MC", "名称"}, {"BZ", "说明"}},
    1, "MC", {}, nullptr, {}, {}, "XH"};
const EditLayout kBmEdit{"TfrmBmEdit", "部门资料", "Bm", {{"MC", "名称"}}, 1, "MC"};
const EditLayout kYglbEdit{"TfrmYglbEdit", "员工类别", "Yglb", {{"MC", "名称"}}, 1, "MC"};
// Both radios store True for the first choice and False for the second.
const EditLayout kQtkcbdlxEdit{"TfrmQtkcbdlxEdit", "其它库存变动类型", "Qtkcbdlx",
    {{"MC", "名称"},
     {.field = "RKL", .label = "类别", .kind = K::Radio, .choices = {"入库类(库存增加)", "出库类(库存减少)"}, .values = kYesNo},
     {.field = "THBZ", .label = "退还标志", .kind = K::Radio, .choices = {"需要", "不需要"}, .values = kYesNo}},
    1, "MC"};
// LB is chosen in a box of the five goods kinds (TfrmHphsffEdit).
const EditLayout kHphsffEdit{"TfrmHphsffEdit", "货品核算方法", "Hphsff", {{"MC", "名称"}}, 1, "MC;LB"};
// Only BH is enforced: the staff table has no MC.
const EditLayout kYgEdit{"TfrmYgEdit", "员工资料", "Yg",
    {{"BH", "编号"}, {"XM", "姓名"},
     {.field = "XB", .label = "性别", .kind = K::Combo, .choices = {"男", "女"}, .fixedChoices = true},
     {.field = "BMID", .label = "部门", .kind = K::Lookup, .list = "Bm"},
     {.field = "YGLBID", .label = "员工类别", .kind = K::Lookup, .list = "Yglb"},
     {"ZW", "职务"}, {.field = "CSRQ", .label = "出生日期", .kind = K::Date},
     {.field = "XL", .label = "学历", .kind = K::Combo,
      .choices = {"小学", "中学", "高中", "技校", "中专", "大专", "本科", "硕士", "博士"}},
     {"DH", "联系电话"}, {"BP", "传唤机号"}, {"ZZ", "住址"}, {"SFZH", "身份证号"}, {"JG", "籍贯"}, {"YB", "邮编"},
     {.field = "RZRQ", .label = "入职日期", .kind = K::Date},
     {.field = "JSFF", .label = "工资计算方法", .kind = K::Radio, .choices = {"月薪", "计件"}, .values = {"1", "2"}},
     {"JBGZ", "基本工资"},
     {.field = "YWYBZ", .label = "是否业务员", .kind = K::Check},
     {.field = "LZ", .label = "是否已离职", .kind = K::Check},
     {.field = "BZ", .label = "备注", .fullRow = true}},
    2, "BH;MC", {}, "XM", {"Bm", "Yglb"}, {{"BMID", "aBMMC", "BM"}, {"YGLBID", "aYGLBMC", "YGLB"}}};

// Two columns of label and control; QC, DZ and BZ take whole rows, and DQID shows its note to the
// right of the drop-down.
const EditLayout kKhEdit{"TfrmKhEdit", "客户资料", "Kh",
    {{"BH", "编号"}, {"MC", "简称"}, {.field = "QC", .label = "全称", .fullRow = true},
     {.field = "DQID", .label = "所属地区", .kind = K::Lookup, .list = "Dq", .note = "地区可重设"},
     {"LXR", "联系人"}, {"DH", "电话"}, {"CZ", "传真"}, {.field = "DZ", .label = "地址", .fullRow = true},
     {"WZ", "网址"}, {"DY", "电子邮箱"}, {"KHYH", "开户银行"}, {"YB", "邮编"}, {"YHZH", "银行帐号"}, {"NSH", "纳税号"},
     {"XYED", "信用额度"}, {"QCJE", "期初应收款"}, {.field = "BZ", .label = "备注", .fullRow = true},
     {.field = "ZT", .label = "非使用中", .kind = K::Check}},
    2, "BH;MC;DQID",
    {{"注：红色为必填", true}, {"例 编号：bjdx（拼音首字母）简称：北京大学"}},
    "MC", {"Dq"}, {{"DQID", "aDQMC", "DQ"}}, nullptr,
    "select QMJE, QMJE-YXJE as aSJJE from KH where ID = [ID]", {"QMJE", "aSJJE"}};
// Same shape as kKhEdit without the region lookup: its lookup lists and links are empty.
const EditLayout kGysEdit{"TfrmGysEdit", "供应商资料", "Gys",
    {{"BH", "编号"}, {"MC", "简称"}, {.field = "QC", .label = "全称", .fullRow = true},
     {"LXR", "联系人"}, {"DH", "电话"}, {"CZ", "传真"}, {"YB", "邮编"}, {.field = "DZ", .label = "地址", .fullRow = true},
     {"WZ", "网址"}, {"DY", "电子邮箱"}, {"KHYH", "开户银行"}, {"YHZH", "银行帐号"}, {"NSH", "纳税号"},
     {"QCJE", "期初应付款"}, {.field = "BZ", .label = "备注", .fullRow = true},
     {.field = "ZT", .label = "非使用中", .kind = K::Check}},
    2, "BH;MC",
    {{"注：红色为必填", true}, {"例 编号：szdz（拼音首字母）简称：深圳电子"}},
    "MC", {}, {}, nullptr, "select QMJE, QMJE-YXJE as aSJJE from GYS where ID = [ID]", {"QMJE", "aSJJE"}};
// clang-format on

// Accounts: bank details belong to bank accounts only.
class TfrmZhEdit : public TfrmComEdit {
public:
    using TfrmComEdit::TfrmComEdit;

    void FormShow() override
    {
        // The base show runs first, so the record is in place before YHL is read.
        TfrmComEdit::FormShow();
        enableBankFields();
    }
    void sDataChange(data::DataSource &source, data::Field *field) override
    {
        // Runs on each data change, so switching the radio enables or disables the bank fields at
        // once.
        TfrmComEdit::sDataChange(source, field);
        enableBankFields();
    }
    void dsBeforePost(data::DataSet &dataSet) override
    {
        // A cash account posts with an empty bank and account number, dropping anything typed
        // there before the switch; the clearing comes ahead of the base's before-post handling.
        if (!dataSet.fieldByName(QStringLiteral("YHL")).asBoolean()) {
            dataSet.fieldByName(QStringLiteral("KHYH")).setValue(QString());
            dataSet.fieldByName(QStringLiteral("YHZH")).setValue(QString());
        }
        TfrmComEdit::dsBeforePost(dataSet);
    }

private:
    void enableBankFields()
    {
        data::DataSet *ds = dataSet();
        // No dataset, or an inactive one, counts as not a bank and disables both fields.
        const bool bank = ds && ds->isActive() && ds->fieldByName(QStringLiteral("YHL")).asBoolean();
        for (const char *name : {"KHYH", "YHZH"})
            if (QWidget *w = control(QString::fromLatin1(name))) {
                w->setEnabled(bank);
                w->setStyleSheet(QStringLiteral("background: white;")); // white whatever the state
            }
    }
};

// Costing methods: the goods kind is chosen from the five kinds by position.
class TfrmHphsffEdit : public TfrmComEdit {
public:
    TfrmHphsffEdit(data::TData *data, const EditLayout &layout, QWidget *parent) : TfrmComEdit(data, layout, parent)
    {
        // Parented to the dialog, so Qt deletes it with the dialog.
        m_kind = new QComboBox(this);
        m_kind->setObjectName(QStringLiteral("cbLB"));
        m_kind->setAccessibleName(QStringLiteral("货品属性"));
        m_kind->addItems({QStringLiteral("库存商品"), QStringLiteral("服务/劳务"), QStringLiteral("其它收入"),
                          QStringLiteral("其它支出"), QStringLiteral("折扣")});
        auto *caption = new QLabel(QStringLiteral("货品属性"), this);
        caption->setObjectName(QStringLiteral("labLB"));
        caption->setStyleSheet(QStringLiteral("color: red;"));
        caption->setBuddy(m_kind);
        // The kind box is not among the layout's rows: it goes in the row after the last of
        // Bevel1's grid, caption in column 0 and box in column 1.
        auto *grid = static_cast<QGridLayout *>(Bevel1->layout());
        const int row = grid->rowCount();
        grid->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(m_kind, row, 1);
        // activated comes from user choices; index 0 to 4 is stored as LB 1 to 5, and a browsing
        // dataset is put into edit first. m_showing keeps this handler from writing while
        // sDataChange moves the box.
        connect(m_kind, &QComboBox::activated, this, [this](int index) {
            data::DataSet *ds = dataSet();
            if (!ds || m_showing)
                return;
            if (ds->state() == data::DataSetState::Browse)
                ds->edit();
            ds->fieldByName(QStringLiteral("LB")).setValue(index + 1);
        });
    }

    void sDataChange(data::DataSource &source, data::Field *field) override
    {
        TfrmComEdit::sDataChange(source, field);
        data::DataSet *ds = dataSet();
        // Goes on only when the whole record changed (null field) or LB itself did.
        if (!ds || !ds->isActive() || (field && field->fieldName() != QLatin1String("LB")))
            return;
        const qint64 lb = ds->fieldByName(QStringLiteral("LB")).asInteger();
        m_showing = true;
        // LB 3 selects index 2; LB 0 or 9 selects the first kind.
        m_kind->setCurrentIndex(lb >= 1 && lb <= 5 ? int(lb - 1) : 0);
        m_showing = false;
    }

    void FormShow() override
    {
        TfrmComEdit::FormShow();
        // A null field makes the box show the loaded record's LB.
        sDataChange(*EditSource, nullptr);
    }

    // A new method is of the kind its box shows first, not of none.
    void dsOnNewRecord(data::DataSet &dataSet) override
    {
        TfrmComEdit::dsOnNewRecord(dataSet);
        // Set after the base handler, so this is the value a new row starts with.
        dataSet.fieldByName(QStringLiteral("LB")).setValue(1);
    }

private:
    QComboBox *m_kind = nullptr;
    // True only while sDataChange moves the box.
    bool m_showing = false;
};

template <typename Dialog>
void registerDialog(const EditLayout &layout)
{
    // layout is captured by reference; the layouts are namespace-scope constants that outlive
    // every dialog.
    app::FormRegistry::instance().add<Dialog>(QString::fromLatin1(layout.formClass), [&layout](const app::FormContext &c) {
        return new Dialog(c.data, layout, c.parent);
    });
}

} // namespace

JXC_REGISTER_FORMS(masterDialogs)
{
    // Twelve layouts use the plain dialog; accounts and costing methods get their own classes
    // below.
    for (const EditLayout *layout : {&kDqEdit, &kSfkfsEdit, &kSrzclbEdit, &kCkEdit, &kHplbEdit, &kSjzlZlEdit, &kBmEdit,
                                     &kYglbEdit, &kQtkcbdlxEdit, &kYgEdit, &kKhEdit, &kGysEdit})
        registerDialog<TfrmComEdit>(*layout);
    registerDialog<TfrmZhEdit>(kZhEdit);
    registerDialog<TfrmHphsffEdit>(kHphsffEdit);
}

} // namespace jxc::masters
