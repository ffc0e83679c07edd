// DataSet, DataSource and DataSetModel against an in-test service: packets,
// cursor, states and events in order, change log and apply, calculated fields,
// borrowed handlers, the grid model.

#include "FakeService.h"
#include "data/Abort.h"
#include "data/DataError.h"
#include "data/DataSetModel.h"
#include "data/DataSource.h"

#include <QSignalSpy>
#include <QTest>

using namespace jxc;
using namespace jxc::data;

namespace {

// Builds column metadata with an empty last member; width 0 is left for columns whose width plays
// no part.
ColumnMeta col(const char *name, schema::Type type, int width = 0)
{
    return ColumnMeta{QString::fromLatin1(name), type, width, QString()};
}

// ID, MC (6 GBK bytes), SL, DJ, aDQMC; n rows, MC = "r<i>".
test::FakeService::Result goods(int n)
{
    // Row i holds ID i, MC r<i>, SL i and DJ 2.5, so SL × DJ on row 4 is 10.
    test::FakeService::Result r;
    r.columns = {col("ID", schema::Type::Integer), col("MC", schema::Type::Text, 6), col("SL", schema::Type::Double),
                 col("DJ", schema::Type::Double), col("aDQMC", schema::Type::Text, 12)};
    for (int i = 1; i <= n; ++i)
        r.rows << Row{qint64(i), QStringLiteral("r%1").arg(i), double(i), 2.5, QStringLiteral("区%1").arg(i)};
    return r;
}

// Every handler appends its name.
void record(DataSet &ds, QStringList &log)
{
    // h returns a handler that appends the given name to log, which it holds by reference; each
    // name is a string literal.
    auto h = [&log](const char *name) { return [&log, name](DataSet &) { log << QString::fromLatin1(name); }; };
    DataSetEvents &e = ds.events;
    e.BeforeOpen = h("BeforeOpen");
    e.AfterOpen = h("AfterOpen");
    e.OnNewRecord = h("OnNewRecord");
    e.BeforeInsert = h("BeforeInsert");
    e.AfterInsert = h("AfterInsert");
    e.BeforeEdit = h("BeforeEdit");
    e.AfterEdit = h("AfterEdit");
    e.BeforePost = h("BeforePost");
    e.AfterPost = h("AfterPost");
    e.BeforeCancel = h("BeforeCancel");
    e.AfterCancel = h("AfterCancel");
    e.BeforeDelete = h("BeforeDelete");
    e.AfterDelete = h("AfterDelete");
    e.BeforeScroll = h("BeforeScroll");
    e.AfterScroll = h("AfterScroll");
    e.AfterApplyUpdates = h("AfterApplyUpdates");
}

} // namespace

class DataSetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void packetsOnDemand();
    void eventsInOrder_data();
    void eventsInOrder();
    void abortLeavesDataSetAsItWas();
    void changeLogAndApply();
    void cancelUpdatesRestoresRows();
    void textCutToWidth();
    void readOnlyAndEmpty();
    void calculatedFields();
    void borrowedHandlersRestored();
    void locateAndBookmarks();
    void dataSourceNotifies();
    void modelFetchesAsViewScrolls();
    void refusedIdIsComputedAgain();
    void storedValuesReadBack_data();
    void storedValuesReadBack();

private:
    std::unique_ptr<test::FakeService> m_service;
    std::unique_ptr<DataSet> m_ds;
};

// The old dataset is destroyed before the service it points to is replaced. Each test then starts
// with 120 goods under pGoods, which 50-row packets read as 50, 50 and 20.
void DataSetTest::init()
{
    m_ds.reset();
    m_service = std::make_unique<test::FakeService>();
    m_service->results.insert(QStringLiteral("pGoods"), goods(120));
    m_ds = std::make_unique<DataSet>(m_service.get(), ServerObject::Datas, QStringLiteral("Goods"));
}

