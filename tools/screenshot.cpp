// Renders the main window offscreen, as it looks when the program starts,
// and saves it as a PNG: the README's screenshot. With "help" or "about" the
// matching overlay is opened first; with "odds", the odds of the worked
// example (a mixed duel of 20, 4, 4, 3 against 22, 4, 4, 3).
//
//   QT_QPA_PLATFORM=offscreen screenshot docs/screenshot.png [help|about|odds]

#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString overlay = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc < 2 || argc > 3 || !QStringList{"", "help", "about", "odds"}.contains(overlay)) {
        std::fputs("usage: screenshot OUTPUT.png [help|about|odds]\n", stderr);
        return 2;
    }
    TForm1 form(duel::processDiceRoller());
    form.show();
    if (overlay == QLatin1String("help"))
        form.ForHelpClick();
    else if (overlay == QLatin1String("about"))
        form.btn3Click();
    else if (overlay == QLatin1String("odds")) {
        form.enterParameters({"20", "4", "4", "3", "22", "4", "4", "3"});
        form.findChild<QRadioButton *>(QStringLiteral("fire3"))->setChecked(true);
        form.btnOddsClick();
        while (form.oddsInProgress())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
