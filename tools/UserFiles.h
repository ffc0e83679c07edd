#pragma once
// Where the tools keep their workstation files, under the data folder:
//   Column/<NNNN><form><grid>.int, .cur, .new   a grid's column layouts
//   Column/<NNNN><form>.ini                     a document list's panel layout
//   System/DefD<NNNN>.ini                       default date ranges of document lists
//   Filter/<form>.ini                           the record filter's recent values
// <NNNN> is the user's ID with at least four digits ("0007", "12345").

#include <QString>

namespace jxc::tools {

QString userPrefix(int userId);

enum class LayoutFile { Int, Cur, New };

// The data folder + "Column/" + prefix + form + grid, without extension. The
// print designer reads the ".int" file: columnLayoutPath(..., LayoutFile::Int).
QString columnLayoutBase(const QString &dataFolder, int userId, const QString &formName, const QString &gridName);
QString columnLayoutPath(const QString &dataFolder, int userId, const QString &formName, const QString &gridName,
                         LayoutFile file);

QString panelLayoutPath(const QString &dataFolder, int userId, const QString &formName);
QString defDatePath(const QString &dataFolder, int userId);
QString filterHistoryPath(const QString &dataFolder, const QString &formName);

} // namespace jxc::tools
