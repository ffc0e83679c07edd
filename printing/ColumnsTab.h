#pragma once
// The designer's tab "栏目": the columns not printed (SrcList), the printed
// ones in print order (DstList), the four buttons that move them (also Ctrl+
// arrows, double clicks and drag and drop), and the panel "设置栏目宽度" with
// the column-width grid dbgColWidth on live data.

#include <QListWidget>
#include <QWidget>

class QPushButton;

namespace jxc {
class DBGrid;
}

namespace jxc::printing {

// A list of column entries: shows each entry's caption, keeps the entry.
class ColumnList : public QListWidget {
    Q_OBJECT
public:
    ColumnList(const QString &name, QWidget *parent = nullptr);
    QStringList entries() const;
    void setEntries(const QStringList &entries);
    static QListWidgetItem *itemFor(const QString &entry);
    // The list the drag came from, for the tab to decide what a drop does.
    ColumnList *partner = nullptr;

Q_SIGNALS:
    // Entries dragged from the partner list were dropped here.
    void droppedFromPartner();
    // Dragging within the list onto the row `row`.
    void movedWithin(int from, int to);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class ColumnsTab : public QWidget {
    Q_OBJECT
public:
    explicit ColumnsTab(QWidget *parent = nullptr);

    ColumnList *srcList() const { return m_src; }
    ColumnList *dstList() const { return m_dst; }
    DBGrid *columnWidths() const { return m_widths; }

    // The four column commands; each does nothing when its button is disabled.
    void addColumns();
    void removeColumns();
    void moveUp();
    void moveDown();

    bool widthPanelShown() const;
    void showWidthPanel();
    // Takes the widths the user dragged and hides the panel.
    void confirmWidthPanel();
    // Shows in dbgColWidth only the printed columns.
    void showPrintedColumns();
    void updateButtons();

Q_SIGNALS:
    void changed();
    void beeped();

private:
    void move(ColumnList *from, ColumnList *to);
    void step(int by);
    void beep();

    ColumnList *m_src;
    ColumnList *m_dst;
    QPushButton *m_add, *m_remove, *m_up, *m_down;
    QWidget *m_panel;
    DBGrid *m_widths;
};

} // namespace jxc::printing
