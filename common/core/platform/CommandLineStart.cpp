/*
 * Finds the file that a command line's first word names, then either reports its native path or
 * launches it detached. Both entry points split the line and share one lookup, so they settle on
 * the same file. The query answers a failure with an empty string, while the start throws.
 */
#include "CommandLineStart.h"

#include "DosPath.h"
#include "InstalledGames.h"
#include "PlatformError.h"
#include "Text.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
QString programPath(const QString& program) {
    // A backslash or colon marks a DOS path, as in C:\GAMES\Q.EXE; text with just forward slashes
    // is kept as a native path.
    if (program.contains(QLatin1Char('\\')) || program.contains(QLatin1Char(':')))
        return NativePath(fromQString(program));
    if (program.contains(QLatin1Char('/')))
        return program;
    const QString onPath = QStandardPaths::findExecutable(program);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(program, GameSearchPlaces::Current().gameFolders);
}
} // namespace

QString CommandLineProgram(const std::string& commandLine) {
    const QStringList parts = QProcess::splitCommand(toQString(commandLine));
    if (parts.isEmpty())
        return {};
    const QString path = programPath(parts.front());
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

void StartCommandLine(const std::string& commandLine) {
    QStringList parts = QProcess::splitCommand(toQString(commandLine));
    if (parts.isEmpty())
        throw PlatformError(ErrNo::InvalidCall);
    const QString path = programPath(parts.takeFirst());
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw PlatformError(ErrNo::FileNotFound);
    // takeFirst has removed the program, so parts holds just the arguments.
    if (!QProcess::startDetached(info.absoluteFilePath(), parts, info.absolutePath()))
        throw PlatformError(ErrNo::PathFileAccessError);
}
