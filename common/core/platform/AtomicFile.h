#pragma once
// A file replaced in one step: everything goes to a new file beside the target, which is
// flushed to the disk and then renamed over the target. A crash at any moment leaves the
// old file or the new one, never a mix. A new file left by a killed writer is named
// "<target>.tmp-XXXXXX"; the next commit removes such files once they are an hour old.
// Every failure throws PlatformError with the classic runtime number.
#include <QString>

#include <string>
#include <string_view>

class AtomicFile final {
public:
    // Shared: the new file keeps the target's permissions (a new target gets the user's
    // default). OwnerOnly: only the user may read and write it, from its first byte on.
    enum class Access { Shared, OwnerOnly };

    // Creates the new file beside nativeTarget. A target that exists must be a file the
    // user may write.
    explicit AtomicFile(QString nativeTarget, Access access = Access::Shared);
    ~AtomicFile(); // discards the new file unless it was committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    // Flushes the new file and puts it in place of the target.
    void Commit();
    // Removes the new file; the target stays as it was.
    void Discard();

private:
    QString target_;
    QString temporary_;
    int fd_ = -1;
};

// Replaces the file at the DOS path with bytes in one step (see AtomicFile).
void WriteFileAtomically(const std::string& dosPath, std::string_view bytes);