// Rows arrive a packet at a time. Moving within the first 50 reads nothing, stepping to row 51
// fetches the second packet, and last fetches the remaining 20. Stepping past either end leaves
// the cursor where it was, with bof or eof set.
void DataSetTest::packetsOnDemand()
{
    m_ds->open();
    QCOMPARE(m_ds->recordCount(), 50);
    QVERIFY(!m_ds->isAllFetched());
    QVERIFY(m_ds->bof());
    m_ds->moveBy(49);
    QCOMPARE(m_service->fetchCalls, 0);
    m_ds->next(); // row 51 needs the second packet
    QCOMPARE(m_ds->recNo(), 51);
    QCOMPARE(m_ds->recordCount(), 100);
    m_ds->last();
    QCOMPARE(m_ds->recordCount(), 120);
    QVERIFY(m_ds->isAllFetched());
    QVERIFY(m_ds->eof());
    QCOMPARE(m_ds->fieldByName("ID").asInteger(), 120);
    m_ds->next();
    QCOMPARE(m_ds->recNo(), 120);
    m_ds->first();
    m_ds->prior();
    QVERIFY(m_ds->bof());
    QCOMPARE(m_ds->fieldByName("MC").asString(), QStringLiteral("r1"));

    // A new packet size takes effect at the next open.
    m_ds->setPacketRecords(5);
    m_ds->close();
    m_ds->open();
    QCOMPARE(m_ds->recordCount(), 5);
}

// Each row names space-separated steps and the handler names they must fire, in order; an empty
// list means the step fires nothing.
void DataSetTest::eventsInOrder_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("open") << "open" << QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"};
    QTest::newRow("insert") << "insert"
                            << QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"};
    QTest::newRow("insert then cancel")
        << "insert cancel"
        << QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel",
                       "AfterCancel"};
    QTest::newRow("edit then post") << "edit set post"
                                    << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"};
    QTest::newRow("edit then cancel") << "edit set cancel"
                                      << QStringList{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"};
    QTest::newRow("moving posts the edit")
        << "edit set next"
        << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"};
    // first() on an insert with no values set cancels it, and the expected list ends at the
    // cancel.
    QTest::newRow("moving drops an untouched insert")
        << "insert first"
        << QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel",
                       "AfterCancel"};
    // A delete also fires the scroll pair, nested between BeforeDelete and AfterDelete.
    QTest::newRow("delete") << "delete" << QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"};
    QTest::newRow("next") << "next" << QStringList{"BeforeScroll", "AfterScroll"};
    QTest::newRow("prior at the first row") << "prior" << QStringList{};
    QTest::newRow("apply") << "edit set apply"
                           << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "AfterApplyUpdates"};
}

void DataSetTest::eventsInOrder()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, events);
    QStringList log;
    record(*m_ds, log);
    // Every operation but open runs on an already open dataset, with the log cleared so only that
    // operation's events are compared.
    if (operation != u"open") {
        m_ds->open();
        log.clear();
    }
    for (const QString &step : operation.split(u' ')) {
        if (step == u"open")
            m_ds->open();
        else if (step == u"insert")
            m_ds->insert();
        else if (step == u"cancel")
            m_ds->cancel();
        else if (step == u"edit")
            m_ds->edit();
        else if (step == u"set")
            m_ds->fieldByName("MC").setValue(QStringLiteral("new"));
        else if (step == u"post")
            m_ds->post();
        else if (step == u"next")
            m_ds->next();
        else if (step == u"prior")
            m_ds->prior();
        else if (step == u"first")
            m_ds->first();
        else if (step == u"delete")
            m_ds->remove();
        else if (step == u"apply")
            m_ds->applyUpdates(0);
    }
    QCOMPARE(log, events);
}

