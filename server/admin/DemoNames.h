#pragma once
// Word lists for the demo business: places, people, companies, banks and goods.

#include "server/admin/DemoRandom.h"

#include <QList>
#include <QString>

namespace jxc::admin::demo {

struct City {
    QString name;     // 北京
    QString areaCode; // 010
    QString postcode; // 100000
    QList<QString> districts;
};
const QList<City> &cities();

// A person's name of two or three characters.
QString personName(DemoRandom &random);
QString sex(DemoRandom &random);
// A company: short name (at most 8 characters) and full name with the city.
struct CompanyName {
    QString shortName, fullName;
};
CompanyName companyName(DemoRandom &random, const City &city, bool supplier);
QString street(DemoRandom &random, const City &city);
QString bank(DemoRandom &random, const City &city);
QString digits(DemoRandom &random, int count);

// Goods: a category with the products it holds.
struct ProductLine {
    QString category;
    QString unit;
    double costLow, costHigh;   // purchase price range
    QList<QString> brands;
    QList<QString> products;
    QList<QString> configs;
    bool material = false;      // drawn by production (requisitions)
    bool finished = false;      // made by production (finished goods receipts)
};
const QList<ProductLine> &productLines();

struct Category {
    QString name;
    bool income;
    QList<QString> summaries; // 摘要 texts
};
const QList<Category> &incomeExpenseCategories();

} // namespace jxc::admin::demo
