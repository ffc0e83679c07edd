// TfrmHpHelp "选择货品": the goods lookup of every document line. Besides the
// search boxes, "数据类型" and "只显示有存量的货品(&4)" narrow the candidates;
// Alt+Enter adds the current goods item to the document and stays open.

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/FormSupport.h"
#include "masters/Lookups.h"
#include "widgets/DBGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc::masters {

namespace {

// clang-format off
const LookupConfig kHpHelp{"TfrmHpHelp", "选择货品", "HpHelp",
    "select H.*, (select ID from HP where HP.ID=H.ID) as Tmp, (select sum(JCS) from HPKC where HPID=H.ID) as aZKCL, "
    "iif(ZT,'是','否') as aZT, switch(HPSXID=1,'库存商品', HPSXID=2,'服务/劳务', HPSXID=3,'其它收入', "
    "HPSXID=4,'其它支出', HPSXID=5,'折扣') as aHPSX, L.MC as aHPLBMC from HP H inner join HPLB L on H.HPLBID=L.ID "
    "where not H.ZT order by BH",
    {{"BH"}, {"PM"}, {"DW", nullptr, 6}, {"aZKCL"}},
    {{"编号", "BH", 1}, {"品名规格", "%PM"}}, "BH", "TfrmHpEdit", false, false, "CGDD; CGSH", "HPID = [ID]"};
// clang-format on

class TfrmHpHelp : public TfrmLookup {
public:
    TfrmHpHelp(const app::FormContext &context) : TfrmLookup(context, kHpHelp)
    {
        // The total stock is there for the filter, not to be seen.
        GridColumns columns = DBGrid1->columns();
        // A width of 0 hides the last column, aZKCL, while leaving it in the data for GetFilter's
        // aZKCL condition.
        columns.last().width = 0;
        DBGrid1->setColumns(columns);

        auto *label = new QLabel(QStringLiteral("类别"), this);
        label->setObjectName(QStringLiteral("labCategory"));
        cbCategory = new QComboBox(this);
        cbCategory->setObjectName(QStringLiteral("cbCategory"));
        cbCategory->setAccessibleName(QStringLiteral("类别"));
        cbCategory->setEditable(true);
        // NoInsert keeps typed text in the edit field without adding it to the list of categories.
        cbCategory->setInsertPolicy(QComboBox::NoInsert);
        cbCategory->setProperty("Hint", QStringLiteral("%aHPLBMC"));
        label->setBuddy(cbCategory);
        addSearchWidget(label);
        addSearchWidget(cbCategory);

        auto *kinds = new QGroupBox(QStringLiteral("数据类型"), this);
        kinds->setObjectName(QStringLiteral("rgKind"));
        auto *kindRow = new QHBoxLayout(kinds);
        m_kind = new QButtonGroup(this);
        const char *const captions[] = {"全部(&1)", "存货(&2)", "非存货(&3)"};
        // Button ids 0 to 2 are what GetFilter tests: 1 adds HPSXID = 1, 2 adds HPSXID <> 1, and 0
        // adds nothing.
        for (int i = 0; i < 3; ++i) {
            auto *b = new QRadioButton(QString::fromUtf8(captions[i]), kinds);
            b->setObjectName(QStringLiteral("rbKind%1").arg(i + 1));
            m_kind->addButton(b, i);
            kindRow->addWidget(b);
        }
        // "全部" starts checked, so checkedId is never -1 and the first filter has no kind
        // condition.
        m_kind->button(0)->setChecked(true);
        chkStock = new QCheckBox(QStringLiteral("只显示有存量的货品(&4)"), this);
        chkStock->setObjectName(QStringLiteral("chkStock"));
        auto *choices = new QHBoxLayout;
        choices->addWidget(kinds);
        choices->addWidget(chkStock);
        choices->addStretch(1);
        // Index 1 puts the kind group and check box right after the first item of the layout that
        // holds the search row.
        qobject_cast<QBoxLayout *>(searchRow()->parent())->insertLayout(1, choices);
        // Both controls call SetFilter with the widget that changed, wrapped in guarded like the
        // other handlers.
        connect(m_kind, &QButtonGroup::idClicked, this,
                [this](int id) { guarded([this, id] { SetFilter(m_kind->button(id)); }); });
        connect(chkStock, &QCheckBox::clicked, this, [this] { guarded([this] { SetFilter(chkStock); }); });

        btnAdd = new QPushButton(QStringLiteral("添加到单据"), this);
        btnAdd->setObjectName(QStringLiteral("btnAdd"));
        btnAdd->setAccessibleName(QStringLiteral("添加到单据"));
        btnAdd->setToolTip(QStringLiteral("把当前选择的货品添加到单据中, 并继续停在本选择窗口中(Alt+Enter)"));
        // The button stays hidden, but Alt+Enter still works because FormKeyDown calls
        // addToDocument directly.
        btnAdd->hide();
        connect(btnAdd, &QPushButton::clicked, this, [this] { guarded([this] { addToDocument(); }); });
    }

