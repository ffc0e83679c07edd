#pragma once
// The trade documents' world: the document fixture plus customers (one with a
// credit limit of 1000 and 900 owed), suppliers, a price kind, a payment method
// with its account, goods with stock limits and stock, and helpers that open a
// sales or purchase form from the registry and type into it as a user does.

#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "data/NumberHelpers.h"
#include "documents/TradeDocumentForm.h"
#include "masters/TfrmComHelp.h"
#include "tests/documents/DocumentFixture.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace jxc::test {

inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClick(target, key, mods);
}

// A header (or current line) field of the form, as a number or a text.
inline double value(const documents::TfrmComDj &f, const char *field, bool line = false)
{
    return data::VarToFloatDef((line ? f.MxSet : f.ZbSet)->value(QString::fromLatin1(field)));
}
inline QString text(const documents::TfrmComDj &f, const char *field, bool line = false)
{
    return (line ? f.MxSet : f.ZbSet)->fieldByName(QString::fromLatin1(field)).asString();
}

// The form is the active window again (a lookup or picker that closed does not give it back offscreen).
inline void activate(QWidget *form)
{
    if (QApplication::activeWindow() != form->window())
        QApplication::setActiveWindow(form->window());
}

// Answers every lookup that comes to the front while it lives, with Enter for
// the first (when choose) and Esc otherwise, as a user would; seen lists them
// as "caption|search text".
struct LookupAnswers {
    explicit LookupAnswers(bool choose = false)
    {
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [this, choose] {
            auto *lookup = qobject_cast<masters::TfrmComHelp *>(QApplication::activeModalWidget());
            if (!lookup || !lookup->isActiveWindow()) // keys go to the window in front
                return;
            const bool first = seen.isEmpty();
            seen << lookup->windowTitle() + QLatin1Char('|') + lookup->Edit1->text();
            QTest::keyClick(lookup->focusWidget() ? lookup->focusWidget() : lookup,
                            choose && first ? Qt::Key_Return : Qt::Key_Escape);
        });
        watch.start();
    }
    QTimer watch;
    QStringList seen;
};

struct TradeFixture : DocumentFixture {
    TradeFixture()
    {
        for (const char *statement : {
                 "insert into DQ (ID, MC) values (1, '华东')",
                 "insert into KH (ID, BH, MC, DQID, QCJE, XYED) values (1, 'K01', '甲公司', 1, 900, 1000)",
                 "insert into KH (ID, BH, MC, DQID, QCJE, XYED) values (2, 'K02', '乙公司', 1, 0, 0)",
                 "insert into KH (ID, BH, MC, DQID, QCJE, XYED) values (3, 'K''03', '丙公司', 1, 0, 0)",
                 "insert into GYS (ID, BH, MC) values (1, 'G01', '东方厂')",
                 "insert into GYS (ID, BH, MC) values (2, 'G02', '西方厂')",
                 "insert into ZH (ID, MC, YHL) values (1, '现金', 0)",
                 "insert into ZH (ID, MC, YHL) values (2, '工行', 1)",
                 "insert into SFKFS (ID, MC, ZHID) values (1, '现金', 1)",
                 "insert into SFKFS (ID, MC, ZHID) values (2, '转帐', 2)",
                 "insert into SJZL (ID, XH, MC) values (1, 1, '零售价')",
                 "insert into HPSJ (SJZLID, HPID, SJ) values (1, 1, 12.5)",
                 "insert into HPSJ (SJZLID, HPID, SJ) values (1, 2, 3)",
                 "update HP set JJ = 8, SX = 50, XX = 10 where ID = 1",
                 "update HP set JJ = 2 where ID = 2",
                 "insert into HPKC (CKID, HPID, QCS) values (1, 1, 40)",
                 "update YG set YWYBZ = 1",
             })
            sql(QString::fromUtf8(statement));
        app::sharedDefaults().DefaultCkID = 1;
        app::sharedDefaults().DefaultSjzlID = 1;
    }

    // The form of that class on its header dataset (all saved documents), shown and active.
    std::unique_ptr<documents::TradeDocumentForm> openForm(const QString &formClass, const QString &mode,
                                                           qint64 id = 0)
    {
        return openDocumentForm<documents::TradeDocumentForm>(formClass, documents::tradeForm(formClass)->dj.zbDataSet,
                                                              mode, id);
    }

    // A registered document form on its header dataset (all saved documents, or the one of `id`).
    template <typename Form>
    std::unique_ptr<Form> openDocumentForm(const QString &formClass, const QString &zbDataSet, const QString &mode,
                                           qint64 id = 0)
    {
        data::DataSet &headers = data->dataSet(zbDataSet);
        headers.close();
        const schema::Dataset *d = schema::datasetByName(zbDataSet);
        headers.setCommandText(id > 0 ? d->byIdQuery + QString::number(id) : d->query + QStringLiteral("order by Z.DJBH"));
        headers.open();
        app::FormContext context;
        context.data = data.get();
        std::unique_ptr<Form> form(qobject_cast<Form *>(app::FormRegistry::instance().create(formClass, context)));
        showInMode(*form, mode);
        return form;
    }

