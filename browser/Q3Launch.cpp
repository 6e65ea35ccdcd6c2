/*
 * Turns a launch request into two text files and a started batch file. LaunchGame checks the
 * paths, enters the game's folder, writes the game's start file when a server is given, then
 * writes the batch file and starts it. The texts are built by GameConfigText and LaunchBatchText,
 * apart from the writing, and both go through joinLines, whose line ends writeFile depends on.
 * Each step runs only if the one before it succeeded, so the batch file is not started after a
 * failed check or write.
 */
#include "Q3Launch.h"

#include "Dialogs.h"
#include "DosPath.h"
#include "EventWait.h"
#include "PlatformError.h"
#include "ProgramStart.h"
#include "Q3Location.h"
#include "Q3Paths.h"
#include "Text.h"
#include "c_FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {
const std::string kCrLf = "\r\n";
// This name is joined to a folder that ends in a backslash, while kBatchName is joined to AppPath,
// which has none, so only kBatchName begins with one.
const std::string kConfigName = "BaseQ3\\FragWatch.cfg";
const std::string kBatchName = "\\Q3Launch.bat";
constexpr int32_t kCreateForOutput = 4;
constexpr size_t kMaxPortDigits = 5;
constexpr int kMaxPort = 65535;

void report(const std::string& text) {
    Dialogs::current().MessageBox(text, "FragWatch", MsgIcon::Critical, MsgButtons::Ok);
}

// A native program keeps its whole name even without a "."; the helpers would lose it.
std::string gameFolder(const std::string& quakePath) {
    // IsNativeProgram is true only for a path with a backslash, so rfind finds one here. The
    // folder keeps it: "C:\games\quake3" gives "C:\games\".
    if (IsNativeProgram(quakePath))
        return quakePath.substr(0, quakePath.rfind('\\') + 1);
    return GetPathOnly(quakePath);
}

std::string gameFileName(const std::string& quakePath) {
    if (IsNativeProgram(quakePath))
        return quakePath.substr(quakePath.rfind('\\') + 1);
    return GetFileNameOnly(quakePath, "");
}

// A line break would start a line of the batch file of its own.
bool holdsControlCharacter(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

// The game runs the start file as console commands, so the address may hold nothing
// that could end the connect command and begin another.
bool isUsableAddress(const LaunchServer& server) {
    // The length limit also protects std::stoi below: five digits are at most 99999, which fits an
    // int. "70000" passes the digit test and is refused by the range test, as is "0".
    if (server.ip.empty() || server.port.empty() || server.port.size() > kMaxPortDigits)
        return false;
    for (const char c : server.ip)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    for (const char c : server.port)
        if (c < '0' || c > '9')
            return false;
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
        c_FileIO file;
        if (file.OpenFile(path, kCreateForOutput) == 0)
            return false;
        // The text must end every line with CR LF, as joinLines makes it, because the loop steps
        // from one line end to the next. For "a\r\nb\r\n" start goes 0, 3, 6 and stops at the
        // size.
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find(kCrLf, start);
            file.WriteLine(text.substr(start, end - start));
            start = end + kCrLf.size();
        }
        file.CloseFile();
    }
    // Opened without text translation, so the line ends are compared byte for byte too.
    QFile written(NativePath(path));
    return written.open(QIODevice::ReadOnly) &&
           written.readAll() == QByteArray::fromStdString(text);
}
} // namespace

std::string OwnProgramName() {
    return fromQString(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

std::string GameConfigText(bool PunkBuster, const LaunchServer& server) {
    return joinLines({PunkBuster ? "pb_cl_enable" : "pb_cl_disable",
                      "Connect " + server.ip + ":" + server.port});
}

std::string LaunchBatchText(const LaunchRequest& request) {
    const std::string& game = request.QuakePath;
    // CD alone does not change the current drive, so a line with the drive letter precedes each
    // CD. "Start /w" holds the batch file until the game ends, and only then does it go back to
    // the browser's folder and start it with /Restore.
    return joinLines({
        "@echo off",
        GetDriveLetter(game) + ":",
        "CD " + Quotes(gameFolder(game)),
        "Start /w " + gameFileName(game) + (request.server ? " +exec FragWatch.cfg" : ""),
        GetDriveLetter(request.AppPath) + ":",
        "CD " + Quotes(request.AppPath),
        request.ProgramName + ".exe /Restore",
        "Exit",
    });
}

bool LaunchGame(const LaunchRequest& request,
                const std::function<void(const std::string&)>& start) {
    // Checked before anything is written, since all three strings end up in the lines of the batch
    // file.
    for (const std::string* text : {&request.QuakePath, &request.AppPath, &request.ProgramName})
        if (holdsControlCharacter(*text)) {
            report("The game cannot be launched from a path holding a control character.");
            return false;
        }
    const std::string folder = gameFolder(request.QuakePath);
    // This changes the working directory of the whole process, and it stays changed if a later
    // step fails.
    if (GetDriveLetter(request.QuakePath).empty() || !QDir::setCurrent(NativePath(folder))) {
        report("The game's folder cannot be entered: " + folder);
        return false;
    }
    // Without a server the start file is left alone, and the batch text then has no +exec, so a
    // file from an earlier launch is not run.
    if (request.server) {
        if (!isUsableAddress(*request.server)) {
            report("The selected server's address cannot be used: " + request.server->ip + ":" +
                   request.server->port);
            return false;
        }
        if (!writeFile(folder + kConfigName, GameConfigText(request.PunkBuster, *request.server)))
            return false;
    }
    const std::string batch = request.AppPath + kBatchName;
    if (!writeFile(batch, LaunchBatchText(request)))
        return false;
    RunPendingEvents();
    // Only PlatformError becomes a message and false; other exceptions from start reach the
    // caller.
    try {
        if (start)
            start(batch);
        else
            StartProgram(batch);
    } catch (const PlatformError& error) {
        report("The game could not be started: " + error.description() + ":" +
               std::to_string(error.number()));
        return false;
    }
    return true;
}
