/*
 * Starts the game through a batch file and later tells how that launch ended. LaunchGame checks
 * the request, picks a style for the kind of program, writes the password file or the start file
 * that style needs, then writes and runs the batch file; a failure on the way is reported and ends
 * the launch. The batch file waits for the game and starts the browser again, after which
 * QuickEndMessage can take the runner's report. Both sides find each other by the batch file's
 * path, so QuickEndMessage needs the folder the batch file was written to.
 */
#include "browser/launch/Q3Launch.h"

#include "browser/launch/Q3Paths.h"
#include "core/HostPort.h"
#include "core/InstalledGames.h"
#include "core/c_FileIO.h"
#include "core/platform/BatchRunner.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Processes.h"
#include "core/platform/Text.h"
#include "core/platform/WindowsProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {
const std::string kCrLf = "\r\n";
const std::string kConfigName = "FragWatch.cfg";
// The leading "\" joins it to a folder given without a trailing one.
const std::string kBatchName = "\\Q3Launch.bat";
constexpr int32_t kCreateForOutput = 4;
constexpr size_t kMaxPortDigits = 5;
constexpr int kMaxPort = 65535;
// A game that ends within this many whole seconds did not really start.
constexpr long long kQuickEndSeconds = 2;
constexpr int kOutputLinesShown = 10;
constexpr int kOutputLineWidth = 160;

void report(const std::string& text) {
    Dialogs::current().MessageBox(text, "FragWatch", MsgIcon::Critical, MsgButtons::Ok);
}

// The program's folder with its trailing "\" and its file name: a native program has no
// "." in its name, which the path helpers would take for a folder.
std::string gameFolder(const std::string& quakePath) {
    // "C:\Quake3\quake3" gives "C:\Quake3\" here and "quake3" from gameFileName. Without a "\"
    // npos + 1 wraps to 0, so the folder is empty and the file name is the whole path.
    return quakePath.substr(0, quakePath.rfind('\\') + 1);
}

std::string gameFileName(const std::string& quakePath) {
    return quakePath.substr(quakePath.rfind('\\') + 1);
}

bool holdsControlCharacter(const std::string& text) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast accented letters
    // would count as control characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

} // namespace

std::string LaunchServer::Text() const {
    return HostPortText(ip, port);
}

namespace {
// The game runs the address as part of a console command, so it may hold nothing that
// could end that command and begin another.
bool isUsableAddress(const LaunchServer& server) {
    // The length limit on the port comes first because it keeps std::stoi below from overflowing:
    // five digits reach 99999 at most.
    if (server.ip.empty() || server.port.empty() || server.port.size() > kMaxPortDigits)
        return false;
    // Blanks, ";", "+" and quotes fail here, and so do brackets: an IPv6 address comes bare and
    // Text() puts them on.
    for (const char c : server.ip)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':')
            return false;
    for (const char c : server.port)
        if (c < '0' || c > '9')
            return false;
    // The digits alone do not make a port: "0" and "70000" get this far and are turned down by the
    // range.
    const int port = std::stoi(server.port);
    return port > 0 && port <= kMaxPort;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + kCrLf;
    return text;
}

// Writes the lines and reads them back: a file that does not hold exactly them is never
// used. The file helper has already shown why it failed.
bool writeFile(const std::string& path, const std::string& text) {
    {
        // The inner block ends the helper's life before the file is opened again for the
        // comparison.
        c_FileIO file;
        if (file.OpenFile(path, kCreateForOutput) == 0)
            return false;
        size_t start = 0;
        while (start < text.size()) {
            // Each line is handed over without its CR LF, which WriteLine has to put back for the
            // comparison to hold. The text must end in CR LF, as joinLines makes it, since the
            // loop moves on from the one it finds.
            const size_t end = text.find(kCrLf, start);
            file.WriteLine(text.substr(start, end - start));
            start = end + kCrLf.size();
        }
        file.CloseFile();
    }
    QFile written(NativePath(path));
    // Opened without text mode, so the line ends are compared byte for byte too.
    return written.open(QIODevice::ReadOnly) &&
           written.readAll() == QByteArray::fromStdString(text);
}

