/*
 * Builds the command that starts a file, choosing by its first two bytes between wine and the file
 * itself.
 */
#include "core/platform/WindowsProgram.h"

#include "core/platform/PlatformError.h"
#include "core/platform/Text.h"

#include <QFile>
#include <QStandardPaths>

bool IsWindowsImage(const QString& nativePath) {
    QFile file(nativePath);
    // A file that cannot be opened or is shorter than two bytes counts as no Windows image.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

QStringList RunnableCommand(const QFileInfo& program, const QStringList& arguments) {
    const QString path = program.absoluteFilePath();
    // Tested before the executable permission, so a Windows image without that permission still
    // gets its wine command.
    if (IsWindowsImage(path)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty())
            throw PlatformError(ErrNo::NeedsWine,
                                "This Windows program needs wine, which is not installed: " +
                                    fromQString(path));
        return QStringList{wine, path} + arguments;
    }
    if (!program.isExecutable())
        throw PlatformError(ErrNo::PermissionDenied, "Not a program: " + fromQString(path));
    return QStringList{path} + arguments;
}
