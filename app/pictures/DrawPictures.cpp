// Draws the splash and about pictures of JXC at build time, so that the program
// ships JPEG pictures of its own without binary files in the sources.
//
//   jxc-draw-pictures OUTDIR   writes OUTDIR/splash.jpg and OUTDIR/about.jpg

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// file is the name inside the output folder; subtitle is UTF-8 text.
struct Picture {
    const char *file;
    QSize size;
    const char *subtitle;
};

void drawBars(QPainter &p, const QRect &area)
{
    // A small rising bar chart: stock coming in, sales going out.
    const int heights[] = {30, 46, 38, 62, 74, 90};
    const int bars = int(std::size(heights));
    const int gap = 6;
    // Equal bar widths after the gaps: a width of 140 with 6 bars and gaps of 6 gives (140 - 30) /
    // 6 = 18 pixels.
    const int width = (area.width() - gap * (bars - 1)) / bars;
    for (int i = 0; i < bars; ++i) {
        // Heights are percentages of the area: 90 on a height of 110 gives 99 pixels.
        const int h = area.height() * heights[i] / 100;
        QRect bar(area.left() + i * (width + gap), area.bottom() - h, width, h);
        // Alpha grows from 60 to 185, so later bars are more opaque.
        p.fillRect(bar, QColor(255, 255, 255, 60 + i * 25));
    }
    QPainterPath trend;
    // The curve starts a quarter of the way up on the left and ends at the top-right corner.
    trend.moveTo(area.left(), area.bottom() - area.height() * 25 / 100);
    trend.cubicTo(area.left() + area.width() / 3, area.bottom() - area.height() / 3,
                  area.left() + area.width() * 2 / 3, area.top() + area.height() / 3, area.right(),
                  area.top());
    p.setPen(QPen(QColor(255, 214, 102), 3));
    p.drawPath(trend);
}

QImage draw(const Picture &pic)
{
    // RGB32 carries no alpha, which suits JPEG output.
    QImage image(pic.size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, pic.size.width(), pic.size.height());
    sky.setColorAt(0, QColor(18, 74, 140));
    sky.setColorAt(1, QColor(40, 140, 170));
    p.fillRect(image.rect(), sky);

    // A 140 by 110 chart whose right edge sits 30 pixels from the picture's right edge: 441 - 170
    // + 140 = 411.
    drawBars(p, QRect(pic.size.width() - 170, 40, 140, 110));

    QFont big(QStringLiteral("Noto Sans CJK SC"));
    big.setPixelSize(64);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRect(28, 30, 240, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("JXC"));

    // Copies of the big font keep its family; only the size and weight change.
    QFont title = big;
    title.setPixelSize(24);
    p.setFont(title);
    p.drawText(QRect(28, 110, 400, 36), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("进销存管理系统 2.0"));

    QFont small = big;
    small.setBold(false);
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(220, 235, 245));
    p.drawText(QRect(28, 150, 400, 22), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(pic.subtitle));

    // A translucent 44-pixel band along the bottom, with the last line of text drawn over it.
    p.fillRect(QRect(0, pic.size.height() - 44, pic.size.width(), 44), QColor(0, 0, 0, 70));
    p.drawText(QRect(28, pic.size.height() - 44, pic.size.width() - 56, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("服务热线 400-000-2020    jxc@example.org"));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication exists, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exit code 2 when no output folder is given.
    if (argc < 2) return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const Picture pictures[] = {
        {"splash.jpg", QSize(441, 255), "采购 · 销售 · 库存 · 收支 · 报表"},
        {"about.jpg", QSize(444, 250), "联系我们：单击图片关闭"},
    };
    for (const Picture &pic : pictures)
        if (!draw(pic).save(out.filePath(QString::fromLatin1(pic.file)), "JPG", 90)) return 1;
    return 0;
}
