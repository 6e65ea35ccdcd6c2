#pragma once
// Helpers shared by the Updater's tests.
#include "updater/c_HTTPDownload.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <string>
#include <vector>

// Lets events run until the download leaves state 1 or the deadline passes.
inline void waitWhileBusy(c_HTTPDownload& download, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (download.iStatus == 1 && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Lets events run for a while (a peer may still be sending).
inline void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every sStatus a download shows, in order.
struct StatusLog {
    explicit StatusLog(c_HTTPDownload& download) {
        QObject::connect(&download, &c_HTTPDownload::StatusChanged, &download, [this, &download] {
            if (texts.empty() || texts.back() != download.sStatus)
                texts.push_back(download.sStatus);
        });
    }
    std::vector<std::string> texts;
};
