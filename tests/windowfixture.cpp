/*
 * Shows the main window, waits until it is ready and then lets tests drive it by control name.
 * Clicks and text reads go through find(), which ends the run on an unknown name, so they need no
 * null check. Parameters are handed straight to the form rather than typed.
 */
#include "windowfixture.h"

#include "ui/controltext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The form is the last member, so it is built after the dice and journal folder it uses and
// destroyed before them.
WindowFixture::WindowFixture(TForm1::OddsFunction odds, QString journal)
    : form(std::make_unique<TForm1>(
          dice, std::move(odds),
          journal.isEmpty() ? journalFolder.filePath(QStringLiteral("journal.sqlite")) : journal))
{
    form->show();
    QApplication::setActiveWindow(form.get());
    // X11 without a window manager (Xvfb alone) makes no window active: shown
    // is what the tests run there need.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!QTest::qWaitForWindowActive(form.get(), x11 ? 500 : 5000)
        && !(x11 && QTest::qWaitForWindowExposed(form.get())))
        qFatal("the window did not become active");
}

QString WindowFixture::journalPath() const
{
    // Stays the default path even when the constructor was given another journal.
    return journalFolder.filePath(QStringLiteral("journal.sqlite"));
}

QWidget *WindowFixture::find(std::string_view name) const
{
    // A string_view need not end in a null, so its length is passed too.
    const QString objectName = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    auto *widget = form->findChild<QWidget *>(objectName);
    if (!widget)
        qFatal("no control named %s", qPrintable(objectName));
    return widget;
}

void WindowFixture::click(const char *name) const
{
    QTest::mouseClick(find(name), Qt::LeftButton);
}

void WindowFixture::clickOddsAndWait() const
{
    click("btnOdds");
    // qWaitFor processes events between checks, so the form can finish meanwhile.
    if (!QTest::qWaitFor([this] { return !form->oddsInProgress(); }, 10'000))
        qFatal("the odds were not worked out within 10 seconds");
}

void WindowFixture::enter(const QStringList &values) const
{
    form->enterParameters(values);
}

QString WindowFixture::text(const char *name) const
{
    return ui::shownText(find(name));
}

QStringList WindowFixture::fieldTexts() const
{
    QStringList all;
    for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        all << edit->objectName() + QLatin1Char('=') + edit->text();
    return all;
}

bool runningUnderWine()
{
#ifdef Q_OS_WIN
    // Wine's ntdll exports wine_get_version; Windows' own does not. The handle is not
    // reference-counted, so nothing is freed.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}
