// Renders the main window offscreen, as it looks when the program starts,
// and saves it as a PNG: the README's screenshot. With "help" or "about" the
// matching overlay is opened first.
//
//   QT_QPA_PLATFORM=offscreen screenshot docs/screenshot.png [help|about]

#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString overlay = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc < 2 || argc > 3 || !QStringList{"", "help", "about"}.contains(overlay)) {
        std::fputs("usage: screenshot OUTPUT.png [help|about]\n", stderr);
        return 2;
    }
    TForm1 form(duel::processDiceRoller());
    form.show();
    if (overlay == QLatin1String("help"))
        form.ForHelpClick();
    else if (overlay == QLatin1String("about"))
        form.btn3Click();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
