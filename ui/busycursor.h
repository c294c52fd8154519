#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shows the busy cursor (an arrow with an hourglass) for as long as it lives:
// something is being worked out, and the window still answers meanwhile.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
