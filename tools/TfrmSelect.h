#pragma once
// "资料选择": the remembered choices of one text field (AppSelect, shared by
// all users). The user edits the numbered list and picks an entry for the
// field; whatever the way out, the list, "自动更新" and "默认行" are stored.
// Shared for the run.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace jxc::data {
class DataSet;
}

namespace jxc::tools {

class MoveList;

class TfrmSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelect(QWidget *parent = nullptr);

    // Shows the choices of the dataset's field modally; true when one was put into the field.
    bool execFor(data::DataSet &dataSet, const QString &fieldName);

    MoveList *list() const { return m_list; }
    QLineEdit *numberEdit() const { return m_number; }     // "序号: "
    QLineEdit *defaultRowEdit() const { return m_defaultRow; } // "默认行"
    QCheckBox *autoUpdateCheck() const { return m_autoUpdate; }
    QStringList choices() const;

    void addEntry();    // "增加" (Insert)
    void editEntry();   // "修改" (Ctrl+Enter)
    void deleteEntry(); // "删除" (Ctrl+Delete)
    void choose();      // "选中" (Enter, double click)

    // "  1. text": the three-character number, ". " and the text.
    static QString numbered(int number, const QString &text);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void renumber();
    void updateButtons();
    void selectNumber(const QString &typed);
    void place();

    data::DataSet *m_dataSet = nullptr;
    QString m_field;
    bool m_chosen = false;
    MoveList *m_list;
    QLineEdit *m_number;
    QLineEdit *m_defaultRow;
    QCheckBox *m_autoUpdate;
    QList<QPushButton *> m_needEntries; // enabled only while the list is not empty
};

} // namespace jxc::tools
