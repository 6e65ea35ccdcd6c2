/*
 * Carries out file and folder operations on DOS paths by means of POSIX calls and turns their
 * errno values into runtime errors. A path that names one entry passes through NativeEntryPath,
 * which checks the DOS spelling before NativePath looks the entry up, so a bad name fails before
 * the disk is changed. PathExists takes its own route, because its last component may be a pattern
 * to compare with a folder's entries. Failed calls go through SystemError, whereas ReadWholeFile
 * and OwnPrivateFolder report trouble in their return values. No state is kept between calls.
 */
#include "core/platform/FileOps.h"

#include "core/platform/DosPath.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// These numbers are thrown together with a message text, unlike the ErrNo values used elsewhere
// here.
constexpr int kFileAlreadyExists = 58;
constexpr int kDeviceUnavailable = 68;
constexpr int kRenameAcrossDrives = 74;
constexpr int kOutOfMemory = 7;

bool isWildcard(char c) {
    return c == '*' || c == '?';
}

// Where the last component of a DOS path starts.
size_t lastComponentStart(const std::string& path) {
    // For "Z:\opt\game\slist.txt" the last separator is at index 11, so the result is 12. A path
    // that ends in a separator yields its own length, meaning an empty last component.
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos)
        return slash + 1;
    // A drive without a separator, as in "C:x", still splits after the colon.
    if (path.size() >= 2 && path[1] == ':')
        return 2;
    return 0;
}

// Refuses names Windows cannot hold and drives that do not exist; wildcards are allowed in
// the last component only when allowWildcards is set.
void checkDosPath(const std::string& path, bool allowWildcards) {
    if (path.empty())
        throw PlatformError(ErrNo::BadFileNameOrNumber);
    const size_t last = lastComponentStart(path);
    for (size_t i = 0; i < path.size(); ++i) {
        // Bytes of UTF-8 letters are above 127; as a signed char they would be negative and fail
        // the test for control characters below 32.
        const auto c = static_cast<unsigned char>(path[i]);
        // A colon is accepted at index 1 alone, so "C:\a" passes and "C:\a:b" does not.
        const bool driveColon = i == 1 && c == ':';
        if (c < 32 || c == '<' || c == '>' || c == '|' || c == '"' || (c == ':' && !driveColon))
            throw PlatformError(ErrNo::BadFileNameOrNumber);
        if (isWildcard(char(c)) && (!allowWildcards || i < last))
            throw PlatformError(ErrNo::BadFileNameOrNumber);
    }
    const bool hasDrive = path.size() >= 2 && path[1] == ':';
    if (hasDrive) {
        const char letter = path[0];
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
            throw PlatformError(ErrNo::BadFileNameOrNumber);
        // Z: is the root and needs no entry in the prefix; other letters must lead to a folder
        // there. Setting bit 0x20 turns 'C' (0x43) into 'c' (0x63), the spelling looked up in
        // dosdevices.
        if (letter != 'z' && letter != 'Z') {
            const QString drive = WinePrefix() + QStringLiteral("/dosdevices/") +
                                  QChar::fromLatin1(char(letter | 0x20)) + QLatin1Char(':');
            // stat follows links, so a drive that is a link to a folder counts, and one whose
            // target is gone is unavailable.
            struct stat info {};
            if (::stat(QFile::encodeName(drive).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
                throw PlatformError(kDeviceUnavailable, "Device unavailable");
        }
    }
}

// The folder part of a DOS path, "." for a bare name.
std::string dosFolder(const std::string& path) {
    const size_t last = lastComponentStart(path);
    if (last == 0)
        return ".";
    // "C:\a\b.txt" gives "C:\a\", while "C:x" gives "C:" and needs the separator added below.
    std::string folder = path.substr(0, last);
    // "C:" alone means the drive's root here; "x\" keeps its separator so "\" stays the root.
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    return folder;
}

// Compares pattern from index p with name from index n, both to their ends. Ordinary characters
// advance the two together; a "*" recurses once for each place where the rest of the name could
// begin.
bool matchesFrom(const QString& pattern, qsizetype p, const QString& name, qsizetype n) {
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == QLatin1Char('*')) {
            // A run of stars means the same as one star, and folding it avoids needless levels of
            // recursion.
            while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
                ++p;
            if (p == pattern.size())
                return true;
            // For "*.txt" and "slist.txt" the tries with k from 0 to 4 fail and k = 5 matches
            // ".txt". k may equal the name's length, so that a star can take all that is left.
            for (qsizetype k = n; k <= name.size(); ++k)
                if (matchesFrom(pattern, p, name, k))
                    return true;
            return false;
        }
        if (n >= name.size())
            return false;
        if (c != QLatin1Char('?') && c.toCaseFolded() != name[n].toCaseFolded())
            return false;
        ++p;
        ++n;
    }
    // The pattern is used up; characters left in the name mean no match.
    return n == name.size();
}