// The password in a file only its user may read and write, made so before the password is
// in it. Returns why it could not be written, or "": then nothing of it is left.
std::string writePasswordFile(const QString& folder, const std::string& password) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(kPasswordFileName);
    const auto failure = [&path](const QString& why) {
        return "The password cannot be handed to the game safely: " + fromQString(path) +
               " could not be written (" + fromQString(why) +
               "). The game was not started, since on its command line the password would be "
               "visible to every user of this computer.";
    };
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("its folder cannot be made"));
    QFile file(path);
    // The permissions given to open apply only to a file it creates. One left from an earlier
    // launch keeps its own, so setPermissions narrows them before the password is written.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) ||
        !file.setPermissions(ownerOnly))
        return failure(file.errorString());
    const QByteArray text = QByteArray::fromStdString("set password \"" + password + "\"\n");
    // write may only fill a buffer; a full disk can show first at flush, so both must succeed.
    if (file.write(text) == text.size() && file.flush())
        return {};
    // The system's own words: a failed flush leaves the file's error text empty.
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    // A partly written file may already hold the password, so it goes before the failure is
    // returned. The error text was taken before this, since remove may change errno.
    file.remove();
    return failure(why);
}

// What the request cannot be launched with, or "".
std::string refusal(const LaunchRequest& request) {
    // These texts end up in the batch file or its path, where a line break would start a command
    // of its own.
    for (const std::string* text :
         {&request.QuakePath, &request.AppPath, &request.StatePath, &request.ProgramName})
        if (holdsControlCharacter(*text))
            return "The game cannot be launched from a path holding a control character.";
    const std::string folder = gameFolder(request.QuakePath);
    // This check also acts: on success the process stays in the game's folder. The drive letter is
    // required because the batch file's drive line is built from it.
    if (GetDriveLetter(request.QuakePath).empty() || !QDir::setCurrent(NativePath(folder)))
        return "The game's folder cannot be entered: " + folder;
    if (request.server && !isUsableAddress(*request.server))
        return "The selected server's address cannot be used: " + request.server->Text();
    if (!request.password.empty() && !IsUsablePassword(request.password))
        return std::string("The password cannot be given to the game as typed: it may hold "
                           "letters, digits and ") +
               kPasswordMarks + " only.";
    return {};
}

bool runBatch(const std::string& batch) {
    try {
        Processes::current().RunBatch(batch);
        return true;
    } catch (const PlatformError& error) {
        report("The game could not be started: " + error.description() + ":" +
               std::to_string(error.number()));
        return false;
    }
}

// The last lines of the game's output, control characters made blanks.
std::string outputTail(const QString& log) {
    QFile file(log);
    // A log that cannot be opened gives the same empty text as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Trimming drops the CR of a CR LF line end, and the cut keeps one long line from filling
        // the message box.
        std::string text = line.trimmed().left(kOutputLineWidth).toStdString();
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        if (!text.empty())
            lines.push_back(text);
    }
    // With 25 lines left this starts at index 15 and shows the last ten; with ten or fewer it
    // starts at 0, and the test keeps the unsigned subtraction from wrapping.
    const size_t first = lines.size() > kOutputLinesShown ? lines.size() - kOutputLinesShown : 0;
    std::string tail;
    for (size_t i = first; i < lines.size(); ++i)
        tail += lines[i] + "\n";
    return tail;
}

bool writeAndRunBatch(const LaunchRequest& request, const LaunchStyle& style) {
    const std::string batch =
        (request.StatePath.empty() ? request.AppPath : request.StatePath) + kBatchName;
    if (!writeFile(batch, LaunchBatchText(request, style)))
        return false;
    RunPendingEvents();
    const bool started = runBatch(batch);
    // Done whether or not the run succeeded. Clearing the password in the copy makes
    // LaunchBatchText leave out the whole password argument, in either style.
    if (!request.password.empty()) {
        // The runner has read the file in full: the password is not left on disk.
        LaunchRequest withoutPassword = request;
        withoutPassword.password.clear();
        writeFile(batch, LaunchBatchText(withoutPassword, style));
    }
    return started;
}
} // namespace

const char* const kPasswordFileName = "FragWatch-password.cfg";

std::string PasswordFolder(const std::string& QuakePath) {
    // Empty means there is no per-user folder to use, and LaunchGame then leaves the password on
    // the command line.
    const FoundGame game = IdentifyProgram(QuakePath);
    return game.game && !game.IsWindows() ? fromQString(game.userFolder) : std::string();
}

