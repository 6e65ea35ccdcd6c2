#pragma once
// Real OpenArena dedicated servers on loopback for the interop tests, stopped when the
// object goes. Skipped tests name what to install.
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

struct OpenArenaServer {
    std::string name;
    int gameType = 0;
    std::string map;
    uint16_t port = 0;
    int maxClients = 0; // 0: the server's own
    int privateClients = 0;
    int bots = 0;
    std::string location; // empty: none
};

class OpenArenaServers {
public:
    static constexpr const char* kEngine = "/usr/lib/ioquake3/ioq3ded";
    static constexpr const char* kData = "/usr/lib/openarena-server";

    static bool Installed() {
        return QFileInfo::exists(QLatin1String(kEngine)) &&
               QFileInfo::exists(QLatin1String(kData) + QStringLiteral("/baseoa"));
    }
    static std::string NotInstalled() {
        return std::string("OpenArena dedicated server not installed (") + kEngine + ", " + kData +
               "): scripts/setup --peers installs openarena-server and ioquake3-server";
    }

    OpenArenaServers() = default;
    OpenArenaServers(const OpenArenaServers&) = delete;
    OpenArenaServers& operator=(const OpenArenaServers&) = delete;
    ~OpenArenaServers() {
        for (auto& process : processes_) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    // Starts a server on address with its files below homeFolder. A master name makes it
    // public: it heartbeats to that master; without one it tells no master of itself.
    bool Start(const OpenArenaServer& server, const std::string& address, const QString& homeFolder,
               const std::string& master = {}) {
        QStringList args;
        const auto set = [&args](const char* key, const QString& value) {
            args << QStringLiteral("+set") << QLatin1String(key) << value;
        };
        set("com_basegame", QStringLiteral("baseoa"));
        set("fs_basepath", QLatin1String(kData));
        set("fs_homepath", homeFolder + QLatin1Char('/') + QString::number(server.port));
        set("com_protocol", QStringLiteral("71"));
        set("net_ip", QString::fromStdString(address));
        set("net_port", QString::number(server.port));
        set("dedicated", master.empty() ? QStringLiteral("1") : QStringLiteral("2"));
        // Every master slot is set: the second one points at the Internet by default.
        set("sv_master1", QString::fromStdString(master));
        for (const char* slot : {"sv_master2", "sv_master3", "sv_master4", "sv_master5"})
            set(slot, QString());
        set("sv_hostname", QString::fromStdString(server.name));
        set("g_gametype", QString::number(server.gameType));
        if (server.maxClients > 0)
            set("sv_maxclients", QString::number(server.maxClients));
        set("sv_privateClients", QString::number(server.privateClients));
        set("bot_minplayers", QString::number(server.bots));
        if (!server.location.empty())
            args << QStringLiteral("+sets") << QStringLiteral("Location")
                 << QString::fromStdString(server.location);
        args << QStringLiteral("+map") << QString::fromStdString(server.map);
        auto process = std::make_unique<QProcess>();
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(QLatin1String(kEngine), args);
        const bool started = process->waitForStarted(10000);
        processes_.push_back(std::move(process));
        return started;
    }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};
