#pragma once
// What the command-line tools (fwquery and the test network's programs) share in reading
// their arguments: numbers within bounds, files of one entry a line, ending with a message
// and an exit code, and the test network's common options.
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <string>
#include <vector>

// The exit code of a bad option, file or host.
constexpr int kUsageError = 2;

// A whole number within [lo, hi], blanks around it allowed; nothing otherwise.
std::optional<long> NumberArg(const QString& text, long lo, long hi);

// Writes "<program>: message" to standard error, after what standard output holds, and
// ends the program with code.
[[noreturn]] void ExitWithError(int code, const std::string& message);

// One entry of a list file, with its line number (from 1) for messages.
struct ListLine {
    int number = 0;
    std::string text;
};
// The entries of a file of one entry a line: blanks around each taken off, empty lines and
// lines starting with "#" passed over. Nothing, and error set, when it cannot be read.
std::optional<std::vector<ListLine>> ReadListFile(const QString& path, std::string& error);

// Reads the command line of a program of the test network: its own options, --help and
// --exit-on-eof, which ends the program when its standard input closes, so that a crashed
// driver leaves no servers running behind it. --help and a bad option end the program as
// QCommandLineParser::process does.
void ReadToolArguments(QCommandLineParser& parser, const QString& description,
                       const QList<QCommandLineOption>& options);
