#pragma once
// Lets events run until done() holds or ms have passed; whether it held.
#include "EventWait.h"

#include <QDeadlineTimer>

#include <functional>

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        Wait(0.01f);
    }
    return true;
}
