/*
 * Turns command-line text and list files into checked values for the tools. NumberArg and
 * ReadListFile report bad input by returning nothing and leave the decision to the caller, which
 * usually hands a message to ExitWithError. ReadToolArguments does the parsing itself and can tie
 * the life of the program to its standard input.
 */
#include "tools/toolargs/ToolArgs.h"

#include "core/TextCase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

std::optional<long> NumberArg(const QString& text, long lo, long hi) {
    bool ok = false;
    // ok is also false when the number does not fit a long, so overflow is refused and not
    // clamped.
    const long value = text.trimmed().toLong(&ok);
    if (!ok || value < lo || value > hi)
        return std::nullopt;
    return value;
}

void ExitWithError(int code, const std::string& message) {
    // Standard output is buffered and standard error is not; flushing first keeps the two in order
    // when they share a destination.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 message.c_str());
    std::exit(code);
}

std::optional<std::vector<ListLine>> ReadListFile(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path.toStdString() + ": " + file.errorString().toStdString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    std::vector<ListLine> entries;
    int number = 0;
    for (const std::string_view line :
         TextLines(std::string_view(bytes.constData(), size_t(bytes.size())))) {
        // Counted before the filter, so skipped lines count too: after a comment and an empty
        // line, the first entry has number 3.
        ++number;
        const std::string_view entry = TrimBlanks(line);
        if (!entry.empty() && entry.front() != '#')
            entries.push_back({number, std::string(entry)});
    }
    return entries;
}

namespace {
void quitOnInputEnd(QObject* owner) {
    auto* watch = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, owner);
    QObject::connect(watch, &QSocketNotifier::activated, owner, [watch] {
        char buffer[256];
        // 0 means end of input and a negative result an error; both end the program. Anything else
        // read is thrown away.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            // A closed input stays readable, so the notifier would go on firing until the loop
            // ends.
            watch->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}
} // namespace

void ReadToolArguments(QCommandLineParser& parser, const QString& description,
                       const QList<QCommandLineOption>& options) {
    const QCommandLineOption exitOnEof(QStringLiteral("exit-on-eof"),
                                       QStringLiteral("End when standard input closes."));
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addOptions(options);
    parser.addOption(exitOnEof);
    // Must follow the addOption calls, since an option not yet added counts as unknown and ends
    // the program.
    parser.process(*QCoreApplication::instance());
    if (parser.isSet(exitOnEof))
        quitOnInputEnd(QCoreApplication::instance());
}
