#pragma once
// A document list's panel layout, per user: Column/<NNNN><form>.ini with a
// section per panel and grid (its component name) holding Left, Top, Width
// and Height, and the section <NNNN><form> holding Show, whether the detail
// panel is shown. Missing values read as the design values given. Under Qt's
// layouts Width and Height restore the sizes of a splitter's panes; Left and
// Top are kept as written.

#include "widgets/IniFile.h"

#include <QRect>
#include <QString>

class QSplitter;

namespace jxc::tools {

class PanelLayoutFile {
public:
    explicit PanelLayoutFile(const QString &formName); // this user's file

    QRect geometry(const QString &component, const QRect &design) const;
    void setGeometry(const QString &component, const QRect &geometry);
    bool show(bool design) const;
    void setShow(bool show);
    void save() const; // atomic

    // Each pane of the splitter takes the Width (side by side) or Height
    // (one above the other) stored under its component name.
    void restoreSplitter(QSplitter *splitter) const;
    // Every pane's geometry under its component name.
    void keepSplitter(const QSplitter *splitter);

private:
    QString m_showSection;
    IniFile m_file;
};

} // namespace jxc::tools
