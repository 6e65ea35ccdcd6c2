#include "core/platform/AtomicFile.h"

#include "core/platform/FileOps.h"
#include "core/platform/PlatformError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kNameAttempts = 100;
constexpr int kSuffixLength = 6;
// Creation and clean-up both build names from this mark and kSuffixLength, so leftovers are found
// only while the two agree.
const QString kTemporaryMark = QStringLiteral(".tmp-");
// A new file this old is a leftover of a writer that was killed, never one at work.
constexpr qint64 kLeftoverAgeSeconds = 3600;

QByteArray encoded(const QString& native) {
    return QFile::encodeName(native);
}

// Refuses what opening the target for writing would refuse: a folder, a read-only file.
void checkWritableTarget(const QString& target) {
    // Opened without O_CREAT or O_TRUNC, so the test neither creates a missing target nor alters
    // an existing one.
    const int fd = ::open(encoded(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno == ENOENT)
        return;
    if (errno == EISDIR)
        throw PlatformError(ErrNo::PathFileAccessError);
    throw SystemError(errno, target);
}

QString randomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    return suffix;
}

// New files that killed writers of the same target left behind.
void removeLeftovers(const QString& target) {
    const QFileInfo info(target);
    const QString prefix = info.fileName() + kTemporaryMark;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    // Hidden files are included because a target whose name starts with a dot has leftovers that
    // do too.
    const QFileInfoList found =
        QDir(info.absolutePath())
            .entryInfoList({prefix + QString(kSuffixLength, QLatin1Char('?'))},
                           QDir::Files | QDir::Hidden);
    for (const QFileInfo& leftover : found)
        if (leftover.fileName().startsWith(prefix) && leftover.lastModified() < before)
            QFile::remove(leftover.absoluteFilePath());
}

// Makes the folder's new entry survive a crash as well.
void syncFolder(const QString& target) {
    // A rename is a change to the folder, so flushing the file alone does not cover it. Failures
    // are ignored, as the target has already been replaced.
    const int dir = ::open(encoded(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
} // namespace

AtomicFile::AtomicFile(QString nativeTarget, Access access)
    : target_(std::move(nativeTarget)) {
    const bool ownerOnly = access == Access::OwnerOnly;
    checkWritableTarget(target_);
    struct stat old {};
    const bool hadTarget = ::stat(encoded(target_).constData(), &old) == 0;
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        temporary_ = target_ + kTemporaryMark + randomSuffix();
        fd_ = ::open(encoded(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     ownerOnly ? 0600 : 0666);
        if (fd_ < 0 && errno != EEXIST)
            throw SystemError(errno, target_);
    }
    if (fd_ < 0)
        throw PlatformError(ErrNo::PathFileAccessError);
    // The new file keeps the old one's permissions.
    if (hadTarget && !ownerOnly)
        ::fchmod(fd_, old.st_mode & 07777);
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0)
        throw PlatformError(ErrNo::BadFileNameOrNumber);
    while (!bytes.empty()) {
        // The system may take only part: if 4 of 10 bytes are written, the loop goes on with the
        // other 6. An interrupted call is repeated.
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw SystemError(errno, target_);
        }
        bytes.remove_prefix(size_t(written));
    }
}

void AtomicFile::Commit() {
    if (fd_ < 0)
        throw PlatformError(ErrNo::BadFileNameOrNumber);
    int err = 0;
    // Flushed before the rename; otherwise a crash could leave the target's name on a file whose
    // data never reached the disk. The first error is kept, and any error skips the rename, so the
    // old target stays.
    if (::fsync(fd_) != 0)
        err = errno;
    if (::close(fd_) != 0 && err == 0 && errno != EINTR)
        err = errno;
    // Cleared even when close reported an error, so that Discard cannot close a descriptor number
    // that has since been given to another file.
    fd_ = -1;
    if (err == 0 && ::rename(encoded(temporary_).constData(), encoded(target_).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(encoded(temporary_).constData());
        temporary_.clear();
        throw SystemError(err, target_);
    }
    temporary_.clear();
    syncFolder(target_);
    removeLeftovers(target_);
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(encoded(temporary_).constData());
        temporary_.clear();
    }
}

void WriteFileAtomically(const std::string& dosPath, std::string_view bytes) {
    // If Write or Commit throws, the destructor of file removes whatever is left of the new file.
    AtomicFile file(NativeEntryPath(dosPath));
    file.Write(bytes);
    file.Commit();
}
