// Draws the help overlay's picture: the real main window, rendered offscreen,
// with the worked example entered (a mixed duel of 20, 4, 4, 3 against
// 22, 4, 4, 3), its dice replayed and its two logs shown; the corner buttons
// are left out. The window is drawn smaller, beside short notes in Russian on
// which field is which and how to read a log. The picture is 722 x 550 pixels
// in 24-bit colour, laid out for the part its box shows (689 x 545) and clear
// of the overlay's "Вернуться" button in the bottom right corner.
//
//   QT_QPA_PLATFORM=offscreen make-help-picture ui/pictures/help.png

#include "ui/fonts.h"
#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>

#include <cstdio>

namespace {

// What the help box shows of the picture, and the corner its button covers.
const QRect kShown(0, 0, 689, 545);
const QRect kCloseButton(598, 518, 91, 27);
constexpr double kScale = 0.72;

struct Note {
    QRect box;      // where the note's text goes
    QPoint target;  // the place on the window it points at (unscaled)
    const char *text;
};

// Notes beside the window, each pointing at what it explains.
const Note kNotes[] = {
    {{532, 4, 154, 86}, {316, 85},
     "БП — боевой параметр, сила дуэлянта. Попадания его снижают; у кого он "
     "стал 0 или меньше, тот убит."},
    {{532, 96, 154, 104}, {316, 133},
     "ОгнОр и ХолОр — урон выстрела и удара. ОЗ — защита кирасы: она "
     "вычитается из каждого попадания."},
    {{532, 206, 154, 100}, {498, 256},
     "Тип дуэли: на пистолетах стреляют каждый ход, холодным оружием бьются "
     "врукопашную, в смешанной — выстрелы на 1-м и каждом 5-м ходу."},
    {{532, 312, 154, 100}, {420, 320},
     "«Рассчитать дуэль» бросает кости и пишет журналы ходов. Клавиша Enter в "
     "любом поле делает то же."},
};

QImage drawHelpPicture(const QImage &window, const QString &family)
{
    QImage picture(722, 550, QImage::Format_RGB888);
    picture.fill(window.pixel(2, 2)); // the window's own background
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QSize scaled = (QSizeF(window.size()) * kScale).toSize();
    painter.drawImage(QRect(QPoint(4, 4), scaled), window);
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(QRect(QPoint(4, 4), scaled).adjusted(-1, -1, 0, 0));

    QFont text(family);
    text.setPixelSize(12);
    QFont bold = text;
    bold.setBold(true);
    bold.setStretch(ui::boldStretch());
    const QColor ink(30, 30, 30);
    const QColor accent(180, 40, 30);

    for (const Note &note : kNotes) {
        const QPointF target = QPointF(note.target) * kScale + QPointF(4, 4);
        painter.setPen(QPen(accent, 1.5));
        painter.drawLine(target, QPointF(note.box.left() - 2, note.box.top() + 8));
        painter.setBrush(accent);
        painter.drawEllipse(target, 3, 3);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(ink);
        painter.setFont(text);
        painter.drawText(note.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromUtf8(note.text));
    }

    // How to read a log, under the window, with its entries at full size.
    const int top = 4 + scaled.height() + 8;
    painter.setFont(bold);
    painter.setPen(ink);
    painter.drawText(QPoint(8, top + 12), QStringLiteral("Как читать журнал ходов"));
    const std::pair<const char *, const char *> entries[] = {
        {"20(3) |", "боевой параметр перед ходом и выпавший кубик; записи идут по ходам"},
        {"убит: поражение;", "последняя запись павшего дуэлянта"},
        {"17(5);", "последняя запись победителя: что у него осталось и его последний кубик"},
        {"убит: ничья;", "оба пали в одном ходу"},
    };
    int y = top + 22;
    for (const auto &[entry, meaning] : entries) {
        painter.setFont(bold);
        painter.setPen(accent);
        painter.drawText(QRect(8, y, 130, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(entry));
        painter.setFont(text);
        painter.setPen(ink);
        painter.drawText(QRect(140, y, 450, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("— ") + QString::fromUtf8(meaning));
        y += 20;
    }
    painter.end();
    return picture;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make-help-picture OUTPUT.png\n", stderr);
        return 2;
    }

    duel::ReplayClock clock = duel::ReplayClock::forDice(
        {{3, 6}, {5, 1}, {1, 1}, {3, 6}, {6, 5}, {2, 5}, {4, 6}, {2, 5}});
    duel::DiceRoller dice(clock);
    TForm1 form(dice);

    form.enterParameters({"20", "4", "4", "3", "22", "4", "4", "3"});
    form.findChild<QRadioButton *>(QStringLiteral("fire3"))->setChecked(true);
    form.btn1Click();

    // Everything in the window's top right corner opens an overlay; the
    // picture shows the duel fields only.
    for (QWidget *button : form.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->y() < 40 && button->x() > 600)
            button->hide();
    }
    form.show();

    const QImage window = form.grab().toImage();
    const QImage picture = drawHelpPicture(window, form.font().family());
    if (picture.size() != QSize(722, 550) || !picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "make-help-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
