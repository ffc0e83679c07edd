#pragma once
// A list whose entries the user puts in order: "上移"/"下移" buttons call
// moveCurrent(), Ctrl+Up and Ctrl+Down do the same, and an entry dragged onto
// another row moves there. Moving past either end beeps and changes nothing;
// with no entry selected the first one is selected instead. Entries keep their
// data (field names, remembered texts) as they move.

#include <QListWidget>

namespace jxc::tools {

class MoveList : public QListWidget {
    Q_OBJECT
public:
    explicit MoveList(QWidget *parent = nullptr);

    // Moves the current entry one row up (-1) or down (+1); false when it did not move.
    bool moveCurrent(int step);
    // The entry that becomes current after entries left: the same row, or the last one.
    void selectRowOrLast(int row);

Q_SIGNALS:
    // Entries were moved, added or removed.
    void entriesChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // An entry dropped onto another row moves to that row.
    void dropEvent(QDropEvent *event) override;
};

} // namespace jxc::tools