// Abort thrown from a handler stops the operation and leaves state, rows and cursor as they were.
void DataSetTest::abortLeavesDataSetAsItWas()
{
    m_ds->open();
    m_ds->events.BeforePost = [](DataSet &) { throw Abort(); };
    m_ds->edit();
    m_ds->fieldByName("MC").setValue(QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(Abort, m_ds->post());
    QCOMPARE(m_ds->state(), DataSetState::Edit);
    m_ds->cancel();
    QCOMPARE(m_ds->fieldByName("MC").asString(), QStringLiteral("r1"));

    m_ds->events.BeforeDelete = [](DataSet &) { throw Abort(); };
    QVERIFY_THROWS_EXCEPTION(Abort, m_ds->remove());
    QCOMPARE(m_ds->recordCount(), 50);

    m_ds->events.BeforeScroll = [](DataSet &) { throw Abort(); };
    QVERIFY_THROWS_EXCEPTION(Abort, m_ds->next());
    QCOMPARE(m_ds->recNo(), 1);

    // BeforeScroll is cleared first because insert fires it before OnNewRecord, so the abort below
    // must come from OnNewRecord.
    m_ds->events.BeforeScroll = nullptr;
    m_ds->events.OnNewRecord = [](DataSet &) { throw Abort(); };
    QVERIFY_THROWS_EXCEPTION(Abort, m_ds->insert());
    QCOMPARE(m_ds->state(), DataSetState::Browse);
    QCOMPARE(m_ds->recordCount(), 50);
    QVERIFY(!m_ds->hasChanges());
}

// Three rows: row 1 is modified, row 2 deleted, and ID 99 appended.
void DataSetTest::changeLogAndApply()
{
    m_service->results.insert(QStringLiteral("pGoods"), goods(3));
    m_ds->open();
    m_ds->edit();
    m_ds->fieldByName("MC").setValue(QStringLiteral("chg"));
    m_ds->next(); // posts
    m_ds->remove();
    m_ds->append();
    m_ds->fieldByName("ID").setValue(99);
    m_ds->fieldByName("MC").setValue(QStringLiteral("added"));
    m_ds->post();
    QCOMPARE(m_ds->changeCount(), 3);

    // The log lists the delete of row 2 first, then the modify of row 1, then the insert, even
    // though the modify was made first.
    const ChangeLog log = m_ds->changeLog();
    QCOMPARE(log.provider, QStringLiteral("pGoods"));
    QCOMPARE(log.fields, (QStringList{"ID", "MC", "SL", "DJ"})); // the joined aDQMC is not written
    QCOMPARE(log.rows.size(), 3);
    QCOMPARE(log.rows[0].kind, RowChange::Delete);
    QCOMPARE(log.rows[0].original[0], QVariant(qint64(2)));
    QCOMPARE(log.rows[1].kind, RowChange::Modify);
    QCOMPARE(log.rows[1].values[1], QVariant(QStringLiteral("chg")));
    QCOMPARE(log.rows[1].original[1], QVariant(QStringLiteral("r1")));
    QCOMPARE(log.rows[2].kind, RowChange::Insert);
    QCOMPARE(log.rows[2].values[0], QVariant(qint64(99)));

    // One refused row: with no error allowed nothing was written, all stays pending.
    m_service->failRow = [](const RowChange &r) { return r.kind == RowChange::Insert; };
    // With maxErrors 0, the one refused insert fails the whole apply and all three changes stay
    // pending. With -1, the delete and the modify are merged and only the insert stays. Clearing
    // failRow lets the last apply succeed.
    QCOMPARE(m_ds->applyUpdates(0), 1);
    QCOMPARE(m_ds->changeCount(), 3);
    QCOMPARE(m_ds->lastApplyErrors().size(), 1);
    // Errors allowed: the two good rows are merged, the refused one stays.
    QCOMPARE(m_ds->applyUpdates(-1), 1);
    QCOMPARE(m_ds->changeCount(), 1);
    QCOMPARE(m_ds->changeLog().rows.first().kind, RowChange::Insert);
    m_service->failRow = nullptr;
    QCOMPARE(m_ds->applyUpdates(0), 0);
    QVERIFY(!m_ds->hasChanges());
    // 3 rows, minus the deleted one, plus the inserted one, leaves 3. Once merged, a field's old
    // value equals its current value.
    QCOMPARE(m_ds->recordCount(), 3);
    m_ds->first();
    QCOMPARE(m_ds->fieldByName("MC").asString(), QStringLiteral("chg"));
    QCOMPARE(m_ds->fieldByName("MC").oldValue(), QVariant(QStringLiteral("chg")));
}

// cancelUpdates undoes the posted edit, the delete and the insert together, giving back the four
// rows as read and in their original order.
void DataSetTest::cancelUpdatesRestoresRows()
{
    m_service->results.insert(QStringLiteral("pGoods"), goods(4));
    m_ds->open();
    m_ds->edit();
    m_ds->fieldByName("MC").setValue(QStringLiteral("x"));
    QCOMPARE(m_ds->fieldByName("MC").oldValue(), QVariant(QStringLiteral("r1")));
    m_ds->post();
    m_ds->setRecNo(3);
    m_ds->remove();
    m_ds->insert();
    m_ds->fieldByName("MC").setValue(QStringLiteral("y"));
    m_ds->post();
    m_ds->cancelUpdates();
    QVERIFY(!m_ds->hasChanges());
    QStringList names;
    for (m_ds->first(); !m_ds->eof(); m_ds->next())
        names << m_ds->fieldByName("MC").asString();
    QCOMPARE(names, (QStringList{"r1", "r2", "r3", "r4"}));
}

// MC holds 6 GBK bytes, where ASCII takes 1 byte and each Chinese character 2, and text is cut at
// the last whole character that fits. 4 characters need 8 bytes, so 3 are kept. ab plus 2
// characters is exactly 6 bytes. abc plus 2 characters would be 7 bytes, so only abc plus one
// character, 5 bytes, is kept.
void DataSetTest::textCutToWidth()
{
    m_ds->open();
    m_ds->edit();
    // The lower-case name still finds MC.
    Field &mc = m_ds->fieldByName("mc");
    QCOMPARE(mc.size(), 6);
    mc.setValue(QString::fromUtf8("中文字符"));
    QCOMPARE(mc.asString(), QString::fromUtf8("中文字"));
    mc.setText(QString::fromUtf8("ab中文"));
    QCOMPARE(mc.asString(), QString::fromUtf8("ab中文"));
    mc.setText(QString::fromUtf8("abc中文"));
    QCOMPARE(mc.asString(), QString::fromUtf8("abc中"));
    mc.setText(QString());
    QVERIFY(!mc.isNull()); // an emptied text is stored as empty text

}

void DataSetTest::readOnlyAndEmpty()
{
    // A read-only dataset opens but refuses edit with a DataError.
    m_ds->setReadOnly(true);
    m_ds->open();
    try {
        m_ds->edit();
        QFAIL("edit of a read-only dataset");
    } catch (const DataError &e) {
        QVERIFY(e.message().contains(QLatin1String("read-only dataset")));
    }
    m_ds->close();
    m_ds->setReadOnly(false);
    // With zero rows the service opens with eof and no cursor, and the dataset is empty with bof
    // and eof both set.
    m_service->results.insert(QStringLiteral("pGoods"), goods(0));
    m_ds->open();
    QVERIFY(m_ds->isEmpty() && m_ds->bof() && m_ds->eof());
    try {
        m_ds->remove();
        QFAIL("delete on an empty dataset");
    } catch (const DataError &e) {
        QVERIFY(e.message().contains(QLatin1String("Cannot perform this operation on an empty dataset")));
    }
    // Setting a value in browse state throws, and so does asking for an unknown field.
    QVERIFY_THROWS_EXCEPTION(DataError, m_ds->fieldByName("MC").setValue(QStringLiteral("browse")));
    QVERIFY_THROWS_EXCEPTION(DataError, m_ds->fieldByName("NoSuchField"));
}

// A calculated field added before open gets its value from OnCalcFields as rows are read.
void DataSetTest::calculatedFields()
{
    Field *amount = m_ds->addField(QStringLiteral("cJE"), schema::Type::Double, FieldKind::Calculated);
    amount->setDisplayFormat(QStringLiteral("#,0.00"));
    int calculations = 0;
    m_ds->events.OnCalcFields = [&calculations](DataSet &ds) {
        ++calculations;
        ds.fieldByName("cJE").setValue(ds.fieldByName("SL").asFloat() * ds.fieldByName("DJ").asFloat());
    };
    m_ds->open();
    // Row index 3 is the fourth row, 4 × 2.5 = 10, while the cursor stays on row 1, where the
    // amount is 1 × 2.5.
    QCOMPARE(m_ds->displayTextAt(3, *amount), QStringLiteral("10.00")); // 4 x 2.5
    QCOMPARE(amount->asFloat(), 2.5);
    const int before = calculations;
    // A second read of the same row reuses the value without calling the handler again.
    QCOMPARE(m_ds->displayTextAt(3, *amount), QStringLiteral("10.00"));
    QCOMPARE(calculations, before); // worked out once per row read
    QSignalSpy changed(m_ds.get(), &DataSet::fieldChanged);
    m_ds->edit();
    // Editing SL recalculates at once: 1000 × 2.5 = 2,500.00. The spy sees one change, so the
    // value the handler writes into cJE adds none.
    m_ds->fieldByName("SL").setValue(1000);
    QCOMPARE(amount->displayText(), QStringLiteral("2,500.00"));
    QCOMPARE(changed.size(), 1);
    // Cancel brings back SL 1 and with it the old amount; cJE is not among the change log's
    // fields.
    m_ds->cancel();
    QCOMPARE(amount->asFloat(), 2.5);
    QVERIFY(!m_ds->changeLog().fields.contains(QStringLiteral("cJE")));
}

// The module's handlers are saved and replaced by a form's for one move, then restored. The first
// next logs form, the second logs module, and the module's BeforePost runs again.
void DataSetTest::borrowedHandlersRestored()
{
    QStringList log;
    m_ds->events.AfterScroll = [&log](DataSet &) { log << "module"; };
    m_ds->events.BeforePost = [&log](DataSet &) { log << "module post"; };
    m_ds->open();
    log.clear();

    const DataSetEvents saved = SaveDataSetEvents(*m_ds);
    m_ds->events.AfterScroll = [&log](DataSet &) { log << "form"; };
    m_ds->events.BeforePost = nullptr;
    m_ds->next();
    RestoreDataSetEvents(*m_ds, saved);
    m_ds->next();
    m_ds->edit();
    m_ds->fieldByName("MC").setValue(QStringLiteral("z"));
    m_ds->post();
    QCOMPARE(log, (QStringList{"form", "module", "module post"}));
}

// Locate fetches packets as needed, here to reach row 77.
void DataSetTest::locateAndBookmarks()
{
    m_ds->open();
    // With the third argument true, R77 matches r77; with false the same search fails.
    QVERIFY(m_ds->locate(QStringLiteral("MC"), {QStringLiteral("R77")}, true));
    QCOMPARE(m_ds->fieldByName("ID").asInteger(), 77); // beyond the first packet
    QVERIFY(!m_ds->locate(QStringLiteral("MC"), {QStringLiteral("R77")}, false));
    QVERIFY(m_ds->locate(QStringLiteral("ID;SL"), {5, 5.0}));
    QCOMPARE(m_ds->recNo(), 5);
    QVERIFY(m_ds->locate(QStringLiteral("MC"), {QStringLiteral("r11")}, false, true));
    QCOMPARE(m_ds->recNo(), 11);
    QVERIFY(!m_ds->locate(QStringLiteral("ID"), {999}));

    // The failed search for 999 left the cursor on row 11, which is what the bookmark records.
    const Bookmark mark = m_ds->bookmark();
    m_ds->first();
    m_ds->insert(); // rows shift, the bookmark still finds its record
    m_ds->fieldByName("ID").setValue(0);
    m_ds->post();
    QVERIFY(m_ds->bookmarkValid(mark));
    m_ds->gotoBookmark(mark);
    QCOMPARE(m_ds->fieldByName("MC").asString(), QStringLiteral("r11"));
    // The new row before r1 moved r11 from record 11 to 12.
    QCOMPARE(m_ds->recNo(), 12);
}

// A data source passes on state changes, record changes with a null field, and field changes with
// that field. By this expectation, state 1 is browse and 2 is edit.
void DataSetTest::dataSourceNotifies()
{
    DataSource source(m_ds.get());
    QStringList log;
    source.OnStateChange = [&log](DataSource &s) { log << QStringLiteral("state %1").arg(int(s.state())); };
    source.OnDataChange = [&log](DataSource &, Field *f) { log << (f ? f->fieldName() : QStringLiteral("record")); };
    m_ds->open();
    m_ds->edit();
    m_ds->fieldByName("SL").setValue(3);
    m_ds->post();
    QCOMPARE(log, (QStringList{"state 1", "record", "state 2", "SL", "state 1", "record"}));

    log.clear();
    // While controls are disabled, moves notify nothing; enabling them again sends a record
    // change.
    m_ds->disableControls();
    m_ds->next();
    m_ds->next();
    QVERIFY(log.isEmpty());
    m_ds->enableControls();
    QVERIFY(log.contains(QStringLiteral("record")));
}

// The grid model shows one row per fetched record and one column per field; showing the first
// packet reads nothing more, and later packets come through fetchMore.
void DataSetTest::modelFetchesAsViewScrolls()
{
    m_ds->open();
    DataSetModel model(m_ds.get());
    m_ds->fieldByName("DJ").setDisplayFormat(QStringLiteral("#,0.00"));
    QCOMPARE(model.rowCount(), 50);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("MC"));
    // Row 49 is the last of the first packet. DJ 2.5 shows as 2.50 through a display format set
    // after the model was made.
    QCOMPARE(model.data(model.index(49, 3)).toString(), QStringLiteral("2.50"));
    QCOMPARE(m_service->fetchCalls, 0); // showing the first screen reads nothing more
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 100);
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 120);
    QVERIFY(!model.canFetchMore({}));

    // The cursor both ways.
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);
    // Model rows count from 0 and records from 1, so record 2 is row 1 and row 7 is record 8.
    m_ds->next();
    QCOMPARE(current.last().first().toInt(), 1);
    QVERIFY(model.setCurrentRow(7));
    QCOMPARE(m_ds->recNo(), 8);

    // Edits go through the dataset.
    QVERIFY(model.setData(model.index(9, 2), QStringLiteral("1,234.5")));
    // The setData call moved the dataset to row 9, which is record 10, opened an edit, and parsed
    // the grouped text 1,234.5 into SL.
    QCOMPARE(m_ds->recNo(), 10);
    QCOMPARE(m_ds->state(), DataSetState::Edit);
    QCOMPARE(m_ds->fieldByName("SL").asFloat(), 1234.5);
    QVERIFY(model.setCurrentRow(9)); // staying on the row keeps the edit open
    QCOMPARE(m_ds->state(), DataSetState::Edit);
    QSignalSpy errors(&model, &DataSetModel::errorOccurred);
    // Text that does not parse as a number is refused with false and reported through
    // errorOccurred rather than thrown.
    QVERIFY(!model.setData(model.index(9, 2), QStringLiteral("abc")));
    QVERIFY(errors.first().first().toString().contains(QLatin1String("not a valid floating point value")));

    m_ds->post();
    // An appended row appears in the model at once and goes away on cancel.
    m_ds->append();
    QCOMPARE(model.rowCount(), 121);
    m_ds->cancel();
    QCOMPARE(model.rowCount(), 120);
}

