/*
 * Builds the designer's table tab: one RichAreaEditor per text area config, with the 内容 and 合计
 * pages inserted before the fourth area, and the band groups for column titles, body, total and
 * page subtotal. gridBandGroup makes each band group from a GridBandConfig whose stem names its
 * widgets. contentTab finds the body's preview and colour button by those names, so the names must
 * stay in step with gridBandGroup. The editors, font previews and row colour panels forward their
 * changed signals to TableTab::changed.
 */
#include "printing/TableTab.h"

#include "printing/DesignerControls.h"
#include "printing/SettingPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace jxc::printing {

namespace {

// Each stem yields names such as grpLm, mmoLm, btnLmFont, btnLmColor, edtLmXj, cbLmHx and rbLmSx;
// the third member names the dashed radio button and the fourth, when set, the print check box.
const GridBandConfig kTitles{"栏目标题", "Lm", "RadioButton2", nullptr};
const GridBandConfig kBody{"正文", "Ny", "RadioButton3", nullptr};
const GridBandConfig kTotal{"合计", "Hj", "RadioButton4", "cbHj"};
const GridBandConfig kSubtotal{"页小计", "Xj", "RadioButton5", "cbXj"};

// Joins prefix, stem and suffix: ("btn", kBody, "Color") gives "btnNyColor".
QString stemName(const char *prefix, const GridBandConfig &config, const char *suffix = "")
{
    return QLatin1String(prefix) + QLatin1String(config.stem) + QLatin1String(suffix);
}

QSpinBox *spinEdit(const QString &name, int low, int high, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(low, high);
    return s;
}

} // namespace

TableTab::TableTab(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("pcTable"));
    const QList<TextAreaConfig> &configs = textAreaConfigs();
    // With five configs the tabs run area 0, 1, 2, 内容, 合计, area 3, 4; openArea depends on this
    // order.
    for (int i = 0; i < configs.size(); ++i) {
        if (i == 3) { // 内容 and 合计 come between 表头 and 表尾
            addTab(contentTab(), QStringLiteral("内容"));
            addTab(totalsTab(), QStringLiteral("合计"));
        }
        auto *area = new RichAreaEditor(configs[i], this);
        connect(area, &RichAreaEditor::changed, this, &TableTab::changed);
        m_areas << area;
        addTab(area, QString::fromUtf8(configs[i].tab));
    }
}

void TableTab::openArea(int index)
{
    if (index < 0)
        return;
    // Areas are looked up in m_areas rather than by tab index, because the two inserted pages move
    // areas 3 and 4 to tabs 5 and 6; this needs m_areas to hold five editors.
    if (index < 5) {
        setCurrentWidget(m_areas[index]);
        m_areas[index]->editor()->setFocus();
    } else {
        // 5 opens 内容 at tab 3; every index from 6 up opens 合计 at tab 4.
        setCurrentIndex(index == 5 ? 3 : 4);
    }
}

QGroupBox *TableTab::gridBandGroup(const GridBandConfig &config, QWidget *parent)
{
    auto *group = new QGroupBox(QString::fromUtf8(config.title), parent);
    group->setObjectName(stemName("grp", config));
    auto *grid = new QGridLayout(group);
    int row = 0;
    // Bands printed on demand get a check box across all four columns, which pushes the other rows
    // down by one.
    if (config.check) {
        auto *print = new QCheckBox(QString::fromUtf8(config.title), group);
        print->setObjectName(QLatin1String(config.check));
        grid->addWidget(print, row++, 0, 1, 4);
    }
    // The preview holds the band's font and background; the font and colour buttons only call its
    // choosers, so this panel is the single place the setting lives.
    auto *preview = new SettingPanel(stemName("mmo", config), QStringLiteral("字体预览"), SettingPanel::Click::Font, group);
    preview->setMinimumSize(120, 40);
    auto *font = new QPushButton(QStringLiteral("字体"), group);
    font->setObjectName(stemName("btn", config, "Font"));
    auto *colour = new QPushButton(QStringLiteral("底色"), group);
    colour->setObjectName(stemName("btn", config, "Color"));
    auto *spacing = new QLineEdit(group);
    spacing->setObjectName(stemName("edt", config, "Xj"));
    // The mask takes one digit, a point and one digit, such as 1.5 for the line spacing factor.
    spacing->setInputMask(QStringLiteral("9.9"));
    spacing->setMaximumWidth(48);
    auto *lines = new QComboBox(group);
    lines->setObjectName(stemName("cb", config, "Hx"));
    lines->addItems(choices::lines());
    auto *solid = new QRadioButton(QStringLiteral("实线"), group);
    solid->setObjectName(stemName("rb", config, "Sx"));
    auto *dashed = new QRadioButton(QStringLiteral("虚线"), group);
    dashed->setObjectName(QLatin1String(config.dashed));

    grid->addWidget(font, row, 0);
    grid->addWidget(colour, row, 1);
    grid->addWidget(preview, row, 2, 2, 2);
    ++row;
    auto *spacingRow = new QHBoxLayout;
    spacingRow->addWidget(controls::label(QStringLiteral("行距:"), spacing, group));
    spacingRow->addWidget(spacing);
    spacingRow->addWidget(new QLabel(QStringLiteral("倍"), group));
    grid->addLayout(spacingRow, row++, 0, 1, 2);
    grid->addWidget(controls::label(QStringLiteral("网格线:"), lines, group), row, 0);
    grid->addWidget(lines, row, 1);
    grid->addWidget(solid, row, 2);
    grid->addWidget(dashed, row++, 3);

    connect(font, &QPushButton::clicked, preview, &SettingPanel::chooseFont);
    connect(colour, &QPushButton::clicked, preview, &SettingPanel::chooseColour);
    connect(preview, &SettingPanel::changed, this, &TableTab::changed);
    return group;
}

