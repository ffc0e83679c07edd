#pragma once
// The gallery window: every widget of the toolkit on the fixture data.

#include <QMainWindow>

#include <memory>

namespace jxc::data {
class DataSet;
class DataSource;
} // namespace jxc::data

namespace jxc::fixture {
class FixtureService;
}

namespace jxc::demo {

class Gallery : public QMainWindow {
    Q_OBJECT
public:
    Gallery();
    ~Gallery() override;

private:
    QWidget *gridPage();
    QWidget *editorPage();
    QWidget *messagePage();
    QWidget *richTextPage();

    std::unique_ptr<fixture::FixtureService> m_service;
    data::DataSet *m_goods;
    data::DataSet *m_warehouses;
    data::DataSource *m_source;
};

} // namespace jxc::demo
