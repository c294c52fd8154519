// Draws the About overlay's picture, 705 x 561: a dark top strip with the
// Tarnhollow site's logo, and below it, on a parchment texture, a dedication
// in large capitals saying that the program was made specially for the site.
// The band from y = 320 to 378 is left free for the link label. The result is
// written as a baseline JPEG (three components) with libjpeg.
//
//   QT_QPA_PLATFORM=offscreen make-about-picture data/about.jpg

#include "ui/fonts.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The drawing code below mixes these with literal coordinates, so a change here does not move the
// texts or the flourish.
constexpr int kWidth = 705;
constexpr int kHeight = 561;
constexpr int kStripHeight = 112;
constexpr int kQuality = 90;

const QColor kInk(70, 38, 18);
const QColor kStrip(34, 44, 38);
const QColor kGold(214, 176, 92);

// Smooth value noise in [0, 1]: a random lattice, cosine-interpolated.
class ValueNoise {
public:
    // One more lattice point than cells on each side, so the last cell still has right and lower
    // neighbours: 6 cells take 7 x 7 = 49 values.
    ValueNoise(int cells, unsigned seed) : m_cells(cells), m_values((cells + 1) * (cells + 1))
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (double &value : m_values)
            value = unit(random);
    }

    // x and y in [0, 1].
    double at(double x, double y) const
    {
        const double fx = x * m_cells;
        const double fy = y * m_cells;
        // At x = 1 with 6 cells, fx is 6 and ix is held at 5; tx is then 1, which picks column 6
        // without reading past the lattice.
        const int ix = std::min(static_cast<int>(fx), m_cells - 1);
        const int iy = std::min(static_cast<int>(fy), m_cells - 1);
        const double tx = smooth(fx - ix);
        const double ty = smooth(fy - iy);
        const double top = mix(lattice(ix, iy), lattice(ix + 1, iy), tx);
        const double bottom = mix(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), tx);
        return mix(top, bottom, ty);
    }

private:
    // Flat at both ends, so neighbouring cells join without a crease: 0.25 gives about 0.15, 0.5
    // gives 0.5.
    static double smooth(double t) { return (1 - std::cos(t * M_PI)) / 2; }
    static double mix(double a, double b, double t) { return a + (b - a) * t; }
    double lattice(int x, int y) const { return m_values[y * (m_cells + 1) + x]; }

    int m_cells;
    std::vector<double> m_values;
};

// Old paper: several octaves of noise, faint horizontal fibres, darker edges.
void paintParchment(QImage &image, int top)
{
    // The lattices stretch over the whole page: 6 cells across 705 pixels make blotches about 117
    // wide, 96 cells make specks about 7 wide.
    const ValueNoise coarse(6, 11), middle(24, 23), fine(96, 37);
    std::mt19937 random(1215);
    std::normal_distribution<double> grain(0.0, 4.0);
    for (int y = top; y < image.height(); ++y) {
        // Writing QRgb straight into the line needs a 32-bit image, such as the Format_RGB32 one
        // main passes.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double v = double(y - top) / (image.height() - top);
        // Depends on y alone, so a whole row shifts together and reads as a streak; scaled by 0.3
        // below, it moves a channel by at most 1.8.
        const double fibre = 6 * std::sin(y * 1.7) * std::sin(y * 0.13);
        for (int x = 0; x < image.width(); ++x) {
            const double u = double(x) / image.width();
            // The weights add up to 1, which keeps the cloud in [0, 1] like the noise it is made
            // of.
            const double cloud =
                0.55 * coarse.at(u, v) + 0.3 * middle.at(u, v) + 0.15 * fine.at(u, v);
            // Distance from a point a little above the middle. It is about 0.70 at the bottom left
            // corner, where shade without cloud is about 0.79 and red falls from 246 to about 195.
            const double edge = std::hypot(u - 0.5, (v - 0.45) * 0.9);
            const double shade = 1.0 - 0.45 * std::pow(edge, 2.2) - 0.18 * cloud;
            const double noise = grain(random) + fibre * 0.3;
            // One noise value serves all three channels, so grain alters brightness rather than
            // tint. The clamp matters because qRgb keeps the low eight bits: 258 would turn into
            // 2.
            auto channel = [&](double base) {
                return std::clamp(static_cast<int>(base * shade + noise), 0, 255);
            };
            row[x] = qRgb(channel(246), channel(228), channel(188));
        }
    }
}

