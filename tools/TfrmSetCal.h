#pragma once
// "计算器": a pop-up four-function calculator that belongs to one numeric
// field. It starts at zero on every show; "=" shows the result and becomes
// "确认", which writes the shown number into the field and closes. One
// instance is shared for the run; the calculator commands (F11) start the
// desktop's calculator program instead, or a free one without a field.

#include <QDialog>

class QLabel;
class QPushButton;

namespace jxc::data {
class DataSet;
}

namespace jxc::tools {

class TfrmSetCal : public QDialog {
    Q_OBJECT
public:
    // A free calculator has no field to write: "=" never becomes "确认".
    explicit TfrmSetCal(QWidget *parent = nullptr, bool free = false);

    // The field that receives the result; set before each modal show.
    data::DataSet *TargetDataSet = nullptr;
    QString TargetFieldName;

    // Shows the calculator modally for the field; true when a result was written.
    bool execFor(data::DataSet &dataSet, const QString &fieldName);

    // The state of the calculation.
    int CalcState() const { return m_state; } // 0 ready, 1 typing a number, 2 error
    QChar PendingOp() const { return m_pendingOp; }
    long double Accumulator() const { return m_accumulator; }
    bool NegativeFlag() const { return m_negative; }
    QString EntryText() const { return m_entry; }
    QString displayText() const;
    QPushButton *buttonNamed(const QString &name) const; // "Button7", "EqualButton", ...

    // The handlers of the buttons, as clicks call them.
    void FormShow();
    void DoCalc(QPushButton *button);
    void NumberButtonClick(QPushButton *button);
    void PointButtonClick();
    void NegativeButtonClick();
    void BackButtonClick();
    void ClearButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void FormKeyDown(QKeyEvent *event);
    void FormKeyPress(const QString &text);

private:
    QPushButton *addButton(const QString &name, const QString &caption, const QColor &colour, int row, int column,
                           int span = 1);
    void showEntry();
    void fail();
    void confirm();

    bool m_free;
    QLabel *m_display;
    QPushButton *m_equal;
    int m_state = 0;
    QChar m_pendingOp = u'=';
    long double m_accumulator = 0;
    bool m_negative = false;
    QString m_entry = QStringLiteral("0");
};

// F11 ("计算器(&A)", aCalculator, mnuCalculator): the desktop's calculator
// program, or, with none installed, a free calculator without a field.
void StartCalculator(QWidget *parent);

} // namespace jxc::tools
