#include "core/platform/WriterLock.h"

#include "core/platform/FileOps.h"
#include "core/platform/PlatformError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr std::chrono::milliseconds kPollInterval{20};

// Whether the open lock file is still the one at the path: a holder removes it as it
// gives the lock up, so a waiter may have locked a file that is gone.
bool stillInPlace(int fd, const QByteArray& path) {
    struct stat held {};
    struct stat now {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}
} // namespace

WriterLock::WriterLock(QString lockFile)
    : path_(std::move(lockFile)) {}

WriterLock::~WriterLock() {
    if (fd_ < 0)
        return;
    // Removed before it is unlocked, so whoever locks it next sees that it is gone.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

// A lock file another user left, that we may not open, is only in the way: our own
// writers always can open theirs.
int WriterLock::OpenLockFile(std::string& why) const {
    const QByteArray path = QFile::encodeName(path_);
    for (bool removed = false;; removed = true) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        int err = errno;
        if (err == EACCES) {
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                return fd;
            err = errno == ENOENT ? err : errno;
        }
        if (err == EACCES && !removed && ::unlink(path.constData()) == 0)
            continue;
        why = SystemError(err, path_).description() + " (" + path_.toStdString() + ")";
        return -1;
    }
}

bool WriterLock::Acquire(std::chrono::milliseconds wait, std::string& why) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const QByteArray path = QFile::encodeName(path_);
    for (;;) {
        const int fd = OpenLockFile(why);
        if (fd < 0)
            return false;
        const int locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (locked == 0 && stillInPlace(fd, path)) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
        if (locked != 0 && locked != EWOULDBLOCK && locked != EINTR) {
            why = SystemError(locked, path_).description() + " (" + path_.toStdString() + ")";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            why = "another program held its lock " + path_.toStdString() + " for " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
                  " seconds";
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}