    // Types into a header control and leaves it with Enter.
    static void typeInto(documents::TfrmComDj &f, const QString &field, const QString &text)
    {
        activate(&f);
        QWidget *w = f.headerControl(field);
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->selectAll();
        typeText(QApplication::focusWidget(), text);
        press(Qt::Key_Return);
    }

    // Chooses an item of a drop-down list by its text, with the arrow keys.
    static void chooseItem(documents::TfrmComDj &f, const QString &field, const QString &item)
    {
        activate(&f);
        auto *c = qobject_cast<QComboBox *>(f.headerControl(field));
        c->setFocus();
        const int target = c->findText(item);
        for (int guard = 0; c->currentIndex() != target && guard < 10; ++guard)
            press(c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }

    // Types a cell of the lines grid and commits it, staying on the line.
    static void cell(documents::TfrmComDj &f, const QString &field, const QString &text)
    {
        activate(&f);
        DBGrid *g = f.DBGrid1;
        g->setFocus();
        g->setSelectedColumn(g->indexOfField(field));
        activate(&f); // back from a lookup that leaving the column opened
        typeText(g, text);
        press(Qt::Key_Return, Qt::ShiftModifier);
    }

    // A new line typed as a user does: code, Enter, quantity, Enter (the price comes from the goods).
    static void typeLine(documents::TfrmComDj &f, const QString &code, const QString &quantity)
    {
        activate(&f);
        f.DBGrid1->setFocus();
        if (f.MxSet->state() == data::DataSetState::Browse && !f.MxSet->isEmpty())
            press(Qt::Key_Insert);
        f.DBGrid1->setSelectedColumn(0);
        typeText(f.DBGrid1, code);
        press(Qt::Key_Return);
        typeText(QApplication::focusWidget(), quantity);
        press(Qt::Key_Return);
    }

    static void save(documents::TfrmComDj &f) { f.action(QStringLiteral("aSave"))->trigger(); }

    // A saved sales order of customer 1 with lines (goods ID, SL), price 10, and its header ID.
    void addOrder(const char *header, const char *lines, const char *partyField, int id, const QString &number,
                  const QDate &date, const QList<std::pair<int, double>> &goods, bool stopped = false)
    {
        double total = 0;
        for (const auto &[g, sl] : goods)
            total += sl * 10;
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        sql(QStringLiteral("insert into %1 (ID, DJBH, RQ, %2, JE, ZT) values (%3, '%4', #%5#, 1, %6, %7)")
                .arg(QString::fromLatin1(header), QString::fromLatin1(partyField))
                .arg(id)
                .arg(number, day)
                .arg(total)
                .arg(stopped ? 1 : 0));
        int hh = 0;
        for (const auto &[g, sl] : goods)
            sql(QStringLiteral("insert into %1 (ZBID, HH, RQ, HPID, SL, DJ, NSL) values (%2, %3, #%4#, %5, %6, 10, 100)")
                    .arg(QString::fromLatin1(lines))
                    .arg(id)
                    .arg(++hh)
                    .arg(day)
                    .arg(g)
                    .arg(sl));
    }

    // A saved invoice (receipt) with lines (goods ID, SL) at price 10 taken from order `orderId`.
    void addDelivery(const char *header, const char *lines, const char *partyField, const char *typeField, int id,
                     const QString &number, const QDate &date, int orderId, const QList<std::pair<int, double>> &goods,
                     int type = 1)
    {
        double total = 0;
        for (const auto &[g, sl] : goods)
            total += sl * 10;
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        sql(QStringLiteral("insert into %1 (ID, DJBH, RQ, %2, %3, CKID, FPLX, SFKFSID, ZHID, JE) "
                           "values (%4, '%5', #%6#, 1, %7, 1, 1, %8, %8, %9)")
                .arg(QString::fromLatin1(header), QString::fromLatin1(partyField), QString::fromLatin1(typeField))
                .arg(id)
                .arg(number, day)
                .arg(type)
                .arg(type == 1 ? 1 : 0)
                .arg(total));
        int hh = 0;
        for (const auto &[g, sl] : goods)
            sql(QStringLiteral("insert into %1 (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DDID) "
                               "values (%2, %3, #%4#, 1, %5, %6, 10, 100, %7)")
                    .arg(QString::fromLatin1(lines))
                    .arg(id)
                    .arg(++hh)
                    .arg(day)
                    .arg(g)
                    .arg(sl)
                    .arg(orderId));
    }
};

} // namespace jxc::test
