/*
 * Names the suite's data folder and makes private folders from the top down, recursing up to the
 * nearest folder that exists.
 */
#include "core/platform/UserDataFolder.h"

#include "core/platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/FragSuite");
}

void MakePrivateFolder(const QString& nativeFolder) {
    const QString path = QDir::cleanPath(QDir(nativeFolder).absolutePath());
    if (QDir(path).exists())
        return;
    const QString parent = QDir::cleanPath(path + QStringLiteral("/.."));
    if (parent != path)
        MakePrivateFolder(parent);
    // EEXIST is accepted because another process may have made the folder since the check above.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        throw SystemError(errno, path);
}