// The site's emblem: a shield holding a tower above a hollow, a moon beside it.
void paintEmblem(QPainter &painter, QPointF centre)
{
    painter.save();
    // Shapes are placed relative to the centre. At (74, 54) the shield's outline runs from y = 14
    // to 100, clear of the gold line at 108.
    painter.translate(centre);
    QPainterPath shield;
    shield.moveTo(-34, -40);
    shield.lineTo(34, -40);
    shield.lineTo(34, 2);
    shield.cubicTo(34, 28, 12, 40, 0, 46);
    shield.cubicTo(-12, 40, -34, 28, -34, 2);
    shield.closeSubpath();
    QLinearGradient metal(0, -40, 0, 46);
    metal.setColorAt(0, QColor(120, 32, 28));
    metal.setColorAt(1, QColor(70, 16, 14));
    painter.setPen(QPen(kGold, 3));
    painter.setBrush(metal);
    painter.drawPath(shield);

    // The tower, with battlements and a gate.
    QPainterPath tower;
    tower.moveTo(-12, 20);
    tower.lineTo(-12, -18);
    // Each turn adds a tooth 5 wide and 8 high, then a gap of 4. Teeth start at x = -12, -3 and 6,
    // and the path ends at 15, the right wall.
    for (int i = 0; i < 3; ++i) {
        const double x = -12 + i * 9;
        tower.lineTo(x, -26);
        tower.lineTo(x + 5, -26);
        tower.lineTo(x + 5, -18);
        tower.lineTo(x + 9, -18);
    }
    tower.lineTo(15, -26);
    tower.lineTo(15, 20);
    tower.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    painter.drawPath(tower);
    painter.setBrush(QColor(70, 16, 14));
    painter.drawRoundedRect(QRectF(-4, 6, 8, 14), 4, 4);

    // The hollow: a curved valley under the tower.
    painter.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::RoundCap));
    // Without this the open curve would be filled down from its chord. The control point at y = 40
    // pulls the curve no lower than y = 32.
    painter.setBrush(Qt::NoBrush);
    QPainterPath valley;
    valley.moveTo(-26, 24);
    valley.quadTo(0, 40, 26, 24);
    painter.drawPath(valley);

    // The crescent moon.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    QPainterPath moon;
    moon.addEllipse(QPointF(22, -30), 7, 7);
    // The smaller circle sits up and to the right, so subtracting it leaves a crescent thickest at
    // the lower left.
    QPainterPath bite;
    bite.addEllipse(QPointF(25, -32), 6, 6);
    painter.drawPath(moon.subtracted(bite));
    painter.restore();
}

