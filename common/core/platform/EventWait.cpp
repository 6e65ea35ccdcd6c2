#include "core/platform/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

void Wait(float Seconds) {
    if (!(Seconds > 0))
        return;
    // The deadline runs on the monotonic clock, so the time of day never matters.
    // A century is as good as forever and keeps the nanoseconds in range.
    const double seconds = std::min(static_cast<double>(Seconds), 3.2e9);
    const auto nsecs = static_cast<qint64>(seconds * 1e9);
    const QDeadlineTimer deadline =
        QDeadlineTimer::addNSecs(QDeadlineTimer::current(Qt::PreciseTimer), nsecs);
    QEventLoop loop;
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!deadline.hasExpired()) {
        const auto left = static_cast<int>(
            std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
        wake.start(left);
        if (loop.exec() < 0) {
            // The application is quitting and refuses new loops: still no spinning.
            wake.stop();
            QCoreApplication::processEvents();
            QThread::msleep(static_cast<unsigned long>(std::clamp(left, 1, 10)));
        }
    }
}

void RunPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
