#include "core/platform/BatchRunner.h"

#include "core/TextCase.h"
#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Text.h"
#include "core/platform/WindowsProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <map>
#include <optional>
#include <vector>

namespace {
const QString kShell = QStringLiteral("/bin/sh");
constexpr char kBlank = ' ';
constexpr char kTab = '\t';

bool isBlank(char c) {
    return c == kBlank || c == kTab;
}

// The first word (up to a blank) and the rest after the blanks that follow it.
std::pair<std::string, std::string> firstWord(const std::string& text) {
    size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    return {text.substr(0, end), std::string(TrimBlanks(std::string_view(text).substr(end)))};
}

// Arguments as the command interpreter splits them: blanks separate, double quotes
// group and are dropped.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (isBlank(c) && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

QString shellQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDriveChange(const std::string& line) {
    return line.size() == 2 && line[1] == ':' && isLetter(line[0]);
}

// The drive letter of an absolute DOS path in upper case, or 0.
char driveOf(const std::string& path) {
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\' || !isLetter(path[0]))
        return 0;
    return char(std::toupper(static_cast<unsigned char>(path[0])));
}

// Where the batch stands: a current drive and a current folder on each drive, in DOS form.
class BatchState {
public:
    explicit BatchState(const std::string& startFolder)
        : drive_(driveOf(startFolder)) {
        folders_[drive_] = startFolder;
    }

    std::string folder() const { return folderOf(drive_); }

    // The shell line that enters the current drive's current folder, which must be there
    // now: a batch that would run its programs elsewhere is not run at all.
    QString enterCurrent() const {
        const QString native = NativePath(folder());
        if (!QFileInfo(native).isDir())
            throw PlatformError(ErrNo::PathNotFound, "Folder not found: " + folder());
        return QStringLiteral("cd -- ") + shellQuoted(native) + QStringLiteral(" || exit 1");
    }

    QString changeDrive(char letter) {
        drive_ = char(std::toupper(static_cast<unsigned char>(letter)));
        return enterCurrent();
    }

    // CD: a folder of the current drive or, with a drive in front, of that drive.
    QString changeFolder(const std::string& target) {
        if (target.empty())
            return {};
        const std::string full = absolute(target);
        const char drive = char(std::toupper(static_cast<unsigned char>(full[0])));
        folders_[drive] = full;
        return drive == drive_ ? enterCurrent() : QString();
    }

    // A DOS path made absolute against the current drive and folder.
    std::string absolute(const std::string& path) const {
        if (path.size() >= 2 && path[1] == ':') {
            const char drive = char(std::toupper(static_cast<unsigned char>(path[0])));
            const std::string rest = path.substr(2);
            if (!rest.empty() && rest[0] == '\\')
                return std::string(1, drive) + ':' + rest;
            return join(folderOf(drive), rest);
        }
        if (!path.empty() && path[0] == '\\')
            return std::string(1, drive_) + ':' + path;
        return join(folder(), path);
    }

private:
    std::string folderOf(char drive) const {
        const auto found = folders_.find(drive);
        return found != folders_.end() ? found->second : std::string(1, drive) + ":\\";
    }

    static std::string join(const std::string& folder, const std::string& name) {
        if (name.empty())
            return folder;
        return folder.back() == '\\' ? folder + name : folder + '\\' + name;
    }

    char drive_ = 'Z';
    std::map<char, std::string> folders_;
};

// The program and its arguments. An unquoted program name with blanks is found as
// Windows finds it: the shortest run of words that names a file of the current folder.
std::pair<QString, std::vector<std::string>> programAndArguments(const BatchState& state,
                                                                 const std::string& text) {
    const size_t quote = text.find('"');
    for (size_t end = text.find(kBlank); end < quote; end = text.find(kBlank, end + 1)) {
        const QString candidate = NativePath(state.absolute(text.substr(0, end)));
        if (QFileInfo(candidate).isFile())
            return {candidate, splitArguments(text.substr(end))};
    }
    if (quote == std::string::npos && text.find(kBlank) != std::string::npos) {
        const QString whole = NativePath(state.absolute(text));
        if (QFileInfo(whole).isFile())
            return {whole, {}};
    }
    std::vector<std::string> words = splitArguments(text);
    if (words.empty())
        return {};
    const QString program = NativePath(state.absolute(words.front()));
    words.erase(words.begin());
    return {program, words};
}

struct Command {
    QString program; // the file the line names
    QString words;   // the shell words that run it
};

// The command of a line; every failure is found here, before the batch runs.
Command command(const BatchState& state, const std::string& commandText) {
    const auto [program, arguments] = programAndArguments(state, commandText);
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile())
        throw PlatformError(ErrNo::FileNotFound, "Program not found: " + commandText);
    QStringList argumentList;
    for (const std::string& argument : arguments)
        argumentList << toQString(argument);
    QStringList words;
    for (const QString& word : RunnableCommand(info, argumentList))
        words << shellQuoted(word);
    return {info.absoluteFilePath(), words.join(QLatin1Char(' '))};
}