void paintStrip(QPainter &painter, const QString &family)
{
    QLinearGradient night(0, 0, 0, kStripHeight);
    night.setColorAt(0, kStrip.lighter(125));
    night.setColorAt(1, kStrip.darker(140));
    painter.fillRect(0, 0, kWidth, kStripHeight, night);
    // Gold takes the strip's last four rows, 108 to 111; the ink line below it covers the first
    // two rows of parchment.
    painter.fillRect(0, kStripHeight - 4, kWidth, 4, kGold);
    painter.fillRect(0, kStripHeight, kWidth, 2, kInk);

    paintEmblem(painter, QPointF(74, 54));

    QFont title(family);
    // Sizes are in pixels, not points, so the layout does not vary with the screen's resolution.
    title.setPixelSize(50);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    painter.setFont(title);
    // The translucent shadow goes first, 2 pixels right and down, so that the gold letters cover
    // it.
    painter.setPen(QColor(0, 0, 0, 120));
    painter.drawText(QRect(132, 18, 560, 58), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("TARNHOLLOW"));
    painter.setPen(kGold);
    painter.drawText(QRect(130, 16, 560, 58), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("TARNHOLLOW"));

    QFont motto(family);
    motto.setPixelSize(16);
    motto.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(motto);
    painter.setPen(QColor(228, 214, 180));
    painter.drawText(QRect(134, 74, 560, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ролевой форум · дуэли · хроники"));
}

void paintDedication(QPainter &painter, const QString &family)
{
    const QString lines[] = {
        QStringLiteral("ЭТА ПРОГРАММА"),
        QStringLiteral("СДЕЛАНА СПЕЦИАЛЬНО"),
        QStringLiteral("ДЛЯ САЙТА"),
    };
    QFont capitals(family);
    capitals.setPixelSize(44);
    capitals.setBold(true);
    capitals.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(capitals);
    // Three boxes of 56 start at 140, 196 and 252 and end at 308, above the link's band; a fourth
    // line would run into it.
    int top = 140;
    for (const QString &line : lines) {
        const QRect box(0, top, kWidth, 56);
        // A pale copy under the ink, offset by 2 pixels, makes the letters look pressed into the
        // paper.
        painter.setPen(QColor(255, 250, 235, 150));
        painter.drawText(box.translated(2, 2), Qt::AlignCenter, line);
        painter.setPen(kInk);
        painter.drawText(box, Qt::AlignCenter, line);
        top += 56;
    }

    // A flourish under the link's band, and a thin frame round the page.
    painter.setPen(QPen(kInk, 2));
    painter.drawLine(180, 396, 525, 396);
    painter.setBrush(kInk);
    // 352.5 is the middle of the line from 180 to 525 and of the page's width.
    painter.drawEllipse(QPointF(352.5, 396), 5, 5);
    // The frame must be an outline: with the ink brush still set, drawRect would paint over the
    // dedication.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(120, 84, 40), 2));
    painter.drawRect(QRectF(10, kStripHeight + 10, kWidth - 20, kHeight - kStripHeight - 20));

    QFont small(family);
    small.setPixelSize(13);
    painter.setFont(small);
    painter.setPen(kInk);
    painter.drawText(QRect(24, 520, 400, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Quorvane: калькулятор дуэлей"));
}

// Writes `image` as a baseline JPEG with three YCbCr components.
bool writeJpeg(const QImage &image, const char *path)
{
    // Three bytes a pixel in the order red, green, blue, as input_components and JCS_RGB tell
    // libjpeg below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors); // a libjpeg error ends this tool
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set first, and resets the other settings, so quality and coding options
    // must follow it.
    jpeg_set_defaults(&info); // baseline, sequential
    jpeg_set_quality(&info, kQuality, TRUE);
    // Huffman tables are worked out for this picture, which makes the file smaller at the cost of
    // an extra pass.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself. Rows are fetched one by one because Qt
    // pads them to four bytes: 2115 bytes of pixels take 2116.
    while (info.next_scanline < info.image_height) {
        auto *row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg leaves the file open; a failed close counts as a failed write.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes before the argument check because Qt removes the options it knows from argc and argv,
    // and before any font is used.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make-about-picture OUTPUT.jpg\n", stderr);
        return 2;
    }
    const QString family = ui::interfaceFontFamily();

    // The pixels start uninitialised: paintParchment fills rows 112 to 560 and paintStrip rows 0
    // to 111, so both are needed.
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // Overwrites pixels directly, so it must run before anything is painted on the page.
    paintParchment(picture, kStripHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintStrip(painter, family);
    paintDedication(painter, family);
    painter.end();

    if (!writeJpeg(picture, argv[1])) {
        std::fprintf(stderr, "make-about-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
