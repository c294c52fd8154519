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
#include "form/helptext.h"
#include "ui/utf8.h"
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

// Where each note goes beside the window: its text's box, and the place on
// the window it points at (unscaled). One for each of form::kHelpNotes.
struct NotePlace {
    QRect box;
    QPoint target;
};

const NotePlace kNotePlaces[] = {
    {{532, 4, 154, 86}, {316, 85}},
    {{532, 96, 154, 104}, {316, 133}},
    {{532, 206, 154, 100}, {498, 256}},
    {{532, 312, 154, 100}, {420, 320}},
};
static_assert(std::size(kNotePlaces) == std::size(form::kHelpNotes));

using ui::fromUtf8;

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

    for (std::size_t i = 0; i < std::size(kNotePlaces); ++i) {
        const NotePlace &note = kNotePlaces[i];
        const QPointF target = QPointF(note.target) * kScale + QPointF(4, 4);
        painter.setPen(QPen(accent, 1.5));
        painter.drawLine(target, QPointF(note.box.left() - 2, note.box.top() + 8));
        painter.setBrush(accent);
        painter.drawEllipse(target, 3, 3);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(ink);
        painter.setFont(text);
        painter.drawText(note.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         fromUtf8(form::kHelpNotes[i]));
    }

    // How to read a log, under the window, with its entries at full size.
    const int top = 4 + scaled.height() + 8;
    painter.setFont(bold);
    painter.setPen(ink);
    painter.drawText(QPoint(8, top + 12), fromUtf8(form::kLogReadingTitle));
    int y = top + 22;
    for (const form::LogEntryNote &note : form::kLogEntryNotes) {
        painter.setFont(bold);
        painter.setPen(accent);
        painter.drawText(QRect(8, y, 130, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         fromUtf8(note.entry));
        painter.setFont(text);
        painter.setPen(ink);
        painter.drawText(QRect(140, y, 450, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("— ") + fromUtf8(note.meaning));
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

    duel::ReplayClock clock({});
    for (const auto &[die1, die2] : form::kExampleDice)
        clock.pushDice(die1, die2);
    duel::DiceRoller dice(clock);
    TForm1 form(dice);

    QStringList fields;
    for (const std::string_view field : form::kExampleFields)
        fields << fromUtf8(field);
    form.enterParameters(fields);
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
