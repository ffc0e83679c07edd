#pragma once
// The gallery window: every widget of the toolkit on the in-process server,
// over a temporary database holding a few fixture rows.

#include <QMainWindow>

#include <memory>

class QTemporaryDir;

namespace jxc {
class LocalService;
}

namespace jxc::data {
class DataSet;
class DataSource;
class TData;
} // namespace jxc::data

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

    void addFixtureRows();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalService> m_service;
    std::unique_ptr<data::TData> m_data;
    data::DataSet *m_goods;
    data::DataSet *m_categories;
    data::DataSet *m_warehouses;
    data::DataSet *m_staff;
    data::DataSource *m_source;
    data::DataSource *m_warehouseSource;
    data::DataSource *m_staffSource;
};

} // namespace jxc::demo
