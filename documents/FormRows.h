#pragma once
// Document forms made from tables of configuration rows: the row of a form
// class, and the registration of one form per row under the entry base's kind
// with the row's actions (read without creating a form).

#include "app/FormRegistry.h"
#include "documents/TfrmComDj.h"

#include <vector>

namespace jxc::documents {

// The row of the form class; nullptr when the table has none.
template <typename Row>
const Row *rowOf(const std::vector<Row> &rows, const QString &formClass)
{
    for (const Row &row : rows)
        if (row.dj.formClass == formClass)
            return &row;
    return nullptr;
}

template <typename Form, typename Row>
void registerDocumentForms(const std::vector<Row> &rows)
{
    for (const Row &row : rows)
        app::FormRegistry::instance().add(
            row.dj.formClass,
            app::FormKind{QString::fromLatin1(TfrmComDj::kBaseForm), [&row] { return Form::actionTable(row); }},
            [&row](const app::FormContext &c) { return new Form(c, row); });
}

} // namespace jxc::documents
