/*
 * Runs a real OpenArena dedicated server as a child process for the tests. A test first asks
 * whether the engine and game data are installed and skips itself if not; starting then turns the
 * options into an engine command line and launches it. The process pointer is the only state: set
 * while a server is held, null otherwise, so starting again first stops the old server and
 * destruction stops the last. A successful start means the process runs, not that its map is
 * loaded, so callers must poll until it answers.
 */
#include "tests/browser/interop/OpenArenaServer.h"

#include <QFileInfo>

namespace {
const char* const kEngine = "/usr/lib/ioquake3/ioq3ded";
const char* const kData = "/usr/lib/openarena-server";
constexpr int kStartMs = 10000;
constexpr int kStopMs = 3000;
constexpr size_t kMasterSlots = 5;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QStringList arguments(const OpenArenaServerOptions& options, const std::string& address,
                      const QString& homeFolder) {
    QStringList args;
    const auto set = [&args](const char* key, const QString& value) {
        args << QStringLiteral("+set") << QLatin1String(key) << value;
    };
    set("com_basegame", QStringLiteral("baseoa"));
    set("fs_basepath", QLatin1String(kData));
    set("fs_homepath", homeFolder);
    // Protocol 71 as the game's own server scripts have it: also as the legacy protocol,
    // or the game client cannot read what the server sends once it has joined.
    set("com_protocol", QStringLiteral("71"));
    set("com_legacyprotocol", QStringLiteral("71"));
    set("net_ip", text(address));
    set("net_port", QString::number(options.port));
    if (!options.ipv6Address.empty()) {
        set("net_enabled", QStringLiteral("3"));
        set("net_ip6", text(options.ipv6Address));
        set("net_port6", QString::number(options.port));
    }
    // A public server (2) heartbeats to its masters; a private one (1) to none, and no
    // built-in master may hear of it.
    set("dedicated", options.masters.empty() ? QStringLiteral("1") : QStringLiteral("2"));
    // Every slot is written, the unused ones with an empty value, which is what clears the
    // built-in masters. With one master given, sv_master1 gets it and 2 to 5 are emptied; a sixth
    // would be ignored.
    for (size_t i = 0; i < kMasterSlots; ++i)
        args << QStringLiteral("+set") << QStringLiteral("sv_master%1").arg(i + 1)
             << (i < options.masters.size() ? text(options.masters[i]) : QString());
    set("sv_hostname", text(options.hostname));
    set("g_gametype", QString::number(options.gameType));
    set("sv_maxclients", QString::number(options.maxClients));
    set("sv_privateClients", QString::number(options.privateClients));
    set("bot_minplayers", QString::number(options.bots));
    for (const auto& [key, value] : options.settings)
        args << QStringLiteral("+set") << text(key) << text(value);
    // Unlike +set, +sets also marks the variable as server info, so it is part of what the server
    // tells those who query it.
    for (const auto& [key, value] : options.serverInfo)
        args << QStringLiteral("+sets") << text(key) << text(value);
    args << QStringLiteral("+map") << text(options.map);
    return args;
}
} // namespace

std::string OpenArenaServer::Missing() {
    if (QFileInfo::exists(QLatin1String(kEngine)) &&
        QFileInfo::exists(QLatin1String(kData) + QStringLiteral("/baseoa")))
        return {};
    return std::string("OpenArena dedicated server not installed (") + kEngine + ", " + kData +
           "): scripts/setup --peers installs openarena-server and ioquake3-server";
}

OpenArenaServer::~OpenArenaServer() {
    Stop();
}

bool OpenArenaServer::Start(const OpenArenaServerOptions& options, const std::string& address,
                            const QString& homeFolder, std::string* error) {
    Stop();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // With no log file the output is dropped, not left in a pipe that nobody reads; the merged
    // channels send stderr the same way.
    process_->setStandardOutputFile(options.logFile.isEmpty() ? QProcess::nullDevice()
                                                              : options.logFile);
    process_->start(QLatin1String(kEngine), arguments(options, address, homeFolder));
    if (process_->waitForStarted(kStartMs))
        return true;
    // The message is read before the reset below, which destroys the process object holding it.
    if (error)
        *error =
            "cannot start " + std::string(kEngine) + ": " + process_->errorString().toStdString();
    process_.reset();
    return false;
}

void OpenArenaServer::Stop() {
    if (!process_)
        return;
    process_->terminate();
    // A server that ignores the polite request for 3 seconds is killed. The second wait lets the
    // process end before its object is destroyed, so stopping takes about 6 seconds at worst.
    if (!process_->waitForFinished(kStopMs))
        process_->kill();
    process_->waitForFinished(kStopMs);
    process_.reset();
}
