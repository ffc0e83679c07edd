/*
 * Opens a registered lookup as a modal dialog, wired to the target dataset and the field lists,
 * and reports whether the user accepted it.
 */
#include "documents/LineLookup.h"

#include "app/FormRegistry.h"
#include "masters/TfrmComHelp.h"

#include <QLineEdit>

#include <memory>

namespace jxc::documents {

bool chooseInLookup(data::TData &data, QWidget *owner, const QString &dataFolder, data::DataSet &target,
                    const LineLookup &lookup, const QString &typed)
{
    app::FormContext context;
    context.parent = owner;
    context.data = &data;
    context.dataFolder = dataFolder;
    // The unique_ptr destroys the form when this function returns, whatever the outcome.
    std::unique_ptr<QWidget> form(app::FormRegistry::instance().create(lookup.lookupClass, context));
    auto *help = qobject_cast<masters::TfrmComHelp *>(form.get());
    // A class that is not registered, or that is not a TfrmComHelp, returns false without showing
    // anything.
    if (!help)
        return false;
    if (!lookup.caption.isEmpty())
        help->setWindowTitle(lookup.caption); // the category lookup narrows itself by its caption
    help->TargetDataSet = &target;
    help->TargetFields = lookup.targetField;
    help->SourceFields = lookup.sourceField;
    // The typed text goes into the first search box before exec, so the search starts from it.
    help->Edit1->setText(typed);
    // Only the Accepted result counts here; copying the chosen row into target is left to the
    // lookup form.
    return help->exec() == QDialog::Accepted;
}

} // namespace jxc::documents
