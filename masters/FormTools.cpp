// Until the tools and printing subsystems are in this program, each operation
// does the least that keeps a form usable: layouts and sorts stay as designed,
// a search finds no condition (the list stays as it is), entry aids open
// nothing, new records get no remembered values and printing does nothing.

#include "masters/FormTools.h"

namespace jxc::masters {

void ApplySavedLayout(QWidget *, DBGrid *) {}

void OfferToSaveLayout(QWidget *, DBGrid *) {}

void RestoreSavedSort(QWidget *, DBGrid *, QLabel *) {}

void SetColumn(QWidget *, DBGrid *) {}

void SetSort(QWidget *, DBGrid *, QLabel *) {}

QString FilterCondition(QWidget *, DBGrid *, data::DataSet *, QLabel *)
{
    return QString();
}

void OpenEntryAid(QWidget *, QWidget *) {}

void DefaultChoiceForNewRecord(QWidget *, data::DataSet &) {}

void LearningAfterSave(QWidget *, data::DataSet &) {}

void DefaultDatesForNewRecord(QWidget *, data::DataSet &) {}

void RememberEnteredDatesAfterSave(QWidget *, data::DataSet &) {}

void LoadPrintForm(QWidget *, DBGrid *, data::DataSet *, bool) {}

void PrinterSetup(QWidget *) {}

} // namespace jxc::masters
