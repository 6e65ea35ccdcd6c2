/*
 * Starts a program detached in its own folder, once its file is known to exist. Off Windows a
 * "bat" suffix, in either case, hands the DOS path to the batch runner instead.
 */
#include "ProgramStart.h"

#include "BatchRunner.h"
#include "DosPath.h"
#include "PlatformError.h"

#include <QFileInfo>
#include <QProcess>

void StartProgram(const std::string& dosPath) {
    const QString path = NativePath(dosPath);
    const QFileInfo info(path);
    if (!info.isFile())
        throw PlatformError(ErrNo::FileNotFound);
#ifndef Q_OS_WIN
    if (info.suffix().compare(QStringLiteral("bat"), Qt::CaseInsensitive) == 0) {
        StartBatchFile(dosPath);
        return;
    }
#endif
    if (!QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath()))
        throw PlatformError(ErrNo::PathFileAccessError);
}
