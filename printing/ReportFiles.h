#pragma once
// The files of the print dialog under the program folder: the layouts
// Report/<form>_<layout>.ini and the default layouts System/DefRpt.ini.
// Layout names become file names, so a name that could leave Report/ or is no
// file name is refused, and every path is checked before a write, copy or delete.

#include <QString>
#include <QStringList>

namespace jxc::printing::reportfiles {

QString reportFolder(const QString &programFolder); // ends with "/"
QString layoutFile(const QString &reportFolder, const QString &formName, const QString &layoutName);
// The layouts of a form in file-name order.
QStringList layoutNames(const QString &reportFolder, const QString &formName);

// False for names with / \ : * ? " < > | or a control character, and for "." and "..".
bool isSafeLayoutName(const QString &name);
QString unsafeNameMessage();
// The file lies in the folder itself (not below it, not outside it).
bool isInsideFolder(const QString &path, const QString &folder);

// System/DefRpt.ini: the form's default layout ("" for none), in UTF-8.
QString defaultLayout(const QString &programFolder, const QString &formName);
void setDefaultLayout(const QString &programFolder, const QString &formName, const QString &layoutName);

} // namespace jxc::printing::reportfiles

namespace jxc::printing::reportfiles {
// The column layout a grid's printing starts from: the ".int" file of the
// grid's column layouts, Column/<NNNN><form><grid>.int under the program folder.
QString columnLayoutFile(const QString &programFolder, int userId, const QString &formName, const QString &gridName);
} // namespace jxc::printing::reportfiles
