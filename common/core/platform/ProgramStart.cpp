#include "ProgramStart.h"

#include "DosPath.h"
#include "PlatformError.h"

#include <QFileInfo>
#include <QProcess>

void StartProgram(const std::string& dosPath) {
    const QString path = NativePath(dosPath);
    const QFileInfo info(path);
    if (!info.isFile())
        throw PlatformError(ErrNo::FileNotFound);
    if (!QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath()))
        throw PlatformError(ErrNo::PathFileAccessError);
}