void ForgetGamePassword(const std::string& QuakePath) {
    const std::string folder = PasswordFolder(QuakePath);
    // Removing a file that is not there does nothing, so this may be called when no password was
    // stored.
    if (!folder.empty())
        QFile::remove(toQString(folder) + QLatin1Char('/') + QLatin1String(kPasswordFileName));
}

const char* const kPasswordMarks = "! # $ ' ( ) * , - . : = ? @ [ ] _ ` { } ~";

bool IsUsablePassword(const std::string& password) {
    // The marks are listed with blanks between them, so strchr would find a blank as well; it is
    // ruled out by its own test.
    for (const char c : password)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            (c == ' ' || !std::strchr(kPasswordMarks, c)))
            return false;
    return !password.empty();
}

LaunchStyle LaunchStyleOf(const std::string& QuakePath) {
    LaunchStyle style;
    style.startFile = IsWindowsImage(NativePath(QuakePath));
    return style;
}

std::string OwnProgramName() {
    // Only the last extension is cut, so "Frag.Watch.exe" gives "Frag.Watch"; the batch text adds
    // ".exe" again.
    return fromQString(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

std::string GameConfigText(bool PunkBuster, const LaunchServer& server) {
    return joinLines({PunkBuster ? "pb_cl_enable" : "pb_cl_disable", "Connect " + server.Text()});
}

std::string LaunchBatchText(const LaunchRequest& request, const LaunchStyle& style) {
    const std::string& game = request.QuakePath;
    std::string arguments;
    // Without a server the game starts bare, and a password in the request is left out too.
    if (request.server) {
        if (!request.password.empty())
            arguments += style.passwordFile ? " +exec " + std::string(kPasswordFileName)
                                            : " +set password " + request.password;
        arguments +=
            style.startFile ? " +exec " + kConfigName : " +connect " + request.server->Text();
    }
    // CD does not change the current drive, so each one follows a line that does. "Start /w" holds
    // the batch file until the game ends; without it the browser would come back while the game is
    // still starting.
    return joinLines({
        "@echo off",
        GetDriveLetter(game) + ":",
        "CD " + Quotes(gameFolder(game)),
        "Start /w " + gameFileName(game) + arguments,
        GetDriveLetter(request.AppPath) + ":",
        "CD " + Quotes(request.AppPath),
        request.ProgramName + ".exe /Restore",
        "Exit",
    });
}

bool LaunchGame(const LaunchRequest& request) {
    // Must come first: the files below are built from texts checked here, and the game's folder is
    // entered here.
    if (const std::string why = refusal(request); !why.empty()) {
        report(why);
        return false;
    }
    LaunchStyle style = LaunchStyleOf(request.QuakePath);
    // A password file is written only for a style without a start file, so the two never occur in
    // one launch and the early return for the start file below leaves no password file behind.
    if (request.server && !request.password.empty() && !style.startFile) {
        const std::string folder = PasswordFolder(request.QuakePath);
        if (!folder.empty()) {
            if (const std::string why = writePasswordFile(toQString(folder), request.password);
                !why.empty()) {
                report(why);
                return false;
            }
            style.passwordFile = true;
        }
    }
    if (request.server && style.startFile &&
        !writeFile(gameFolder(request.QuakePath) + style.dataFolder + "\\" + kConfigName,
                   GameConfigText(request.PunkBuster, *request.server)))
        return false;
    // After a successful start the password file has to stay, since the game may not have read it
    // yet; ForgetGamePassword is for later, when the browser is back.
    const bool started = writeAndRunBatch(request, style);
    // A game that never started reads no password file.
    if (!started && style.passwordFile)
        ForgetGamePassword(request.QuakePath);
    return started;
}

std::optional<std::string> QuickEndMessage(const std::string& StatePath) {
    const std::string batch = StatePath + kBatchName;
    // Whole seconds are compared: a game that ran 2 gives the message, one that ran 3 gives none.
    // The exit status plays no part in the choice.
    const std::optional<BatchEnd> end = TakeBatchEnd(batch);
    if (!end || end->seconds > kQuickEndSeconds)
        return std::nullopt;
    const QString log = BatchReportFiles(NativePath(batch)).log;
    std::string message = "The game ended at once (exit status " + std::to_string(end->status) +
                          "): " + fromQString(end->program) + "\n";
    const std::string tail = outputTail(log);
    message += tail.empty() ? "It wrote nothing.\n" : "Its last words:\n" + tail;
    return message + "All it wrote is in " + DosPath(log);
}