// Header and lines open empty. nextId returns the largest saved ID plus one and is also handed to
// the header through setIdComputedBy.
void DataSetTest::refusedIdIsComputedAgain()
{
    test::FakeService::Result header;
    header.columns = {col("ID", schema::Type::Integer), col("DJBH", schema::Type::Text, 12)};
    test::FakeService::Result lines;
    lines.columns = {col("ZBID", schema::Type::Integer), col("HH", schema::Type::Integer)};
    m_service->results.insert(QStringLiteral("pHeader"), header);
    m_service->results.insert(QStringLiteral("pLines"), lines);
    DataSet zb(m_service.get(), ServerObject::Datas, QStringLiteral("Header"));
    DataSet mx(m_service.get(), ServerObject::Datas, QStringLiteral("Lines"));
    zb.open();
    mx.open();

    qint64 largestSaved = 4; // another workstation saves 5 meanwhile
    auto nextId = [&largestSaved] { return largestSaved + 1; };
    zb.append();
    zb.fieldByName("ID").setValue(nextId());
    zb.fieldByName("DJBH").setValue(QStringLiteral("XS0001"));
    // Installed after the ID was filled, so the header is posted with 5.
    zb.setIdComputedBy(nextId);
    zb.post();
    for (int hh = 1; hh <= 2; ++hh) {
        mx.append();
        mx.fieldByName("ZBID").setValue(zb.fieldByName("ID").value());
        mx.fieldByName("HH").setValue(hh);
        mx.post();
    }
    // Only the header row XS0001 with ID 5 is refused; line rows hold HH at index 1 and never
    // match.
    largestSaved = 5;
    // The header with the ID that was taken meanwhile is refused as a duplicate.
    m_service->failRow = [](const RowChange &r) {
        return r.values.value(1) == QVariant(QStringLiteral("XS0001")) && r.values.value(0) == QVariant(qint64(5));
    };
    // The header's refusal keeps all three changes pending and the header's ID at 5. The next
    // applyTogether computes the ID again, now 5 + 1 = 6. It writes 6 into the header and into
    // both lines' ZBID and again sends header and lines in one call.
    QCOMPARE(DataSet::applyTogether({&zb, &mx}, 0), 1);
    QCOMPARE(m_service->applied.last().size(), 2); // header and lines in one call
    QCOMPARE(zb.changeCount() + mx.changeCount(), 3); // all still pending
    QCOMPARE(zb.fieldByName("ID").asInteger(), 5);

    QCOMPARE(DataSet::applyTogether({&zb, &mx}, 0), 0);
    QCOMPARE(zb.fieldByName("ID").asInteger(), 6);
    const QList<ChangeLog> sent = m_service->applied.last();
    QCOMPARE(sent[0].rows[0].values[0], QVariant(qint64(6)));
    QCOMPARE(sent[1].rows[0].values[0], QVariant(qint64(6)));
    QCOMPARE(sent[1].rows[1].values[0], QVariant(qint64(6)));
    QVERIFY(!zb.hasChanges() && !mx.hasChanges());
}

