#pragma once
// The lock every writer of a file takes, so no write is lost to another's: the kernel's
// lock on "<file>.lock". It ends with the process that holds it, so a writer that was
// killed, even while it made the lock, never keeps the next one waiting; the lock file
// goes when the lock is given up.
#include <QString>

#include <chrono>
#include <string>

class WriterLock final {
public:
    explicit WriterLock(QString lockFile);
    ~WriterLock(); // gives the lock up
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Waits at most `wait` for the lock; false with the reason when it was not had.
    bool Acquire(std::chrono::milliseconds wait, std::string& why);

private:
    int OpenLockFile(std::string& why) const;

    QString path_;
    int fd_ = -1;
};
