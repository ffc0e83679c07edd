#pragma once
// The designer's miniature page ("预览"): a white page with the margins inset
// (a pixel per mm) and eight strips for 页眉, 标题, 表头, 栏目标题, 正文, 合计,
// 表尾 and 页脚, in their colours and alignments, the table strips in their
// fonts. Arrows point at the strip of the open tab.

#include "printing/PrintLayout.h"

#include <QWidget>

namespace jxc::printing {

class MiniaturePage : public QWidget {
    Q_OBJECT
public:
    enum Strip { PageHeader, Title, TableHead, ColumnTitles, Body, Total, TableFoot, PageFoot, StripCount };
    static constexpr int kWholePage = StripCount; // the pointer at the page itself
    static constexpr int kNoPointer = -1;

    explicit MiniaturePage(QWidget *parent = nullptr);

    void showLayout(const PrintLayout &layout);
    void setPointer(int strip);
    int pointer() const { return m_pointer; }

    // The page and strip rectangles as drawn.
    QRect pageRect() const;
    QRect stripRect(int strip) const;
    static QString stripCaption(int strip);

    QSize sizeHint() const override;

Q_SIGNALS:
    void stripClicked(int strip);
    void pageClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    PrintLayout m_layout;
    int m_pointer = PageHeader;
};

} // namespace jxc::printing
