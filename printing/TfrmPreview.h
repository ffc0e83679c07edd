#pragma once
// "打印预览": the pages of a report, painted on demand from the page list, one
// at a time: first, previous, next, last page (Home, PgUp, PgDn, End), zoom
// and fit width, "打印(&P)", "PDF", "关闭(&C)" and Esc.

#include "printing/ReportPages.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace jxc::printing {

class PageView;

class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    TfrmPreview(const ReportPages &pages, QWidget *parent = nullptr);

    // What "打印(&P)" and "PDF" do (the print dialog's printer, copies and file).
    std::function<void()> OnPrint;
    std::function<void()> OnPdf;

    int currentPage() const;
    void showPage(int page);
    // 0 fits the width; otherwise percent.
    void setZoom(int percent);
    double zoomFactor() const;
    PageView *pageView() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateControls();
    void applyZoom();

    const ReportPages &m_pages;
    PageView *m_view;
    QScrollArea *m_scroll;
    QComboBox *m_zoom;
    QLabel *m_position;
    QPushButton *m_first, *m_previous, *m_next, *m_last;
    int m_percent = 0;
};

// The page in view, painted when shown; paints count what was painted.
class PageView : public QWidget {
    Q_OBJECT
public:
    PageView(const ReportPages &pages, QWidget *parent);
    int page() const { return m_page; }
    void setPage(int page);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ReportPages &m_pages;
    int m_page = 0;
    double m_zoom = 1;
    int m_paints = 0;
};

} // namespace jxc::printing
