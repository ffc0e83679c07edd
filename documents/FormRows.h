#pragma once
// Document forms made from tables of configuration rows: the registration of
// one form per row under the entry base's kind with the row's actions (read
// without creating a form).

#include "app/FormRegistry.h"
#include "documents/DjHelpers.h"
#include "documents/TfrmComDj.h"

#include <vector>

namespace jxc::documents {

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
