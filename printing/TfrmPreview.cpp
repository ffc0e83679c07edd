/*
 * Shows report pages in a dialog. PageView paints one page scaled inside a grey border, and
 * TfrmPreview wraps it in a scroll area with page buttons, a zoom box and print, PDF and close
 * buttons. The current page lives in the view: showPage clamps and sets it, then updateControls
 * refreshes the label and enables the buttons. A zoom choice goes from the combo box through
 * setZoom into m_percent, and applyZoom turns that into the view's factor, with 0 meaning fit to
 * width.
 */
#include "printing/TfrmPreview.h"

#include "printing/PagePainter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace jxc::printing {

namespace {
constexpr int kBorder = 12; // grey around the page
} // namespace

PageView::PageView(const ReportPages &pages, QWidget *parent) : QWidget(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("PageView"));
    setAccessibleName(QStringLiteral("页面"));
}

void PageView::setPage(int page)
{
    m_page = page;
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    // Page sizes count 96-per-inch units: at 96 dpi and zoom 1.5, an 800-wide page makes the view
    // 1200 + 24 = 1224 pixels wide.
    const double scale = zoom * logicalDpiX() / 96.0;
    setFixedSize(int(m_pages.pageWidth * scale) + 2 * kBorder, int(m_pages.pageHeight * scale) + 2 * kBorder);
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const double scale = m_zoom * logicalDpiX() / 96.0;
    const QRectF page(kBorder, kBorder, m_pages.pageWidth * scale, m_pages.pageHeight * scale);
    p.fillRect(page.translated(3, 3), QColor(64, 64, 64));
    p.fillRect(page, Qt::white);
    // After translate and scale, paintPage draws in page units from the page's top-left corner,
    // and the clip keeps it off the shadow and the border.
    p.translate(kBorder, kBorder);
    p.scale(scale, scale);
    p.setClipRect(QRectF(0, 0, m_pages.pageWidth, m_pages.pageHeight));
    paintPage(m_pages, m_page, p);
}

TfrmPreview::TfrmPreview(const ReportPages &pages, QWidget *parent) : QDialog(parent), m_pages(pages)
{
    setWindowTitle(QStringLiteral("打印预览"));
    setObjectName(QStringLiteral("frmPreview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Without auto-default, Return in the dialog does not trigger print or close.
        b->setAutoDefault(false);
        return b;
    };
    m_first = button(QStringLiteral("btnFirst"), QStringLiteral("首页"));
    m_previous = button(QStringLiteral("btnPrior"), QStringLiteral("上一页"));
    m_next = button(QStringLiteral("btnNext"), QStringLiteral("下一页"));
    m_last = button(QStringLiteral("btnLast"), QStringLiteral("末页"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->setAccessibleName(QStringLiteral("缩放"));
    // Data 0 marks fit to width; the other entries carry their percentage.
    m_zoom->addItem(QStringLiteral("适合宽度"), 0);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("labPage"));
    QPushButton *print = button(QStringLiteral("btnPrint"), QStringLiteral("打印(&P)"));
    QPushButton *pdf = button(QStringLiteral("btnPdf"), QStringLiteral("PDF"));
    QPushButton *close = button(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"));

    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_previous, m_next, m_last, m_position, m_zoom})
        bar->addWidget(w);
    bar->addStretch();
    for (QPushButton *b : {print, pdf, close})
        bar->addWidget(b);

    m_view = new PageView(pages, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbPages"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_pages.pageCount() - 1); });
    const std::pair<Qt::Key, QPushButton *> keys[] = {
        {Qt::Key_Home, m_first}, {Qt::Key_PageUp, m_previous}, {Qt::Key_PageDown, m_next}, {Qt::Key_End, m_last}};
    for (const auto &[key, target] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The shortcuts click the buttons, so a disabled button also disables its key.
        connect(shortcut, &QShortcut::activated, target, &QPushButton::click);
    }
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { setZoom(m_zoom->currentData().toInt()); });
    // Print and PDF run the OnPrint and OnPdf callbacks only when these are set.
    connect(print, &QPushButton::clicked, this, [this] {
        if (OnPrint)
            OnPrint();
    });
    connect(pdf, &QPushButton::clicked, this, [this] {
        if (OnPdf)
            OnPdf();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 700);
    applyZoom();
    updateControls();
}

int TfrmPreview::currentPage() const
{
    return m_view->page();
}

void TfrmPreview::showPage(int page)
{
    // With no pages this clamps to page 0; asking for the current page changes nothing.
    page = qBound(0, page, qMax(0, m_pages.pageCount() - 1));
    if (page == currentPage())
        return;
    m_view->setPage(page);
    // A new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
}

void TfrmPreview::setZoom(int percent)
{
    m_percent = percent;
    const int index = m_zoom->findData(percent);
    // Selecting the entry emits currentIndexChanged, which calls setZoom again with the same
    // percent; the index then matches, so the recursion stops there.
    if (index >= 0 && index != m_zoom->currentIndex())
        m_zoom->setCurrentIndex(index);
    applyZoom();
}

double TfrmPreview::zoomFactor() const
{
    return m_view->zoom();
}

void TfrmPreview::applyZoom()
{
    double zoom = m_percent / 100.0;
    if (m_percent <= 0) {
        // The vertical scroll bar is counted as shown: a page taller than the view has one.
        const int room = m_scroll->width() - 2 * m_scroll->frameWidth()
                         - m_scroll->verticalScrollBar()->sizeHint().width() - 2 * kBorder - 4;
        // As an example, a 900-pixel scroll area with a 1-pixel frame and a 17-pixel scroll bar
        // leaves 900 - 2 - 17 - 24 - 4 = 853, so a 794-wide page at 96 dpi gets zoom 1.07; the
        // factor never drops below 0.1.
        zoom = qMax(0.1, room / (m_pages.pageWidth * logicalDpiX() / 96.0));
    }
    m_view->setZoom(zoom);
}

void TfrmPreview::updateControls()
{
    const int page = currentPage();
    const int count = m_pages.pageCount();
    m_position->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(count));
    m_position->setAccessibleName(m_position->text());
    m_first->setEnabled(page > 0);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(page + 1 < count);
}

void TfrmPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The scroll area has its final width once the dialog is shown, so the zoom is computed again.
    applyZoom();
}

void TfrmPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only fit to width depends on the dialog's size.
    if (m_percent <= 0)
        applyZoom();
}

} // namespace jxc::printing
