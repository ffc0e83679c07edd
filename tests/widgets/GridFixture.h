/*
 * Builds a fresh fixture service with its sample tables, opens a goods and a warehouses dataset
 * over it, gives six goods fields their display labels and the price field JJ the display format
 * "#,0.00", and binds a data source to the goods. Tests bind their controls to that source and use
 * stored() to read what the service itself holds after applyUpdates.
 */
#pragma once
// Datasets over the shared in-memory fixture: goods (Hp) with warehouses (Ck).
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "widgets/demo/FixtureService.h"
#include "tests/KeyInput.h"

#include <QApplication>
#include <QTest>

#include <memory>

struct GridFixture {
    jxc::fixture::FixtureService service;
    std::unique_ptr<jxc::data::DataSet> goods;
    std::unique_ptr<jxc::data::DataSet> warehouses;
    std::unique_ptr<jxc::data::DataSource> source;

    GridFixture()
    {
        jxc::fixture::addSampleTables(service);
        goods = std::make_unique<jxc::data::DataSet>(&service, jxc::ServerObject::Datas, "DemoHp");
        warehouses = std::make_unique<jxc::data::DataSet>(&service, jxc::ServerObject::Datas, "DemoCk");
        goods->open();
        warehouses->open();
        const std::pair<const char *, const char *> labels[] = {
            {"BH", "编号"}, {"PM", "品名"}, {"DW", "单位"}, {"JJ", "进价"}, {"CKID", "仓库"}, {"JDRQ", "建档日期"}};
        for (const auto &[name, label] : labels)
            goods->fieldByName(name).setDisplayLabel(QString::fromUtf8(label));
        goods->fieldByName("JJ").setDisplayFormat("#,0.00");
        source = std::make_unique<jxc::data::DataSource>(goods.get());
    }

    // The value stored on the server side for row `row` of the goods table.
    QVariant stored(int row, const char *column)
    {
        // The server-side table is looked up by its own name, "pDemoHp", and the column by name.
        // `row` counts from zero and must lie within the stored rows. An unknown column gives an
        // invalid QVariant.
        auto &t = service.table("pDemoHp");
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].name == QLatin1String(column))
                return t.rows[row][i];
        return {};
    }
};
