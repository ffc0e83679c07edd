/*
 * Reads and writes one user's per-form panel layout through an IniFile, where each component
 * section holds a rectangle and a per-user section holds Show. save() creates the file's folder
 * before saving. restoreSplitter and keepSplitter link the stored rectangles to a QSplitter's
 * panes by object name: restoring takes only the size along the splitter's orientation, keeping
 * writes the whole pane geometry.
 */
#include "tools/PanelLayout.h"

#include "tools/ToolEnvironment.h"
#include "tools/UserFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSplitter>

namespace jxc::tools {

// The Show section is the user's prefix plus the form name; the path comes from panelLayoutPath
// for the same folder, user and form.
PanelLayoutFile::PanelLayoutFile(const QString &formName)
    : m_showSection(userPrefix(userId()) + formName), m_file(panelLayoutPath(dataFolder(), userId(), formName))
{
}

QRect PanelLayoutFile::geometry(const QString &component, const QRect &design) const
{
    // Each value falls back on its own, so a section holding only Width gives the stored width
    // with the design left, top and height.
    return QRect(m_file.readInteger(component, QStringLiteral("Left"), design.left()),
                 m_file.readInteger(component, QStringLiteral("Top"), design.top()),
                 m_file.readInteger(component, QStringLiteral("Width"), design.width()),
                 m_file.readInteger(component, QStringLiteral("Height"), design.height()));
}

void PanelLayoutFile::setGeometry(const QString &component, const QRect &g)
{
    m_file.writeInteger(component, QStringLiteral("Left"), g.left());
    m_file.writeInteger(component, QStringLiteral("Top"), g.top());
    m_file.writeInteger(component, QStringLiteral("Width"), g.width());
    m_file.writeInteger(component, QStringLiteral("Height"), g.height());
}

bool PanelLayoutFile::show(bool design) const
{
    return m_file.readBool(m_showSection, QStringLiteral("Show"), design);
}

void PanelLayoutFile::setShow(bool show)
{
    m_file.writeBool(m_showSection, QStringLiteral("Show"), show);
}

void PanelLayoutFile::save() const
{
    QDir().mkpath(QFileInfo(m_file.path()).absolutePath());
    m_file.save();
}

void PanelLayoutFile::restoreSplitter(QSplitter *splitter) const
{
    // Horizontal means panes side by side, so the width is the size along the splitter.
    const bool across = splitter->orientation() == Qt::Horizontal;
    QList<int> sizes = splitter->sizes();
    for (int i = 0; i < splitter->count(); ++i) {
        const QWidget *pane = splitter->widget(i);
        // An unnamed pane has no section and keeps its current size.
        if (pane->objectName().isEmpty())
            continue;
        const QRect g = geometry(pane->objectName(), pane->geometry());
        // A missing value falls back to the pane's present geometry, leaving that pane's size as
        // it is.
        sizes[i] = across ? g.width() : g.height();
    }
    splitter->setSizes(sizes);
}

void PanelLayoutFile::keepSplitter(const QSplitter *splitter)
{
    // Unnamed panes are skipped here as well, so nothing is written that restoreSplitter could not
    // find.
    for (int i = 0; i < splitter->count(); ++i)
        if (const QWidget *pane = splitter->widget(i); !pane->objectName().isEmpty())
            setGeometry(pane->objectName(), pane->geometry());
}

} // namespace jxc::tools
