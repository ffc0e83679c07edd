#pragma once
// TfrmComLbzl: the list window with a record card. pnlList, right of the grid
// beyond Splitter1, shows every column of the current row as title and value
// (StringGrid1); aList shows and hides it. Its width, first visible row and
// whether it is shown are kept per user and form in System/Lbzl.ini, section
// "<NNNN><form name>".

#include "masters/TfrmComJbzl.h"

class QSplitter;
class QTableWidget;

namespace jxc {
class IniFile;
}

namespace jxc::masters {

class TfrmComLbzl : public TfrmComJbzl {
    Q_OBJECT
public:
    static QList<ActionConfig> actionTable();

    explicit TfrmComLbzl(const app::FormContext &context, QWidget *parent = nullptr);

    QWidget *pnlList = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;

    void FormClose() override;
    void dsAfterScroll(data::DataSet &dataSet) override;
    void FormShow() override;
    void aNewExecute() override;
    void aModifyExecute() override;
    void aRefreshExecute() override;
    void aSearchExecute() override;
    virtual void pnlListResize();
    virtual void aListExecute();
    virtual void DBNavigator1BeforeAction(int button);

    // Fills column 2 of the card from the current row (while aList is checked).
    void fillCard();
    // The Lbzl.ini section of this user and form.
    QString cardSection() const;

    bool hasRecordCard() const override { return true; }
    void resetRecordCard() override;

protected:
    // Pixels added to the widest title for the title column, and left free
    // beside the value column.
    int CardTitleMargin = 8;
    int CardValueMargin = 28;
    // The first visible card row is kept too.
    bool KeepsTopRow = true;
    // Without a kept width the panel takes half the screen, or keeps its own width.
    bool DefaultWidthIsOwn = false;
    // Reads and writes the panel's settings; derived panels keep fewer or more.
    virtual void readCardSettings(const IniFile &ini);
    virtual void writeCardSettings(IniFile &ini) const;
    void showCard(bool shown);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCardRows();
    int defaultCardWidth() const;
    void setCardWidth(int width);
    QString cardFile() const;
};

} // namespace jxc::masters