// Windows matching: "*" any run, "?" one character, no regard to case; a pattern ending in
// ".*" also matches names without an extension ("*.*" matches everything).
bool wildcardMatch(const QString& pattern, const QString& name) {
    if (matchesFrom(pattern, 0, name, 0))
        return true;
    // "read*.*" fails on "readme" at first for want of a dot; without its last two characters it
    // is "read*", which matches.
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')))
        return matchesFrom(pattern.left(pattern.size() - 2), 0, name, 0);
    return false;
}

// lstat looks at the entry itself, so a link whose target is missing still exists. Errors other
// than a missing entry or folder are thrown, not taken for absence.
bool entryExists(const QString& native) {
    struct stat info {};
    if (::lstat(QFile::encodeName(native).constData(), &info) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    throw SystemError(errno, native);
}

// Reads the folder until one name matches. The unique_ptr closes the directory on each way out,
// including the throws.
bool anyEntryMatches(const QString& folder, const QString& pattern) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()),
                                                  &::closedir);
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throw SystemError(errno, folder);
    }
    // readdir returns null both at the end and on failure, and errno alone tells them apart. It is
    // cleared before each call because the matching in between may change it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..") &&
            wildcardMatch(pattern, name))
            return true;
        errno = 0;
    }
    if (errno != 0)
        throw SystemError(errno, folder);
    return false;
}

// Describes the entry itself, not what a link points to; callers rely on this to tell links from
// folders.
struct stat statOrThrow(const QString& native) {
    struct stat info {};
    if (::lstat(QFile::encodeName(native).constData(), &info) != 0)
        throw SystemError(errno, native);
    return info;
}
} // namespace

