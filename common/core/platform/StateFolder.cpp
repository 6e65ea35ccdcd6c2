#include "core/platform/StateFolder.h"

#include "core/platform/DosPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
// Where a per-user install with the default prefix keeps its state.
QString perUserInstallFolder() {
    return QDir::homePath() + QStringLiteral("/.local/lib/fragwatch-suite");
}

// Copies the state files a per-user install kept; formats are the same. Says so in one
// line when there was any.
void takeOverPerUserState(const QString& stateFolder) {
    const QString from = perUserInstallFolder();
    int copied = 0;
    for (const char* name : {"slist.txt", "plist.txt", "Playdeck.ini"}) {
        const QString source = from + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo(source).isFile() &&
            QFile::copy(source, stateFolder + QLatin1Char('/') + QLatin1String(name)))
            ++copied;
    }
    if (copied > 0)
        std::fprintf(stderr, "%s: took over the state of your per-user install: %s to %s\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(from),
                     qPrintable(stateFolder));
}

// The user's state folder, made private to the user when it is new.
QString madeUserStateFolder() {
    const QString folder = UserStateFolder();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Only the start that makes the folder takes over older state, so it happens once.
    if (QDir().mkdir(folder, ownerOnly))
        takeOverPerUserState(folder);
    return folder;
}
} // namespace

const char* const kPackageMarker = SUITE_PACKAGE_MARKER;

bool IsPackagedInstall(const std::string& programFolder) {
    return QFileInfo(NativePath(programFolder) + QLatin1Char('/') + QLatin1String(kPackageMarker))
        .isFile();
}

QString UserStateFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG folders given as relative paths are ignored, as desktops ignore them.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base) + QStringLiteral("/FragSuite");
}

std::string StateFolder(const std::string& programFolder) {
    const QFileInfo folder(NativePath(programFolder));
    // A folder that is not there keeps its files where they always were: nothing to move.
    if (!folder.isDir() || (folder.isWritable() && !IsPackagedInstall(programFolder)))
        return programFolder;
    return DosPath(madeUserStateFolder());
}
