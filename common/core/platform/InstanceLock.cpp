#include "InstanceLock.h"

#include "Text.h"

#include <QDir>
#include <QStandardPaths>

QString RuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

bool InstanceLock::Acquire(const std::string& programName) {
    const QString folder = RuntimeFolder();
    lock_ = std::make_unique<QLockFile>(folder + QLatin1Char('/') + toQString(programName) +
                                        QStringLiteral(".lock"));
    // A running instance may run for days: only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    lock_.reset();
    return false;
}
