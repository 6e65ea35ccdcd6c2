#include "BatchRunner.h"

#include "DosPath.h"
#include "PlatformError.h"
#include "Text.h"
#include "TextCase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

bool isWindowsImage(const QString& nativePath) {
    QFile file(nativePath);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

// Where the batch stands: a current drive and a current folder on each drive, in DOS form.
class BatchState {
public:
    explicit BatchState(const std::string& startFolder)
        : drive_(driveOf(startFolder)) {
        folders_[drive_] = startFolder;
    }

    std::string folder() const { return folderOf(drive_); }

    // The shell line that enters the current drive's current folder.
    QString enterCurrent() const {
        return QStringLiteral("cd -- ") + shellQuoted(NativePath(folder())) +
               QStringLiteral(" || exit 1");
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

QString message(const QString& text) {
    return QStringLiteral("printf '%s\\n' ") + shellQuoted(text) + QStringLiteral(" >&2");
}

// The shell line that runs a program; in the background unless it is waited for.
QString runLine(const BatchState& state, const std::string& commandText, bool wait) {
    const auto [program, arguments] = programAndArguments(state, commandText);
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile())
        return message(QStringLiteral("Program not found: ") + toQString(commandText));
    QStringList words;
    if (isWindowsImage(program)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty())
            return message(QStringLiteral("Windows program needs wine, which is not installed: ") +
                           program);
        words << shellQuoted(wine);
    } else if (!info.isExecutable()) {
        return message(QStringLiteral("Not a program: ") + program);
    }
    words << shellQuoted(info.absoluteFilePath());
    for (const std::string& argument : arguments)
        words << shellQuoted(toQString(argument));
    return words.join(QLatin1Char(' ')) + (wait ? QString() : QStringLiteral(" &"));
}

// "Start", its "/w" switch, then the program.
QString startLine(const BatchState& state, const std::string& rest, const std::string& line) {
    bool wait = false;
    std::string command = rest;
    while (!command.empty() && command[0] == '/') {
        auto [option, after] = firstWord(command);
        if (!EqualsNoCase(option, "/w") && !EqualsNoCase(option, "/wait"))
            throw PlatformError(ErrNo::InvalidCall, "Batch command not understood: " + line);
        wait = true;
        command = after;
    }
    return runLine(state, command, wait);
}
} // namespace

QString BatchToShellScript(const std::string& batchText, const std::string& startFolder) {
    if (driveOf(startFolder) == 0)
        throw PlatformError(ErrNo::BadFileNameOrNumber);
    BatchState state(startFolder);
    QStringList script;
    for (const std::string_view batchLine : TextLines(batchText)) {
        const std::string line(TrimBlanks(batchLine));
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != kTab)
                throw PlatformError(ErrNo::InvalidCall, "Batch line holds a control character");
        if (line.empty())
            continue;
        const auto [word, rest] = firstWord(line);
        if ((EqualsNoCase(word, "@echo") || EqualsNoCase(word, "echo")) &&
            EqualsNoCase(rest, "off"))
            continue;
        if (isDriveChange(line)) {
            script << state.changeDrive(line[0]);
        } else if (EqualsNoCase(word, "cd")) {
            std::string target = rest;
            if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
                target = target.substr(1, target.size() - 2);
            script << state.changeFolder(target);
        } else if (EqualsNoCase(word, "start")) {
            script << startLine(state, rest, line);
        } else if (EqualsNoCase(word, "exit")) {
            script << QStringLiteral("exit 0");
            break;
        } else {
            script << runLine(state, line, true);
        }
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
    const QString script = BatchToShellScript(std::string(bytes.constData(), bytes.size()),
                                              DosPath(QFileInfo(path).absolutePath()));
    QProcess shell;
    shell.setProgram(kShell);
    shell.setArguments({QStringLiteral("-c"), script});
    shell.setWorkingDirectory(QFileInfo(path).absolutePath());
    shell.setStandardInputFile(QProcess::nullDevice());
    if (!shell.startDetached())
        throw PlatformError(ErrNo::PathFileAccessError);
}
