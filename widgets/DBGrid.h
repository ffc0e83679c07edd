#pragma once
// The data grid: a table view over a dataset with a column collection
// (GridColumn), whole-row selection, in-place editors by field type, a hook
// for cell colours, lookups, and the keys the forms ask for: Left/Right
// scrolling sideways, Enter walking the editable columns, F4/Alt+Down for the
// entry aids, Esc cancelling the row being edited.

#include "data/DataSetModel.h"
#include "data/DataSource.h"

#include "widgets/GridColumn.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <functional>
#include <optional>


namespace jxc {

class GridModel;
class GridDelegate;

// Colours of one cell, filled in by the cell colour hook.
struct CellColours {
    QColor background;
    QColor text;
};

// A field shown by the text of another dataset's row (key field → list field).
struct GridLookup {
    QPointer<data::DataSet> list;
    QString keyField;
    QString listField;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    // Called for each painted cell while the dataset's fields read that row,
    // so the hook reads values through the fields as for the current row.
    using CellColourHook = std::function<void(int row, const GridColumn &column, CellColours &colours)>;

    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    // The user's grid font and background (none / invalid: the standard ones): taken
    // by every grid, those open now at once. Colours of columns and of the forms'
    // hooks still paint over the background; the columns are not touched.
    static void setUserLook(std::optional<QFont> font, QColor background);

    void setDataSource(data::DataSource *source);
    data::DataSource *dataSource() const { return m_source; }
    data::DataSet *dataSet() const;

    // The column collection in column order. Without one, every visible field
    // of the dataset gets a column.
    void setColumns(const GridColumns &columns);
    GridColumns columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    const GridColumn &column(int index) const { return m_columns.at(index); }
    void setColumn(int index, const GridColumn &column);
    int indexOfField(const QString &fieldName) const; // -1 when absent
    // One column per visible field: title the field's label, width from its
    // display width, numbers right-aligned.
    GridColumns defaultColumns() const;

    // The column of the current cell (-1 when none) and moving it.
    int selectedColumn() const;
    void setSelectedColumn(int column);
    // The column shown at a logical section of the view (-1: none).
    int columnOfSection(int section) const;

    void setRowSelect(bool on);
    bool rowSelect() const { return m_rowSelect; }
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    bool isColumnEditable(int column) const;
    void setArrowsScrollSideways(bool on) { m_arrowsScroll = on; }
    void setEnterWalksColumns(bool on) { m_enterWalks = on; }
    // Down on the last line appends a new one (document entry grids); off by default.
    void setAllowInsert(bool on) { m_allowInsert = on; }
    bool allowInsert() const { return m_allowInsert; }
    // The cell editor of this field asks the input method for Latin input, so
    // that a code typed by a barcode scanner is not taken by a Chinese input method.
    void setLatinInput(const QString &fieldName, bool on);
    bool isLatinInput(const QString &fieldName) const;

    void setCellColourHook(CellColourHook hook);
    const CellColourHook &cellColourHook() const { return m_colourHook; }
    void setLookup(const QString &fieldName, data::DataSet *list, const QString &keyField,
                   const QString &listField);
    const GridLookup *lookupFor(const QString &fieldName) const;
    // The list text for a key of a lookup field (empty when the key is not in the list).
    QString lookupText(const QString &fieldName, const QVariant &key) const;

    // A cell editor is open.
    bool isEditing() const;
    // Scrolls the view by whole columns, leaving the current cell alone.
    void scrollSideways(int columns);
    // Enter pressed in a cell editor (after it committed).
    void enterFromEditor(bool backwards);

Q_SIGNALS:
    void titleClicked(int column);
    void editButtonClicked(int column);
    // F4 or Alt+Down on a column without an ellipsis button.
    void entryAidRequested(int column);
    // The current cell left that column.
    void columnExited(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Typed letters start editing or do nothing; they never move the row.
    void keyboardSearch(const QString &) override {}
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyColumns();
    void syncFromHeader();
    void followDataSetRow(int row);
    void reportError(const QString &message);
    void rebuildLookup(const QString &fieldName);
    int nextEditableColumn(int from, int step) const; // -1 when none
    void walkToColumn(int column);
    static bool isOnLastLine(const data::DataSet *ds);
    // Down on the last line: appends when allowed; true when the key was used.
    bool appendOnDown();
    // Appends a line and selects the column in it.
    void appendLine(int column);
    // Typing or Enter in an empty grid that allows insert starts its first line.
    bool appendFirstLine(const QKeyEvent *event);

    QPointer<data::DataSource> m_source;
    QMetaObject::Connection m_sourceConnection;
    data::DataSetModel *m_dataModel = nullptr;
    GridModel *m_model;
    GridDelegate *m_delegate;
    GridColumns m_columns;
    bool m_columnsGiven = false;
    QList<int> m_sectionToColumn; // logical section -> column, -1 for fields without one
    bool m_applying = false;
    bool m_following = false;
    bool m_rowSelect = false;
    bool m_readOnly = false;
    bool m_arrowsScroll = false;
    bool m_enterWalks = false;
    bool m_allowInsert = false;
    CellColourHook m_colourHook;
    QString m_pendingError;
    QSet<QString> m_latinInput;                    // upper-case field names
    QHash<QString, GridLookup> m_lookups;          // by upper-case field name
    QHash<QString, QHash<QString, QString>> m_lookupTexts; // field -> key text -> list text
};

// Freezes a dataset's controls while code walks its rows; everything is
// repainted once at the end.
class FrozenDisplay {
public:
    explicit FrozenDisplay(data::DataSet *dataSet);
    ~FrozenDisplay();
    FrozenDisplay(const FrozenDisplay &) = delete;
    FrozenDisplay &operator=(const FrozenDisplay &) = delete;

private:
    QPointer<data::DataSet> m_dataSet;
};

} // namespace jxc
