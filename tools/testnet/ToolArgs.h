#pragma once
// Small helpers shared by the two test-network programs.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

// A whole number within [lo, hi], or nothing.
inline std::optional<long> numberArg(const QString& text, long lo, long hi) {
    bool ok = false;
    const long value = text.toLong(&ok);
    if (!ok || value < lo || value > hi)
        return std::nullopt;
    return value;
}

[[noreturn]] inline void usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 message.c_str());
    std::exit(2);
}

// Ends the program when its standard input closes, so a crashed driver leaves no
// servers running behind it.
inline void quitOnInputEnd(QObject* owner) {
    auto* watch = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, owner);
    QObject::connect(watch, &QSocketNotifier::activated, owner, [watch] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            watch->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}