QWidget *TableTab::contentTab()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsContent"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(gridBandGroup(kTitles, page));
    QGroupBox *body = gridBandGroup(kBody, page);
    // gridBandGroup always installs a QGridLayout on the group, so the cast succeeds and the row
    // settings can be appended below the band's rows.
    auto *grid = qobject_cast<QGridLayout *>(body->layout());
    auto *odd = new SettingPanel(QStringLiteral("pnlOdd"), QStringLiteral("单行颜色"), SettingPanel::Click::Colour, body);
    auto *even = new SettingPanel(QStringLiteral("pnlEven"), QStringLiteral("双行颜色"), SettingPanel::Click::Colour, body);
    // The spin boxes bound 分栏 to 1..20 and 栏宽 to 0..200.
    auto *across = spinEdit(QStringLiteral("edtLmsl"), 1, 20, body);
    auto *gap = spinEdit(QStringLiteral("edtLf"), 0, 200, body);
    auto *serial = new QCheckBox(QStringLiteral("打印序号"), body);
    serial->setObjectName(QStringLiteral("cbXh"));
    auto *fill = new QCheckBox(QStringLiteral("未页空行"), body);
    fill->setObjectName(QStringLiteral("cbHh"));
    int row = grid->rowCount();
    grid->addWidget(controls::label(QStringLiteral("单行颜色:"), odd, body), row, 0);
    grid->addWidget(odd, row, 1);
    grid->addWidget(controls::label(QStringLiteral("双行颜色:"), even, body), row, 2);
    grid->addWidget(even, row++, 3);
    grid->addWidget(controls::label(QStringLiteral("分栏:"), across, body), row, 0);
    grid->addWidget(across, row, 1);
    grid->addWidget(controls::label(QStringLiteral("栏宽:"), gap, body), row, 2);
    grid->addWidget(gap, row++, 3);
    grid->addWidget(serial, row, 0, 1, 2);
    grid->addWidget(fill, row, 2, 1, 2);
    layout->addWidget(body);
    layout->addStretch();

    // The body's background colours both rows.
    auto *bodyPanel = body->findChild<SettingPanel *>(QStringLiteral("mmoNy"));
    // This slot is connected after gridBandGroup's chooseColour slot, and Qt calls slots in
    // connection order, so it copies the colour just chosen. On cancel it copies the old colour,
    // which setColour ignores as unchanged.
    connect(body->findChild<QPushButton *>(QStringLiteral("btnNyColor")), &QPushButton::clicked, this,
            [bodyPanel, odd, even] {
                odd->setColour(bodyPanel->setting().colour);
                even->setColour(bodyPanel->setting().colour);
            });
    connect(odd, &SettingPanel::changed, this, &TableTab::changed);
    connect(even, &SettingPanel::changed, this, &TableTab::changed);
    return page;
}

QWidget *TableTab::totalsTab()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTotal"));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    // The list starts empty; the hint label below it says an unchecked entry prints no total and a
    // checked one does.
    auto *list = new QListWidget(page);
    list->setObjectName(QStringLiteral("TotalList"));
    left->addWidget(controls::label(QStringLiteral("合计栏目:"), list, page));
    left->addWidget(list, 1);
    left->addWidget(new QLabel(QStringLiteral("□ 不打印合计    ☑ 打印合计"), page));
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(gridBandGroup(kTotal, page));
    right->addWidget(gridBandGroup(kSubtotal, page));
    right->addStretch();
    // The list takes one third of the width and the two band groups two thirds.
    layout->addLayout(right, 2);
    return page;
}

} // namespace jxc::printing
