/*
 * Maps a server address to one file in a private folder, and reads, writes or deletes that file
 * whole; nothing is cached, so every call goes to the disk.
 */
#include "browser/console/RconPasswords.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/FileOps.h"
#include "core/platform/UserDataFolder.h"

#include <QFile>

#include <cctype>

#include <cerrno>
#include <unistd.h>

RconPasswords::RconPasswords(QString folder)
    : folder_(std::move(folder)) {}

QString RconPasswords::DefaultFolder() {
    return UserDataFolder() + QStringLiteral("/rcon");
}

QString RconPasswords::FileOf(const std::string& server) const {
    // Letters, digits, dots and dashes name the file; anything else of an address (":",
    // brackets) becomes "_", so every address is one plain file name.
    std::string name;
    for (const char c : server)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
    return folder_ + QLatin1Char('/') + QString::fromLatin1(name);
}

std::optional<std::string> RconPasswords::Read(const std::string& server) const {
    QFile file(FileOf(server));
    // A file that will not open, for whatever reason, counts as no password; an empty file still
    // gives an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

void RconPasswords::Remember(const std::string& server, const std::string& password) const {
    MakePrivateFolder(folder_);
    AtomicFile file(FileOf(server), AtomicFile::Access::OwnerOnly);
    file.Write(password);
    file.Commit();
}

void RconPasswords::Forget(const std::string& server) const {
    const QString path = FileOf(server);
    // A file already gone is the wanted result, so ENOENT passes.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw SystemError(errno, path);
}