// Turns the lines into shell lines, one at a time.
class ScriptWriter {
public:
    ScriptWriter(const std::string& startFolder, const BatchReport& report)
        : state_(startFolder)
        , report_(report) {}

    // The shell lines of one batch line; none for a line that does nothing.
    QString line(const std::string& line) {
        const auto [word, rest] = firstWord(line);
        if ((EqualsNoCase(word, "@echo") || EqualsNoCase(word, "echo")) &&
            EqualsNoCase(rest, "off"))
            return {};
        if (isDriveChange(line))
            return state_.changeDrive(line[0]);
        if (EqualsNoCase(word, "cd")) {
            std::string target = rest;
            if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
                target = target.substr(1, target.size() - 2);
            return state_.changeFolder(target);
        }
        if (EqualsNoCase(word, "start"))
            return startLine(rest, line);
        if (EqualsNoCase(word, "exit")) {
            ended_ = true;
            return QStringLiteral("exit 0");
        }
        return command(state_, line).words;
    }

    // After "Exit": nothing more is read.
    bool ended() const { return ended_; }

private:
    // "Start", its "/w" switch, then the program: in the background unless it is waited for.
    QString startLine(const std::string& rest, const std::string& line) {
        bool wait = false;
        std::string text = rest;
        while (!text.empty() && text[0] == '/') {
            auto [option, after] = firstWord(text);
            if (!EqualsNoCase(option, "/w") && !EqualsNoCase(option, "/wait"))
                throw PlatformError(ErrNo::InvalidCall, "Batch command not understood: " + line);
            wait = true;
            text = after;
        }
        const Command started = command(state_, text);
        return wait ? waited(started) : started.words + QStringLiteral(" &");
    }

    // A program that is waited for: its output goes to the log (begun anew by the first
    // one), and once it ends its exit status, the whole seconds it ran and its file go to
    // the end file.
    QString waited(const Command& started) {
        const QString redirect = logBegun_ ? QStringLiteral(" >>") : QStringLiteral(" >");
        logBegun_ = true;
        return QStringLiteral("t=$(date +%s)\n") + started.words + redirect +
               shellQuoted(report_.log) +
               QStringLiteral(
                   " 2>&1\ns=$?\nprintf '%s %s\\n%s\\n' \"$s\" \"$(($(date +%s) - t))\" ") +
               shellQuoted(started.program) + QStringLiteral(" >") + shellQuoted(report_.end);
    }

    BatchState state_;
    BatchReport report_;
    bool logBegun_ = false;
    bool ended_ = false;
};
} // namespace

BatchReport BatchReportFiles(const QString& nativeBatch) {
    const QFileInfo info(nativeBatch);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    return {base + QStringLiteral(".log"), base + QStringLiteral(".end")};
}

QString BatchToShellScript(const std::string& batchText, const std::string& startFolder,
                           const BatchReport& report) {
    if (driveOf(startFolder) == 0)
        throw PlatformError(ErrNo::BadFileNameOrNumber);
    ScriptWriter writer(startFolder, report);
    QStringList script;
    for (const std::string_view batchLine : TextLines(batchText)) {
        if (writer.ended())
            break;
        const std::string line(TrimBlanks(batchLine));
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != kTab)
                throw PlatformError(ErrNo::InvalidCall, "Batch line holds a control character");
        if (!line.empty())
            script << writer.line(line);
    }
    script.removeAll(QString());
    return script.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void StartBatchFile(const std::string& dosPath) {
    const QString path = NativePath(dosPath);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw PlatformError(ErrNo::FileNotFound);
    const QByteArray bytes = file.readAll();
    const BatchReport report = BatchReportFiles(path);
    const QString script = BatchToShellScript(std::string(bytes.constData(), bytes.size()),
                                              DosPath(QFileInfo(path).absolutePath()), report);
    // An end file left from an earlier run would speak for this one.
    QFile::remove(report.end);
    QProcess shell;
    shell.setProgram(kShell);
    shell.setArguments({QStringLiteral("-c"), script});
    shell.setWorkingDirectory(QFileInfo(path).absolutePath());
    shell.setStandardInputFile(QProcess::nullDevice());
    if (!shell.startDetached())
        throw PlatformError(ErrNo::PathFileAccessError);
}

std::optional<BatchEnd> TakeBatchEnd(const std::string& batchDosPath) {
    const QString endFile = BatchReportFiles(NativePath(batchDosPath)).end;
    QFile file(endFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    file.close();
    QFile::remove(endFile);
    const qsizetype lineEnd = text.indexOf('\n');
    const QList<QByteArray> numbers = text.left(lineEnd).split(' ');
    bool statusRead = false;
    bool secondsRead = false;
    BatchEnd end;
    if (numbers.size() == 2) {
        end.status = numbers[0].toInt(&statusRead);
        end.seconds = numbers[1].toLongLong(&secondsRead);
    }
    if (!statusRead || !secondsRead || lineEnd < 0)
        return std::nullopt;
    QByteArray program = text.mid(lineEnd + 1);
    if (program.endsWith('\n'))
        program.chop(1);
    end.program = QString::fromLocal8Bit(program);
    return end;
}