// Translates err into a runtime error. nativePath matters for ENOENT alone, where the disk is
// looked at again; err is a copy, so that stat call cannot disturb it.
PlatformError SystemError(int err, const QString& nativePath) {
    switch (err) {
    case ENOENT: {
        // A missing folder on the way is "path not found", a missing last entry "file not found".
        const qsizetype slash = nativePath.lastIndexOf(QLatin1Char('/'));
        // For "/opt/game/a.txt" the folder checked is "/opt/game". With the slash at index 0 the
        // parent is the root, which needs no check.
        if (slash > 0) {
            struct stat info {};
            const QByteArray folder = QFile::encodeName(nativePath.left(slash));
            if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
                return PlatformError(ErrNo::PathNotFound);
        }
        return PlatformError(ErrNo::FileNotFound);
    }
    case ENOTDIR:
        return PlatformError(ErrNo::PathNotFound);
    case EACCES:
    case EPERM:
        return PlatformError(ErrNo::PermissionDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return PlatformError(ErrNo::DiskFull);
    case EMFILE:
    case ENFILE:
        return PlatformError(ErrNo::TooManyFiles);
    case EIO:
        return PlatformError(ErrNo::DeviceIOError);
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case EBADF:
        return PlatformError(ErrNo::BadFileNameOrNumber);
    case EEXIST:
        return PlatformError(kFileAlreadyExists, "File already exists");
    case EXDEV:
        return PlatformError(kRenameAcrossDrives, "Can't rename with different drive");
    case ENOMEM:
        return PlatformError(kOutOfMemory, "Out of memory");
    case ENXIO:
    case ENODEV:
        return PlatformError(kDeviceUnavailable, "Device unavailable");
    default:
        return PlatformError(ErrNo::PathFileAccessError);
    }
}

QString NativeEntryPath(const std::string& path) {
    checkDosPath(path, false);
    return NativePath(path);
}

// Without wildcards the path is looked up directly; otherwise the folder part is made native and
// the last component serves as the pattern.
bool PathExists(const std::string& path) {
    checkDosPath(path, true);
    const size_t last = lastComponentStart(path);
    const std::string name = path.substr(last);
    if (name.find_first_of("*?") == std::string::npos)
        return entryExists(NativePath(path));
    return anyEntryMatches(NativePath(dosFolder(path)), toQString(name));
}

// Adds read and write permission for the owner and keeps the other bits, so 0444 becomes 0644.
void ClearFileAttributes(const std::string& path) {
    const QString native = NativeEntryPath(path);
    const struct stat info = statOrThrow(native);
    // chmod follows links and would change the target instead of the entry named.
    if (S_ISLNK(info.st_mode))
        return;
    const mode_t wanted = info.st_mode | S_IRUSR | S_IWUSR;
    // No chmod is made when the bits are already there; the call could fail on a file of another
    // owner although nothing needs changing.
    if ((info.st_mode & 07777) != (wanted & 07777) &&
        ::chmod(QFile::encodeName(native).constData(), wanted & 07777) != 0)
        throw SystemError(errno, native);
}

void RemoveFile(const std::string& path) {
    const QString native = NativeEntryPath(path);
    // The type comes from lstat, so a link to a folder is not refused: unlink removes the link and
    // leaves the folder.
    if (S_ISDIR(statOrThrow(native).st_mode))
        throw PlatformError(ErrNo::PathFileAccessError);
    if (::unlink(QFile::encodeName(native).constData()) != 0)
        throw SystemError(errno, native);
}

void RenameFile(const std::string& from, const std::string& to) {
    const QString source = NativeEntryPath(from);
    QString target = NativeEntryPath(to);
    const struct stat sourceInfo = statOrThrow(source);
    struct stat targetInfo {};
    // rename would silently replace an existing target, so it is looked up first.
    if (::lstat(QFile::encodeName(target).constData(), &targetInfo) == 0) {
        // NativePath ignores case when there is no exact match: renaming "list.txt" to "LIST.TXT"
        // finds "list.txt" as the target too. Equal device and inode numbers show this.
        const bool sameEntry =
            targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino;
        if (!sameEntry)
            throw PlatformError(kFileAlreadyExists, "File already exists");
        // Only the letter case changes: the matched name gives way to the one as written.
        const std::string written = to.substr(lastComponentStart(to));
        // Joins the target's folder with the name exactly as the caller spelled it, here
        // "LIST.TXT". If that equals the source, there is nothing to do.
        target = target.left(target.lastIndexOf(QLatin1Char('/')) + 1) + toQString(written);
        if (target == source)
            return;
    }
    // The source was found above, so ENOENT is reported against the target, where SystemError can
    // tell that its folder is missing.
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw SystemError(errno, errno == ENOENT ? target : source);
}

// Relies on rename replacing an existing target in one step, so unlike RenameFile it makes no
// check for one. The source is not looked up beforehand either, hence ENOENT is reported against
// it.
void ReplaceFile(const std::string& from, const std::string& to) {
    const QString source = NativeEntryPath(from);
    const QString target = NativeEntryPath(to);
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw SystemError(errno, errno == ENOENT ? source : target);
}

void TakePermissionsOf(const std::string& file, const std::string& replaced, bool program) {
    const QByteArray target = QFile::encodeName(NativeEntryPath(file));
    struct stat old {};
    mode_t mode = 0;
    // stat follows links, so a replaced link passes on its target's permissions. When this
    // succeeds for a regular file, program has no influence.
    if (::stat(QFile::encodeName(NativeEntryPath(replaced)).constData(), &old) == 0 &&
        S_ISREG(old.st_mode)) {
        mode = old.st_mode & 0777;
    } else {
        struct stat now {};
        if (::stat(target.constData(), &now) != 0)
            throw SystemError(errno, NativeEntryPath(file));
        mode = now.st_mode & 0777;
        // With nothing to replace, an ordinary file keeps the permissions it has.
        if (!program)
            return;
        // Shifting the read bits by two puts them on the run bits: 0644 becomes 0755 and 0600
        // becomes 0700.
        mode |= (mode & 0444) >> 2;
    }
    if (::chmod(target.constData(), mode) != 0)
        throw SystemError(errno, NativeEntryPath(file));
}

// An empty file gives an empty string, which differs from nullopt.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    QFile file(NativePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before a failure, so the error state must be checked or a
    // partial file would pass for a whole one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string OwnPrivateFolder(const QString& nativeFolder) {
    const QString parent = QFileInfo(nativeFolder).absolutePath();
    const QByteArray native = QFile::encodeName(nativeFolder);
    // The last folder is made by mkdir, not mkpath, so that it has mode 0700 from the start. One
    // that already exists is accepted here and must pass the checks below.
    if (!QDir().mkpath(parent) || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
        return "cannot be made";
    struct stat info {};
    // lstat keeps a link to a folder from passing as a folder.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "is no folder";
    // The owner is checked before the mode, since mode 0700 keeps others out only if the owner is
    // this user.
    if (info.st_uid != ::geteuid())
        return "belongs to another user";
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return "is open to other users and cannot be closed";
    return {};
}
