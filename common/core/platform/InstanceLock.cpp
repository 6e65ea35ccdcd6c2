#include "core/platform/InstanceLock.h"

#include "core/platform/FileOps.h"
#include "core/platform/Text.h"

#include <QStandardPaths>

#include <cstdio>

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
    return OwnPrivateFolder(own).empty() ? own : QString();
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
