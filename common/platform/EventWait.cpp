#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

void Wait(float Seconds) {
    if (!(Seconds > 0))
        return;
    // The deadline runs on the monotonic clock, so the time of day never matters.
    const auto nsecs = static_cast<qint64>(static_cast<double>(Seconds) * 1e9);
    const QDeadlineTimer deadline =
        QDeadlineTimer::addNSecs(QDeadlineTimer::current(Qt::PreciseTimer), nsecs);
    QEventLoop loop;
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!deadline.hasExpired()) {
        const auto left = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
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
