#pragma once
// A real OpenArena dedicated server on a loopback address, for the interop tests: a home
// folder of its own, no master servers unless given, its output kept only when asked for.
// It stops with the object.
#include <QProcess>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the server is; a table of them reads in this order.
struct OpenArenaServerOptions {
    std::string hostname;
    int gameType = 0;
    std::string map = "oa_dm1";
    int maxClients = 8;
    int privateClients = 0;
    int bots = 0;
    uint16_t port = 27960;
    // An IPv6 address it listens on as well ("net_enabled" 3), on the same port; empty: none.
    std::string ipv6Address = {};
    // Extra server-info keys ("+sets"), such as a location.
    std::vector<std::pair<std::string, std::string>> serverInfo = {};
    // Up to five masters the server announces itself to, as a public server does.
    std::vector<std::string> masters = {};
    // Further settings ("+set"), such as a password.
    std::vector<std::pair<std::string, std::string>> settings = {};
    // Where its console output goes, for a test that reads it; empty: nowhere.
    QString logFile = {};
};

class OpenArenaServer final {
public:
    // Empty when the server and its game data are installed; otherwise why not, and what
    // installs them, for the test's skip message.
    static std::string Missing();

    OpenArenaServer() = default;
    ~OpenArenaServer();
    OpenArenaServer(const OpenArenaServer&) = delete;
    OpenArenaServer& operator=(const OpenArenaServer&) = delete;

    // Starts it on a loopback address of the test's own, keeping its files in homeFolder.
    // False, with the reason in *error, when the engine does not start.
    bool Start(const OpenArenaServerOptions& options, const std::string& address,
               const QString& homeFolder, std::string* error);
    void Stop();

private:
    std::unique_ptr<QProcess> process_;
};
