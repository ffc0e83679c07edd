#include "masters/FormTools.h"

#include "data/Field.h"
#include "masters/TfrmComJbzl.h"
#include "printing/PrintHost.h"
#include "tools/ColumnLayouts.h"
#include "tools/EntryAid.h"
#include "tools/RememberedValues.h"
#include "tools/SavedSort.h"
#include "tools/ToolEnvironment.h"
#include "tools/ToolHost.h"
#include "widgets/DBGrid.h"

#include <QLabel>
#include <QWidget>

namespace jxc::masters {

namespace {

// The tools keep their rows through the run's data module and their files in
// its data folder, which the shell gives them at start-up. A program without
// them (a form shown on its own) gets the forms without the tools.
bool toolsAvailable()
{
    const tools::ToolEnvironment &env = tools::toolEnvironment();
    return env.data && !env.dataFolder.isEmpty();
}

// A list window as the tools see it: the filter and sort dialogs show what
// they did in its labels, the column dialog resets its record card.
class ListToolHost : public tools::ToolHost {
public:
    explicit ListToolHost(TfrmComJbzl &form) : m_form(form) {}
    QWidget *hostForm() const override { return &m_form; }
    bool isListForm() const override { return true; }
    QLabel *labSearch() const override { return m_form.labSearch; }
    QLabel *labSort() const override { return m_form.labSort; }
    bool hasRecordCard() const override { return m_form.hasRecordCard(); }
    void resetRecordCard() override { m_form.resetRecordCard(); }

private:
    TfrmComJbzl &m_form;
};

// Runs a tool with the form as its host: a list window as a list, any other
// form as a plain host.
template <typename Tool>
auto withHost(QWidget *form, Tool &&tool)
{
    if (auto *list = qobject_cast<TfrmComJbzl *>(form)) {
        ListToolHost host(*list);
        return tool(host);
    }
    tools::PlainToolHost plain(form);
    return tool(plain);
}

} // namespace

void ApplySavedLayout(QWidget *form, DBGrid *grid)
{
    if (form && grid && toolsAvailable())
        tools::ApplySavedLayout(form, *grid);
}

void OfferToSaveLayout(QWidget *form, DBGrid *grid)
{
    if (form && grid && toolsAvailable())
        tools::OfferToSaveLayout(form, *grid);
}

void RestoreSavedSort(QWidget *form, DBGrid *grid)
{
    if (!form || !grid || !toolsAvailable())
        return;
    QLabel *label = withHost(form, [](tools::ToolHost &host) { return host.labSort(); });
    tools::RestoreSavedSort(form->objectName(), *grid, label);
}

void SetColumn(QWidget *form, DBGrid *grid)
{
    if (form && grid && toolsAvailable())
        withHost(form, [grid](tools::ToolHost &host) { return tools::SetColumnLayout(host, *grid); });
}

void SetSort(QWidget *form, DBGrid *grid)
{
    if (form && grid && toolsAvailable())
        withHost(form, [grid](tools::ToolHost &host) { return tools::SetSortOrder(host, *grid); });
}

QString NoSortCaption()
{
    return tools::noSortCaption();
}

QString NoSearchCaption()
{
    return tools::noSearchCaption();
}

QString FilterCondition(QWidget *form, DBGrid *grid, data::DataSet *wholeDataSet)
{
    if (!form || !grid || !toolsAvailable())
        return QString();
    return withHost(form, [&](tools::ToolHost &host) { return tools::AskFilterCondition(host, *grid, wholeDataSet); });
}

void OpenEntryAid(QWidget *editor)
{
    if (editor && toolsAvailable())
        tools::OpenEntryAid(editor);
}

void OpenGridEntryAid(DBGrid *grid, int column, QWidget *alignTo)
{
    if (grid && toolsAvailable())
        tools::OpenGridEntryAid(*grid, column, alignTo ? alignTo : grid);
}

EntryFields editFieldsOf(QWidget *form)
{
    return form ? tools::editFields(form) : EntryFields();
}

EntryFields oneField(data::Field &field)
{
    return {tools::EntryField{&field.dataSet(), field.fieldName(), true}};
}

void DefaultChoiceForNewRecord(const EntryFields &fields)
{
    if (toolsAvailable())
        tools::DefaultChoiceForNewRecord(fields);
}

void LearningAfterSave(const EntryFields &fields)
{
    if (toolsAvailable())
        tools::LearningAfterSave(fields);
}

void DefaultDatesForNewRecord(const EntryFields &fields)
{
    if (toolsAvailable())
        tools::DefaultDatesForNewRecord(fields);
}

void RememberEnteredDatesAfterSave(const EntryFields &fields)
{
    if (toolsAvailable())
        tools::RememberEnteredDatesAfterSave(fields);
}

void LoadPrintForm(QWidget *form, DBGrid *grid, data::DataSet *dataSet, bool preview)
{
    if (form && grid && dataSet)
        printing::showPrintDialog(form, grid, dataSet, preview ? 1 : 0);
}

void PrinterSetup(QWidget *parent)
{
    printing::printerSetup(parent);
}

} // namespace jxc::masters
