#include "InstanceLock.h"

#include "Text.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder of this user's alone: made if need be, owned by the user, open to nobody else.
bool ownPrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}
} // namespace

// Without a runtime folder, a folder in the user's own cache folder, never the shared
// temporary folder, where another user could make the lock's folder or the lock first.
QString RuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return runtime;
    }
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        QStringLiteral("/FragSuite-runtime");
    return ownPrivateFolder(own) ? own : QString();
}

bool InstanceLock::Acquire(const std::string& programName) {
    const QString folder = RuntimeFolder();
    if (folder.isEmpty()) {
        // Better a second instance than none at all.
        std::fprintf(stderr,
                     "%s: no private folder for the instance lock; a second start is "
                     "not noticed.\n",
                     programName.c_str());
        return true;
    }
    lock_ = std::make_unique<QLockFile>(folder + QLatin1Char('/') + toQString(programName) +
                                        QStringLiteral(".lock"));
    // A running instance may run for days: only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    lock_.reset();
    return false;
}
