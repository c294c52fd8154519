#pragma once

#include <QString>
#include <QWidget>

#include <string_view>

namespace ui {

// A control's name from the layout table as Qt holds it (the names are ASCII).
inline QString controlName(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The control named `name` under `root`, or `root` itself for an empty name;
// null when there is none.
inline QWidget *findControl(QWidget *root, std::string_view name)
{
    return name.empty() ? root : root->findChild<QWidget *>(controlName(name));
}

// The control named `name` under `root`, of type T; a missing one stops the
// program at once, as the window cannot work without it.
//
//   auto *secret = ui::requiredControl<QLineEdit>(panel, "edtSecret");
template <typename T>
T *requiredControl(QWidget *root, std::string_view name)
{
    T *found = qobject_cast<T *>(findControl(root, name));
    if (!found)
        qFatal("quorvane: the window has no %s named %.*s", T::staticMetaObject.className(),
               static_cast<int>(name.size()), name.data());
    return found;
}

} // namespace ui
