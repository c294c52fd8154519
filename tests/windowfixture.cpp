#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

WindowFixture::WindowFixture()
{
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        qFatal("the window did not become active");
}

QWidget *WindowFixture::find(const char *name) const
{
    auto *widget = form->findChild<QWidget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control named %s", name);
    return widget;
}

void WindowFixture::click(const char *name) const
{
    QTest::mouseClick(find(name), Qt::LeftButton);
}

void WindowFixture::enter(const QStringList &values) const
{
    const char *fields[] = {"edt1", "edt10", "edt2", "edt3", "edt4", "edt11", "edt5", "edt6"};
    for (int i = 0; i < 8; ++i)
        find<QLineEdit>(fields[i])->setText(values[i]);
}

QString WindowFixture::text(const char *name) const
{
    return shownText(find(name));
}

QStringList WindowFixture::fieldTexts() const
{
    QStringList all;
    for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        all << edit->objectName() + QLatin1Char('=') + edit->text();
    return all;
}

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    return {};
}