// Every field type as the server sends it and as an edit writes it: the value,
// its type and its text read back unchanged, in the first packet and in a later
// one; the edited row's old value and change log carry what was read; Null of
// every type both ways.
void DataSetTest::storedValuesReadBack_data()
{
    // Each row gives a field type, the value the server sends, its display text and the value an
    // edit writes; an invalid QVariant means Null.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("written");
    // Dates are built in UTC so both the instant and the time spec can be compared.
    const auto utc = [](int y, int m, int d, int h = 0, int min = 0, int sec = 0) {
        return QVariant(QDateTime(QDate(y, m, d), QTime(h, min, sec), Qt::UTC));
    };
    const int integer = int(schema::Type::Integer), number = int(schema::Type::Double),
              date = int(schema::Type::Date), yesNo = int(schema::Type::YesNo), text = int(schema::Type::Text),
              memo = int(schema::Type::Memo);
    const QString longText = QString(1000, QChar(0x87BA)) + QString(2000, u'x'); // 4,000 GBK bytes
    QTest::newRow("integer") << integer << QVariant(qint64(42)) << "42" << QVariant(qint64(-7));
    QTest::newRow("integer past 32 bits") << integer << QVariant(qint64(5000000000)) << "5000000000"
                                          << QVariant(qint64(-5000000000));
    QTest::newRow("small integer") << int(schema::Type::SmallInt) << QVariant(qint64(3)) << "3" << QVariant(qint64(4));
    QTest::newRow("double") << number << QVariant(2.675) << "2.675" << QVariant(-0.1);
    QTest::newRow("date") << date << utc(2024, 2, 29) << "2024-02-29" << utc(1899, 12, 30);
    QTest::newRow("date and time") << date << utc(2024, 3, 1, 13, 45, 10) << "2024-03-01 13:45:10"
                                   << utc(1969, 12, 31, 23, 59, 59);
    QTest::newRow("yes/no") << yesNo << QVariant(true) << "是" << QVariant(false);
    QTest::newRow("text") << text << QVariant(QStringLiteral("不锈钢螺栓 M8")) << "不锈钢螺栓 M8"
                          << QVariant(QStringLiteral("it's"));
    QTest::newRow("empty text") << text << QVariant(QString()) << "" << QVariant(QStringLiteral("x"));
    QTest::newRow("4,000-byte text") << memo << QVariant(longText) << longText << QVariant(longText + u'!');
    QTest::newRow("null integer") << integer << QVariant() << "" << QVariant(qint64(1));
    QTest::newRow("null double") << number << QVariant() << "" << QVariant(1.5);
    QTest::newRow("null date") << date << QVariant() << "" << utc(2000, 1, 1);
    QTest::newRow("null yes/no") << yesNo << QVariant() << "" << QVariant(true);
    QTest::newRow("null text") << text << QVariant() << "" << QVariant(QStringLiteral("y"));
    QTest::newRow("integer made null") << integer << QVariant(qint64(9)) << "9" << QVariant();
    QTest::newRow("date made null") << date << utc(2024, 1, 1) << "2024-01-01" << QVariant();
    QTest::newRow("text made null") << text << QVariant(QStringLiteral("z")) << "z" << QVariant();
}

