// Renders the main window offscreen, as it looks when the program starts,
// and saves it as a PNG: the README's screenshot.
//
//   QT_QPA_PLATFORM=offscreen screenshot docs/screenshot.png

#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: screenshot OUTPUT.png\n", stderr);
        return 2;
    }
    TForm1 form(duel::processDiceRoller());
    form.show();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