    QComboBox *cbCategory = nullptr;
    QCheckBox *chkStock = nullptr;
    QPushButton *btnAdd = nullptr;

    void FormShow() override
    {
        // The category list is rebuilt from HPLB on every showing, so categories added in the
        // meantime appear; clearing first stops items from repeating.
        cbCategory->clear();
        data::DataSet &tmp = dataModule()->AcquireScratchDataSet();
        {
            // The shared scratch data set is held only for this inner block, which ends before the
            // base FormShow runs.
            data::ScratchUse use(tmp);
            tmp.setCommandText(QStringLiteral("select MC from HPLB"));
            tmp.open();
            // Fetching everything first makes recordCount cover all the rows.
            tmp.fetchAll();
            for (int row = 0; row < tmp.recordCount(); ++row)
                cbCategory->addItem(tmp.displayTextAt(row, *tmp.field(0)));
        }
        // No category is preselected and the edit text starts empty.
        cbCategory->setCurrentIndex(-1);
        cbCategory->setEditText(QString());
        TfrmLookup::FormShow();
    }

    QString GetFilter() override
    {
        QString condition;
        if (m_kind->checkedId() == 1)
            condition += QStringLiteral(" and HPSXID = 1");
        else if (m_kind->checkedId() == 2)
            condition += QStringLiteral(" and HPSXID <> 1");
        if (chkStock->isChecked())
            condition += QStringLiteral(" and aZKCL <> 0");
        // Each condition begins with " and ", so the leading one is dropped. E.g. kind 1 with
        // stock checked gives " and HPSXID = 1 and aZKCL <> 0", which becomes "HPSXID = 1 and
        // aZKCL <> 0". With nothing chosen the result is an empty string.
        return condition.trimmed().startsWith(QLatin1String("and ")) ? condition.trimmed().mid(4) : condition.trimmed();
    }

    bool FormKeyDown(QKeyEvent *event) override
    {
        // The keypad flag is masked off so that Alt with the keypad Enter also matches.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::AltModifier) {
            addToDocument();
            // Returning true marks the key as handled, so the base class never sees it.
            return true;
        }
        return TfrmLookup::FormKeyDown(event);
    }

private:
    // A new line of the document with this goods item's code and quantity 1.
    void addToDocument()
    {
        // Nothing is added without a target document, without lookup data, or when no goods row is
        // current.
        if (!TargetDataSet || !LookupDataSet || LookupDataSet->isEmpty())
            return;
        const QVariant code = LookupDataSet->fieldByName(QStringLiteral("BH")).value();
        TargetDataSet->append();
        TargetDataSet->fieldByName(QStringLiteral("aBH")).setValue(code);
        TargetDataSet->fieldByName(QStringLiteral("SL")).setValue(1);
        // Focus goes back to Edit1 so the next search can be typed straight away while the dialog
        // stays open.
        Edit1->setFocus();
    }

    QButtonGroup *m_kind = nullptr;
};

} // namespace

JXC_REGISTER_FORMS(goodsLookup)
{
    // The registry name matches the first entry of kHpHelp.
    app::FormRegistry::instance().add<TfrmHpHelp>(QStringLiteral("TfrmHpHelp"),
                                                 [](const app::FormContext &c) { return new TfrmHpHelp(c); });
}

} // namespace jxc::masters
