/*
 * Keeps each user's column layout for every DBGrid on a form, in three files chosen by LayoutFile.
 * When a form shows, ApplySavedLayout writes the grid's design columns to the Int file. It then
 * either loads the Cur file into the grid or, if Cur does not exist, seeds it with a copy of Int.
 * When a form closes, OfferToSaveLayout writes the current columns to New, compares New with Cur
 * byte for byte, and asks the user before overwriting Cur. Any error goes to ErrorHandler, so a
 * failure never stops the form from opening or closing.
 */
#include "tools/ColumnLayouts.h"

#include "tools/ToolEnvironment.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace jxc::tools {

namespace {

bool takesPart(const DBGrid &grid)
{
    // A grid takes part only when its tag is 0 and it has an object name; the name is also part of
    // its file path.
    return components::tag(&grid) == 0 && !grid.objectName().isEmpty();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes instead of failing, so the comparison in
    // OfferToSaveLayout does not throw when Cur is missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user's layout; throws when the file cannot be read or holds no columns
// (loading it would leave the grid without any).
GridColumns readUserLayout(const QString &path)
{
    // The exception is thrown before setColumns is called, so the grid keeps its design columns;
    // ApplySavedLayout catches it and reports it.
    const GridColumns columns = columnlayout::load(path);
    if (columns.isEmpty())
        throw std::runtime_error(QStringLiteral("栏目布局文件 %1 已损坏, 本次使用系统默认的栏目布局.").arg(path).toStdString());
    return columns;
}

} // namespace

QString layoutFile(const QString &formName, const DBGrid &grid, LayoutFile file)
{
    // The path is built from the data folder, the current user's id, the form's name and the
    // grid's object name.
    return columnLayoutPath(dataFolder(), userId(), formName, grid.objectName(), file);
}

void writeLayout(const QString &formName, const DBGrid &grid, LayoutFile file)
{
    const QString path = layoutFile(formName, grid, file);
    // The layout folder is created first, so the file can be written on a user's first run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    columnlayout::save(path, grid.columns());
}

void ApplySavedLayout(const QWidget *form, DBGrid &grid)
{
    const QString formName = form->objectName();
    try {
        // Int is rewritten on every show, even for grids that do not take part and for the
        // administrator, so it follows the current design columns.
        writeLayout(formName, grid, LayoutFile::Int);
        if (!takesPart(grid) || userIsAdministrator())
            return;
        const QString current = layoutFile(formName, grid, LayoutFile::Cur);
        // When Cur does not exist it is seeded from Int. The first close then compares against the
        // design layout and asks only if the user changed something.
        if (QFileInfo::exists(current))
            grid.setColumns(readUserLayout(current));
        else
            QFile::copy(layoutFile(formName, grid, LayoutFile::Int), current);
    } catch (...) {
        ErrorHandler::handle(std::current_exception()); // the form still opens, with its design layout
    }
}

void OfferToSaveLayout(const QWidget *form, DBGrid &grid)
{
    // These checks come before New is written, so denied grids and the administrator leave no
    // files at close.
    if (userIsAdministrator() || !takesPart(grid))
        return;
    const QString formName = form->objectName();
    try {
        writeLayout(formName, grid, LayoutFile::New);
        // Equal bytes mean the layout is unchanged, so no question is asked.
        if (bytesOf(layoutFile(formName, grid, LayoutFile::Cur)) == bytesOf(layoutFile(formName, grid, LayoutFile::New)))
            return;
        // Yes is the default button. On No, Cur keeps the previous layout and New holds the layout
        // the form closed with.
        if (MessageBox::question(const_cast<QWidget *>(form), QStringLiteral("是否保存对栏目布局的更改?"),
                                 QStringLiteral("栏目布局"), MessageBox::Yes | MessageBox::No, MessageBox::Yes)
            == MessageBox::Yes)
            writeLayout(formName, grid, LayoutFile::Cur);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

void OfferToSaveLayout(const QWidget *form)
{
    // findChildren searches recursively, so grids inside nested panels are offered as well.
    for (DBGrid *grid : form->findChildren<DBGrid *>())
        OfferToSaveLayout(form, *grid);
}

} // namespace jxc::tools
