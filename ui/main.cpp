#include "desktop.h"
#include "fonts.h"
#include "form/formlayout.h"
#include "journalstore.h"
#include "tform1.h"

#include "duel/diceroller.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!ui::graphicalDesktopAvailable()) {
        std::fputs("quorvane: needs a graphical desktop (neither DISPLAY nor WAYLAND_DISPLAY "
                   "is set)\n",
                   stderr);
        return 1;
    }

    // Quorvane takes no command line: whatever a launcher passes is ignored
    // rather than read as Qt options.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(form::kApplicationId.data(),
                                                            form::kApplicationId.size()));
    // Every control draws in Tahoma; as the application's font too, it spares
    // Qt loading the system's default font for its own uses, which the window
    // never shows.
    QApplication::setFont(QFont(ui::interfaceFontFamily()));
    TForm1 form(duel::processDiceRoller(), {}, JournalStore::defaultPath());
    form.show();
    return app.exec();
}
