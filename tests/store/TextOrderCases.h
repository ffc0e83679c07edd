#pragma once
// The order the text collation gives, the same on every back end: the rows of a
// data function with columns words and expected.

#include <QStringList>
#include <QtTest>

namespace storetest {

inline void addTextOrderRows()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pinyin") << QStringList{"天津", "北京", "上海"} << QStringList{"北京", "上海", "天津"};
    QTest::newRow("pinyin, second character") << QStringList{"北京", "北方", "北海"} << QStringList{"北方", "北海", "北京"};
    QTest::newRow("letter case ignored") << QStringList{"c", "B", "a"} << QStringList{"a", "B", "c"};
    QTest::newRow("Latin before Chinese") << QStringList{"北京", "zz", "A01"} << QStringList{"A01", "zz", "北京"};
    QTest::newRow("digits before letters") << QStringList{"b", "2", "A"} << QStringList{"2", "A", "b"};
    QTest::newRow("empty first") << QStringList{"a", "", "啊"} << QStringList{"", "a", "啊"};
}

} // namespace storetest
