#pragma once
// Remote-console passwords the user chose to remember: one file per server, which only the
// user may read (0600, in a folder only the user may enter), holding the password's bytes.
// Never in the settings, so no settings dialog, backup of the settings or log shows them.
#include <QString>

#include <optional>
#include <string>

class RconPasswords final {
public:
    // folder: where the files live; by default "rcon" in the suite's per-user data folder.
    explicit RconPasswords(QString folder = DefaultFolder());

    static QString DefaultFolder();

    // server: "a.b.c.d:port". Nothing when no password is remembered for it.
    std::optional<std::string> Read(const std::string& server) const;
    // Throws PlatformError when the file cannot be written.
    void Remember(const std::string& server, const std::string& password) const;
    // Removes the server's file; none is fine. Throws PlatformError when it stays.
    void Forget(const std::string& server) const;
    QString FileOf(const std::string& server) const;

private:
    QString folder_;
};
