// Draws the help overlay's picture: the real main window, rendered offscreen,
// with the worked example entered (a mixed duel of 20, 4, 4, 3 against
// 22, 4, 4, 3), its dice replayed and its two logs shown; the corner buttons
// are left out. The picture is 722 x 550 pixels in 24-bit colour.
//
//   QT_QPA_PLATFORM=offscreen make-help-picture ui/pictures/help.png

#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

#include <cstdio>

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

    const QImage picture =
        form.grab(QRect(0, 0, 722, 550)).toImage().convertToFormat(QImage::Format_RGB888);
    if (picture.size() != QSize(722, 550) || !picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "make-help-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
