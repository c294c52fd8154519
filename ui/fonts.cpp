/*
 * Settles the interface's font family by trying an installed Tahoma, then Wine's files, then the
 * system's general font.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

namespace ui {
namespace {

const QString kTahoma = QStringLiteral("Tahoma");

// Where Debian's fonts-wine puts its Tahoma (regular and bold).
const char *const kWineTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

QString findOrRegisterTahoma()
{
    if (QFontDatabase::families().contains(kTahoma))
        return kTahoma;
    // The results are not looked at; the second search of the families decides.
    for (const char *file : kWineTahomaFiles)
        QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    if (QFontDatabase::families().contains(kTahoma))
        return kTahoma;

    std::fprintf(stderr, "quorvane: warning: the Tahoma font was not found (install "
                         "fonts-wine); using the default sans font\n");
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QString interfaceFontFamily()
{
    // The first call needs a running QGuiApplication, as the font database does; later ones reuse
    // its answer.
    static const QString family = findOrRegisterTahoma();
    return family;
}

} // namespace ui
