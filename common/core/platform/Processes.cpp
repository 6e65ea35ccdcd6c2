/*
 * Finds the file that a DOS path or command line means and starts it detached in that file's
 * folder. Both ways of starting meet in startDetached, which checks the file and turns failures
 * into PlatformError numbers; batch files branch off to the batch runner before that, except on
 * Windows. CommandLineProgram shares the splitting and lookup but starts nothing.
 */
#include "core/platform/Processes.h"

#include "core/InstalledGames.h"
#include "core/platform/BatchRunner.h"
#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Seam.h"
#include "core/platform/Text.h"
#include "core/platform/WindowsProgram.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
using ProcessesSeam = Seam<Processes, SystemProcesses>;

QString programPath(const QString& program) {
    // This test comes before the one for "/": "C:/Games/a.exe" holds both marks and has to be
    // translated, while a path with "/" alone is taken as native.
    if (program.contains(QLatin1Char('\\')) || program.contains(QLatin1Char(':')))
        return NativePath(fromQString(program));
    if (program.contains(QLatin1Char('/')))
        return program;
    const QString onPath = QStandardPaths::findExecutable(program);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(program, GameSearchPlaces::Current().gameFolders);
}

void startDetached(const QFileInfo& program, const QStringList& arguments) {
    if (!program.isFile())
        throw PlatformError(ErrNo::FileNotFound);
    // The first item is what really runs, which for a Windows image is wine, not the program; the
    // working folder is still the program's own.
    QStringList command = RunnableCommand(program, arguments);
    const QString executable = command.takeFirst();
    if (!QProcess::startDetached(executable, command, program.absolutePath()))
        throw PlatformError(ErrNo::PathFileAccessError);
}
} // namespace

QString CommandLineProgram(const std::string& commandLine) {
    const QStringList parts = QProcess::splitCommand(toQString(commandLine));
    if (parts.isEmpty())
        return {};
    const QString path = programPath(parts.front());
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

Processes& Processes::current() {
    return ProcessesSeam::current();
}

void Processes::setCurrent(Processes* service) {
    ProcessesSeam::setTest(service);
}

void Processes::setProgramProcesses(Processes* service) {
    ProcessesSeam::setProgram(service);
}

void SystemProcesses::StartProgram(const std::string& dosPath) {
    const QFileInfo info(NativePath(dosPath));
#ifndef Q_OS_WIN
    // A batch file that is missing fails isFile and falls through to startDetached, which throws
    // 53.
    if (info.isFile() && info.suffix().compare(QStringLiteral("bat"), Qt::CaseInsensitive) == 0) {
        RunBatch(dosPath);
        return;
    }
#endif
    startDetached(info, {});
}

void SystemProcesses::StartCommandLine(const std::string& commandLine) {
    QStringList parts = QProcess::splitCommand(toQString(commandLine));
    if (parts.isEmpty())
        throw PlatformError(ErrNo::InvalidCall);
    const QString path = programPath(parts.takeFirst());
    // A bare name that no search finds ends here; a native path that leads nowhere is caught by
    // startDetached with the same number.
    if (path.isEmpty())
        throw PlatformError(ErrNo::FileNotFound);
    startDetached(QFileInfo(path), parts);
}

void SystemProcesses::RunBatch(const std::string& dosPath) {
    StartBatchFile(dosPath);
}

bool SystemProcesses::OpenLink(const std::string&) {
    return false;
}