void DataSetTest::storedValuesReadBack()
{
    QFETCH(int, type);
    QFETCH(QVariant, read);
    QFETCH(QString, shown);
    QFETCH(QVariant, written);
    // QVariant equality can convert across types, and QDateTime equality compares only the
    // instant, so type and time spec are compared as well.
    const auto same = [](const QVariant &a, const QVariant &b) {
        return a.typeId() == b.typeId() && a == b
               && (a.typeId() != QMetaType::QDateTime || a.toDateTime().timeSpec() == b.toDateTime().timeSpec());
    };
    test::FakeService::Result r;
    r.columns = {col("ID", schema::Type::Integer), col("V", schema::Type(type))};
    // Only rows 1 and 55 carry the value, and row 55 lies past the 50-row first packet.
    for (int i = 1; i <= 60; ++i)
        r.rows << Row{qint64(i), i == 1 || i == 55 ? read : QVariant()};
    m_service->results.insert(QStringLiteral("pGoods"), r);
    m_ds->open();
    Field &v = m_ds->fieldByName("V");
    QVERIFY(same(v.value(), read));
    QCOMPARE(v.displayText(), shown);
    QCOMPARE(v.isNull(), !read.isValid());
    m_ds->setRecNo(55); // fetched in a later packet
    QVERIFY(same(v.value(), read));
    // displayTextAt counts rows from 0, so 54 is record 55.
    QCOMPARE(m_ds->displayTextAt(54, v), shown);

    m_ds->edit();
    v.setValue(written);
    QVERIFY(same(v.value(), written));
    QVERIFY(same(v.oldValue(), read));
    m_ds->post();
    QVERIFY(same(v.value(), written));
    QVERIFY(same(v.oldValue(), read));
    // Compared with the formatter's text for the written value, since that need not match shown.
    QCOMPARE(v.displayText(), v.formatValue(written, true));
    const ChangeLog log = m_ds->changeLog();
    QCOMPARE(log.rows.size(), 1);
    QVERIFY(same(log.rows[0].values[1], written));
    QVERIFY(same(log.rows[0].original[1], read));
    // cancelUpdates keeps the cursor on the edited record and brings back the value as read.
    m_ds->cancelUpdates();
    QCOMPARE(m_ds->recNo(), 55);
    QVERIFY(same(v.value(), read));
}

QTEST_GUILESS_MAIN(DataSetTest)
#include "tst_dataset.moc"
