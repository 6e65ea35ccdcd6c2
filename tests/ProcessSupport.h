#pragma once
// Stand-in programs for tests that start real processes: small shell scripts, and a
// wait for the file one of them leaves behind.
#include "core/platform/EventWait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <csignal>

#include <string>

// Writes an executable shell script.
inline void writeScript(const QString& path, const std::string& body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(("#!/bin/sh\n" + body).c_str());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Waits, running events, until the file exists; false after the time-out.
inline bool waitForFile(const QString& path, int timeoutMs = 15000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        Wait(0.02f);
    }
    return true;
}

// A text in single quotes for a test script.
inline std::string shellWord(const QString& text) {
    std::string word = text.toStdString();
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Sends the signal to the process alone; false when it has ended already (its id is 0
// then, and a signal to 0 would reach the whole process group).
inline bool sendSignal(const QProcess& process, int signalNumber) {
    const qint64 pid = process.state() == QProcess::NotRunning ? 0 : process.processId();
    return pid > 0 && ::kill(pid_t(pid), signalNumber) == 0;
}
