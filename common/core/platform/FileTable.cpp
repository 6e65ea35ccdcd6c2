/*
 * Keeps open files in a fixed table and lets callers read, write and close them by number. Opening
 * picks a free slot, and the mode decides what it holds: a descriptor, or for BinaryWrite an
 * AtomicFile whose content takes effect at closing. Reading and writing find the slot through
 * entryFor and check the mode first. One mutex guards the table and stays locked during the file
 * access itself, so a long read or write holds up the other calls. It is not recursive, so these
 * public functions must not call one another while holding it.
 */
#include "core/platform/FileTable.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/FileOps.h"

#include <QFile>

#include <array>
#include <memory>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int16_t kLastNumber = 255;

struct OpenEntry {
    int fd = -1;
    FileMode mode = FileMode::Input;
    QString nativePath;
    // Binary writing goes to a new file that replaces the old one when it is closed; a
    // failed write leaves the old file in place.
    std::unique_ptr<AtomicFile> replacement;
    // Set when a write to replacement throws; CloseNumberedFile then discards the new file.
    bool writeFailed = false;

    // A BinaryWrite entry has no descriptor of its own, so fd alone would make its slot look free.
    bool isOpen() const { return fd >= 0 || replacement; }
};

std::mutex tableLock;
std::array<OpenEntry, kLastNumber + 1> table; // index 0 stays unused

bool canRead(FileMode mode) {
    return mode == FileMode::BinaryRead || mode == FileMode::Input || mode == FileMode::Random;
}

bool canWrite(FileMode mode) {
    return mode != FileMode::BinaryRead && mode != FileMode::Input;
}

// Call with tableLock held, and use the reference no longer than that, since closing empties the
// slot. The range is tested before the index is used, so 0 and negative numbers throw as well.
OpenEntry& entryFor(int16_t number) {
    if (number < 1 || number > kLastNumber || !table[size_t(number)].isOpen())
        throw PlatformError(ErrNo::BadFileNameOrNumber);
    return table[size_t(number)];
}

int openFlags(FileMode mode) {
    switch (mode) {
    case FileMode::Append:
        return O_WRONLY | O_CREAT | O_APPEND;
    case FileMode::BinaryWrite:
        return O_WRONLY | O_CREAT;
    case FileMode::BinaryRead:
    case FileMode::Input:
        return O_RDONLY;
    case FileMode::Output:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::Random:
        return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

// Returns an open descriptor that the caller must close. O_CLOEXEC keeps it out of programs
// started later, and a call interrupted by a signal is repeated.
int openNative(const QString& native, FileMode mode) {
    const QByteArray name = QFile::encodeName(native);
    int fd = -1;
    do
        fd = ::open(name.constData(), openFlags(mode) | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    // Random access settles for one direction when the file allows no more.
    if (fd < 0 && mode == FileMode::Random && errno == EACCES) {
        // Reading is tried before writing. Neither try creates the file, as the refusal came from
        // one that is there or from its folder. If both fail, the first error is restored, since
        // the later calls may have changed errno.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            errno = EACCES;
    }
    if (fd < 0)
        throw SystemError(errno, native);
    // POSIX lets a folder be opened for reading, so this check is what refuses it.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw PlatformError(ErrNo::PathFileAccessError);
    }
    return fd;
}
} // namespace

int16_t OpenNumberedFile(const std::string& path, FileMode mode) {
    const QString native = NativeEntryPath(path);
    const std::lock_guard<std::mutex> lock(tableLock);
    // The search starts at 1 each time: with 1 and 3 open, the next file gets 2. The lock is held
    // from here until the slot is filled, so two threads cannot take the same number.
    int16_t number = 1;
    while (number <= kLastNumber && table[size_t(number)].isOpen())
        ++number;
    if (number > kLastNumber)
        throw PlatformError(ErrNo::TooManyFiles);
    OpenEntry& entry = table[size_t(number)];
    if (mode == FileMode::BinaryWrite) {
        // The AtomicFile is built before the slot is assigned; if that throws, the number stays
        // free. The same holds for openNative below.
        entry = {-1, mode, native, std::make_unique<AtomicFile>(native), false};
        return number;
    }
    entry = {openNative(native, mode), mode, native, nullptr, false};
    return number;
}

void CloseNumberedFile(int16_t number) {
    const std::lock_guard<std::mutex> lock(tableLock);
    if (number < 1 || number > kLastNumber || !table[size_t(number)].isOpen())
        return;
    // The entry is moved out and the slot reset before anything that can fail, so a throwing
    // Commit or close still leaves the number free.
    OpenEntry entry = std::move(table[size_t(number)]);
    table[size_t(number)] = {};
    if (entry.replacement) {
        if (entry.writeFailed)
            entry.replacement->Discard();
        else
            entry.replacement->Commit();
        return;
    }
    const int fd = entry.fd;
    const QString& native = entry.nativePath;
    // The descriptor is gone even when close reports a failure, so the number is free.
    if (::close(fd) != 0 && errno != EINTR)
        throw SystemError(errno, native);
}

void WriteNumberedFile(int16_t number, std::string_view bytes) {
    const std::lock_guard<std::mutex> lock(tableLock);
    OpenEntry& entry = entryFor(number);
    if (!canWrite(entry.mode))
        throw PlatformError(ErrNo::BadFileMode);
    if (entry.replacement) {
        try {
            entry.replacement->Write(bytes);
        } catch (const PlatformError&) {
            // The mark outlives this call: even if later writes succeed, closing will not replace
            // the old file with an incomplete one.
            entry.writeFailed = true;
            throw;
        }
        return;
    }
    // write may take fewer bytes than offered; the rest is offered again from where it stopped.
    while (!bytes.empty()) {
        const ssize_t written = ::write(entry.fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw SystemError(errno, entry.nativePath);
        }
        bytes.remove_prefix(size_t(written));
    }
}

std::string ReadNumberedFile(int16_t number) {
    const std::lock_guard<std::mutex> lock(tableLock);
    const OpenEntry& entry = entryFor(number);
    if (!canRead(entry.mode))
        throw PlatformError(ErrNo::BadFileMode);
    struct stat info {};
    // Reading starts at the first byte wherever the position was, and leaves it at the end. In
    // Random mode a following write therefore lands after the last byte.
    if (::fstat(entry.fd, &info) != 0 || ::lseek(entry.fd, 0, SEEK_SET) < 0)
        throw SystemError(errno, entry.nativePath);
    std::string text;
    // The size merely saves reallocations. The loop reads until read returns 0, so a file that
    // changes its length meanwhile does no harm to the loop.
    text.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(entry.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw SystemError(errno, entry.nativePath);
        }
        if (got == 0)
            break;
        text.append(buffer, size_t(got));
    }
    return text;
}

bool IsNumberedFileOpen(int16_t number) {
    const std::lock_guard<std::mutex> lock(tableLock);
    // The range tests come first and keep a bad number from indexing the table.
    return number >= 1 && number <= kLastNumber && table[size_t(number)].isOpen();
}
