/*
 * Supplies the fixed Chinese word lists and small generators behind the demo business: cities with
 * area codes, postcodes and districts; person, company, street and bank names; digit strings;
 * product lines; and income and expense categories. Each generator takes the caller's DemoRandom,
 * so the same seed and the same order of calls give the same names. Each list is built once, on
 * first use, from space-separated UTF-8 words, and is then returned by const reference. The draws
 * per call are fixed, except in companyName, so changing a list's length or the order of draws
 * changes every value generated after it.
 */
#include "server/admin/DemoNames.h"

namespace jxc::admin::demo {

namespace {

// SkipEmptyParts keeps doubled or trailing spaces in a word list from turning into empty words
// that pick() could return.
QList<QString> split(const char *words) { return QString::fromUtf8(words).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

const QList<City> &cities()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // callers may keep the returned reference.
    static const QList<City> list = {
        {QStringLiteral("北京"), QStringLiteral("010"), QStringLiteral("100000"), split("海淀区 朝阳区 东城区 丰台区")},
        {QStringLiteral("上海"), QStringLiteral("021"), QStringLiteral("200000"), split("浦东新区 徐汇区 静安区 闵行区")},
        {QStringLiteral("天津"), QStringLiteral("022"), QStringLiteral("300000"), split("和平区 河西区 南开区")},
        {QStringLiteral("广州"), QStringLiteral("020"), QStringLiteral("510000"), split("天河区 越秀区 白云区 番禺区")},
        {QStringLiteral("深圳"), QStringLiteral("0755"), QStringLiteral("518000"), split("南山区 福田区 宝安区 龙岗区")},
        {QStringLiteral("杭州"), QStringLiteral("0571"), QStringLiteral("310000"), split("西湖区 上城区 滨江区")},
        {QStringLiteral("南京"), QStringLiteral("025"), QStringLiteral("210000"), split("鼓楼区 玄武区 江宁区")},
        {QStringLiteral("武汉"), QStringLiteral("027"), QStringLiteral("430000"), split("江汉区 武昌区 洪山区")},
        {QStringLiteral("成都"), QStringLiteral("028"), QStringLiteral("610000"), split("锦江区 武侯区 青羊区")},
        {QStringLiteral("重庆"), QStringLiteral("023"), QStringLiteral("400000"), split("渝中区 江北区 南岸区")},
        {QStringLiteral("西安"), QStringLiteral("029"), QStringLiteral("710000"), split("雁塔区 碑林区 未央区")},
        {QStringLiteral("沈阳"), QStringLiteral("024"), QStringLiteral("110000"), split("和平区 沈河区 皇姑区")},
        {QStringLiteral("郑州"), QStringLiteral("0371"), QStringLiteral("450000"), split("金水区 中原区 二七区")},
        {QStringLiteral("长沙"), QStringLiteral("0731"), QStringLiteral("410000"), split("岳麓区 芙蓉区 天心区")},
    };
    return list;
}

QString personName(DemoRandom &random)
{
    static const auto surnames = split("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹");
    static const auto given = split("伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀 霞 平 刚 桂 英 华 建 国 文 辉 玲 红 斌 鹏 飞 宇 婷 雪 晨 浩 凯 琳");
    // A surname plus one given character, and a second one with probability 0.6, gives two or
    // three characters. The same given character may be drawn twice, e.g. 王丽丽.
    QString name = random.pick(surnames) + random.pick(given);
    if (random.chance(0.6))
        name += random.pick(given);
    return name;
}

// 男 with probability 0.55, otherwise 女.
QString sex(DemoRandom &random) { return random.chance(0.55) ? QStringLiteral("男") : QStringLiteral("女"); }

CompanyName companyName(DemoRandom &random, const City &city, bool supplier)
{
    static const auto first = split("华 宏 鑫 兴 盛 泰 恒 嘉 瑞 博 达 信 鸿 永 金 汇 正 新 德 广 天 海 东 明 万 长 富 安 大 中");
    static const auto second = split("信 源 达 通 远 丰 利 昌 隆 业 发 茂 科 联 诚 润 顺 成 邦 创 益 和 美 佳 辉 宇 航 晟 盈 腾");
    static const auto customerTrades = split("商贸 贸易 超市 百货 便利店 商行 批发部 电子 科技 文化");
    static const auto supplierTrades = split("实业 食品 饮料 日化 电器 五金 纸业 工贸 制造 包装");
    // The draw order is trade, first, second, then the suffix chance. The suffix chance is drawn
    // only when the trade does not end in 店, 部 or 行, so such companies use one random number
    // fewer.
    const QString trade = random.pick(supplier ? supplierTrades : customerTrades);
    const QString core = random.pick(first) + random.pick(second);
    const QString suffix = trade.endsWith(QStringLiteral("店")) || trade.endsWith(QStringLiteral("部"))
            || trade.endsWith(QStringLiteral("行"))
        ? QString()
        : (random.chance(0.7) ? QStringLiteral("有限公司") : QStringLiteral("股份有限公司"));
    // Example: 华 + 信 + 商贸 in 北京 gives the short name 华信商贸 and, when the 0.7 chance holds, the full
    // name 北京华信商贸有限公司. A trade such as 便利店 takes no suffix at all.
    return {core + trade, city.name + core + trade + suffix};
}

QString street(DemoRandom &random, const City &city)
{
    static const auto roads = split("人民路 解放路 中山路 建设路 和平路 长江路 文化路 新华路 胜利路 光明路 工业大道 科技园路");
    // Builds, for example, 北京市海淀区人民路123号. The house number is drawn from 1 to 399 inclusive.
    return city.name + QStringLiteral("市") + random.pick(city.districts) + random.pick(roads)
        + QString::number(random.between(1, 399)) + QStringLiteral("号");
}

QString bank(DemoRandom &random, const City &city)
{
    static const auto banks = split("中国工商银行 中国建设银行 中国农业银行 中国银行 交通银行 招商银行");
    // Builds, for example, 招商银行北京分行. The branch is always named after the given city.
    return random.pick(banks) + city.name + QStringLiteral("分行");
}

QString digits(DemoRandom &random, int count)
{
    QString s;
    // The first digit is drawn from 1–9, so the result never starts with 0. A count of 0 or less
    // returns an empty string.
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + (i == 0 ? random.between(1, 9) : random.between(0, 9)));
    return s;
}

const QList<ProductLine> &productLines()
{
    // Each entry is category, unit, purchase cost low and high, brands, products and configs. Only
    // 原材料 sets material, and only 自产成品 sets finished. The other six product lines are plain
    // trading goods.
    static const QList<ProductLine> list = {
        {QStringLiteral("饮料"), QStringLiteral("箱"), 18, 90, split("康师傅 统一 娃哈哈 农夫山泉 王老吉"),
         split("矿泉水 绿茶 冰红茶 橙汁 凉茶 纯净水 苏打水 酸梅汤"), split("550ml×24 500ml×15 1.5L×12 330ml×24")},
        {QStringLiteral("食品"), QStringLiteral("箱"), 25, 160, split("达利园 旺旺 徐福记 三只松鼠 良品铺子"),
         split("饼干 方便面 糖果 坚果礼盒 蛋黄派 薯片 牛肉干 八宝粥"), split("1kg×10 500g×20 2kg×6 礼盒装")},
        {QStringLiteral("日化"), QStringLiteral("瓶"), 6, 60, split("蓝月亮 立白 舒肤佳 海飞丝 高露洁"),
         split("洗衣液 洗洁精 沐浴露 洗发水 牙膏 消毒液 洗手液"), split("500ml 1L 2kg 3kg 750ml")},
        {QStringLiteral("文具"), QStringLiteral("盒"), 3, 45, split("晨光 得力 齐心 真彩"),
         split("中性笔 笔记本 文件夹 订书机 便利贴 计算器 复印纸"), split("0.5mm 12支装 A4 A5 80页 500张")},
        {QStringLiteral("家用电器"), QStringLiteral("台"), 80, 2400, split("美的 格力 海尔 苏泊尔 九阳"),
         split("电饭煲 电水壶 微波炉 豆浆机 电风扇 吸尘器 空气净化器"), split("3L 5L 1.7L 20L 1200W 标准型 豪华型")},
        {QStringLiteral("五金工具"), QStringLiteral("件"), 4, 320, split("世达 史丹利 长城精工 得力工具"),
         split("螺丝刀套装 扳手 卷尺 电钻 老虎钳 工具箱 锤子"), split("8件套 5m 12寸 18V 标准型")},
        {QStringLiteral("原材料"), QStringLiteral("千克"), 4, 40, split("宝钢 中铝 金发"),
         split("冷轧钢板 铝型材 ABS塑料粒 包装纸箱 铜线 不锈钢管"), split("1.0mm 2.0mm 6063 通用级 五层 φ25"), true, false},
        {QStringLiteral("自产成品"), QStringLiteral("台"), 120, 900, split("鑫达"),
         split("不锈钢货架 铝合金推车 工具柜 折叠桌"), split("四层 三层 标准 加厚 1.2m"), false, true},
    };
    return list;
}

const QList<Category> &incomeExpenseCategories()
{
    // The boolean marks income. Eight categories are expenses and four are income, each with its
    // own 摘要 texts.
    static const QList<Category> list = {
        {QStringLiteral("房租"), false, split("门店房租 仓库租金")},
        {QStringLiteral("水电费"), false, split("本月电费 本月水费 水电费")},
        {QStringLiteral("运输费"), false, split("送货运费 快递费 物流费")},
        {QStringLiteral("办公费"), false, split("办公用品 打印耗材 办公家具")},
        {QStringLiteral("差旅费"), false, split("出差车费 出差住宿 出差补助")},
        {QStringLiteral("工资"), false, split("员工工资 奖金 加班费")},
        {QStringLiteral("业务招待费"), false, split("客户接待 商务宴请")},
        {QStringLiteral("通讯费"), false, split("电话费 宽带费 手机话费")},
        {QStringLiteral("利息收入"), true, split("银行存款利息")},
        {QStringLiteral("租金收入"), true, split("场地出租收入")},
        {QStringLiteral("废品收入"), true, split("废纸箱出售 废料出售")},
        {QStringLiteral("其它收入"), true, split("供应商返利 赔偿收入")},
    };
    return list;
}

} // namespace jxc::admin::demo
