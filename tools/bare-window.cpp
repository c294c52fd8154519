// An empty Qt window of Quorvane's size, built like the program: the yardstick
// that tools/measure-startup compares Quorvane's start-up against.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(723, 578);
    window.show();
    return app.exec();
}
