#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

namespace ui {
namespace {

const QString kTahoma = QStringLiteral("Tahoma");

// Where Debian's fonts-wine puts its regular Tahoma.
const char *const kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// Emboldened regular Tahoma, widened by this much, matches the bold face's
// widths: 353 and 252 px against the window's 354 and 254 px labels.
constexpr int kSyntheticBoldStretch = 115;

struct InterfaceFont {
    QString family;
    int boldStretch = QFont::Unstretched;
};

InterfaceFont findOrRegisterTahoma()
{
    if (QFontDatabase::families().contains(kTahoma))
        return {kTahoma};
    QFontDatabase::addApplicationFont(QString::fromUtf8(kWineTahoma));
    if (QFontDatabase::families().contains(kTahoma))
        return {kTahoma, kSyntheticBoldStretch};

    std::fprintf(stderr, "quorvane: warning: the Tahoma font was not found (install "
                         "fonts-wine); using the default sans font\n");
    return {QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
}

const InterfaceFont &interfaceFont()
{
    static const InterfaceFont font = findOrRegisterTahoma();
    return font;
}

} // namespace

QString interfaceFontFamily()
{
    return interfaceFont().family;
}

int boldStretch()
{
    return interfaceFont().boldStretch;
}

} // namespace ui
