#pragma once
// Whether another instance of a program runs: a lock file in the user's runtime folder, or
// without one in a private folder of the user's own, never in a folder another user could
// fill first. A lock left behind by a process that no longer runs is taken over.
#include <QLockFile>

#include <memory>
#include <string>

class InstanceLock {
public:
    // Takes the lock named after the program; false when another live process holds it.
    // The lock is held until this object goes.
    bool Acquire(const std::string& programName);
    // Gives the lock up before this object goes (a process that ends at once).
    void Release() { lock_.reset(); }

private:
    std::unique_ptr<QLockFile> lock_;
};

// The user's runtime folder, where the locks live, or a private folder of the user's own
// without one; empty when neither can be had.
QString RuntimeFolder();
