#pragma once
// The document benchmarks' books: a copy of the benchmark database (`jxc-admin
// demo`, about 1,000,000 document lines at the default scale) behind an
// in-process server, logged in as SYS, with the data module and the tools'
// folder set up as the shell does. Made once per run and shared.

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "server/net/LocalService.h"

#include <QTemporaryDir>

#include <memory>

namespace jxc::bench {

struct Books {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;

    Books();
    void sql(const QString &s);
    qint64 number(const QString &query);
    QDate lastDay(); // of the sales invoices
    QVariantList column(const QString &query); // the first column of every row
};

// Appends a line to a document's lines as typed: each field set in turn, then posted.
void appendLine(data::DataSet &lines, const QList<std::pair<const char *, QVariant>> &values);

Books &books();

// Answers every message box as a user would (Yes or OK) and counts them, so
// that a warning never stops a benchmark.
int messagesShown();

} // namespace jxc::bench
