/*
 * Translates between DOS paths and native ones with the drive entries of the Wine prefix.
 * NativePath turns the drive into a folder and then settles the spelling of each part against the
 * disk; DosPath looks for a drive whose target contains the path and otherwise uses Z:, which
 * stands for the root folder in both directions. Both read the file system, so the same text can
 * give another result once files or drives change.
 */
#include "core/platform/DosPath.h"

#include "core/platform/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
bool hasWildcard(const QString& part) {
    return part.contains(QLatin1Char('*')) || part.contains(QLatin1Char('?'));
}

// The entry of folder whose name equals part without regard to case, or part itself.
QString matchComponent(const QString& folder, const QString& part) {
    // An exact match wins and saves listing the folder. Wildcards stay as typed, being patterns
    // rather than names.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
        hasWildcard(part) || QFileInfo::exists(folder + QLatin1Char('/') + part))
        return part;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
            return entry;
    return part;
}

// Z is the root folder without a look at the prefix. Other letters are lowered to match the entry
// names, so C leads to dosdevices/c: in the prefix.
QString driveRoot(QChar letter) {
    letter = letter.toLower();
    if (letter == QLatin1Char('z'))
        return QStringLiteral("/");
    return WinePrefix() + QStringLiteral("/dosdevices/") + letter + QLatin1Char(':');
}
} // namespace

QString WinePrefix() {
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty())
        return QDir::cleanPath(prefix);
    return QDir::homePath() + QStringLiteral("/.wine");
}

QString NativePath(const std::string& dosPath) {
    QString path = toQString(dosPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base;
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter()) {
        base = driveRoot(path[0]);
        // What follows the colon is taken from the drive's top folder, with or without a
        // separator: "C:x" gives the same as "C:\x".
        path = path.mid(2);
    } else if (path.startsWith(QLatin1Char('/'))) {
        base = QStringLiteral("/");
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString result = base;
    // A relative path is looked up from the current folder, but result stays relative.
    QString lookIn = base.isEmpty() ? QStringLiteral(".") : base;
    for (const QString& part : parts) {
        // Goes from left to right, since each part is searched in the folder whose spelling was
        // settled just before.
        const QString name = matchComponent(lookIn, part);
        if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        result += name;
        lookIn = result;
    }
    if (result.isEmpty() && !base.isEmpty())
        return base;
    return result;
}

std::string DosPath(const QString& nativePath) {
    QString path = QDir::cleanPath(QFileInfo(nativePath).absoluteFilePath());
    // A path inside one of the prefix's drives keeps that drive's letter.
    const QDir devices(WinePrefix() + QStringLiteral("/dosdevices"));
    const QStringList drives = devices.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& drive : drives) {
        // Passes over entries that are not a letter and a colon, such as "com1", and Z, which is
        // the fallback below.
        if (drive.size() != 2 || drive[1] != QLatin1Char(':') ||
            drive[0].toLower() == QLatin1Char('z'))
            continue;
        const QString root = QFileInfo(devices.filePath(drive)).canonicalFilePath();
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (root.isEmpty() || root == QLatin1String("/"))
            continue;
        // The path is tried as written and with its links resolved; the second is empty when the
        // file does not exist. The slash after root keeps "/games2" from matching "/games". With
        // D: leading to "/games", "/games/a/b.cfg" leaves "/a/b.cfg" and gives "D:\a\b.cfg". The
        // first drive that matches wins.
        for (const QString& candidate : {path, canonical}) {
            if (candidate == root || candidate.startsWith(root + QLatin1Char('/'))) {
                QString rest = candidate.mid(root.size());
                rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
                return fromQString(drive[0].toUpper() + QLatin1Char(':') +
                                   (rest.isEmpty() ? QStringLiteral("\\") : rest));
            }
        }
    }
    if (path == QLatin1String("/"))
        return "Z:\\";
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return fromQString(QStringLiteral("Z:") + path);
}

std::string AppPath() {
    std::string path = DosPath(QCoreApplication::applicationDirPath());
    // The result ends without a backslash, even for a drive's top folder: "Z:\" becomes "Z:".
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}
