#include "OpenArenaServer.h"

#include <QFileInfo>

namespace {
const char* const kEngine = "/usr/lib/ioquake3/ioq3ded";
const char* const kData = "/usr/lib/openarena-server";
constexpr int kStartMs = 10000;
constexpr int kStopMs = 3000;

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
    set("com_protocol", QStringLiteral("71"));
    set("net_ip", text(address));
    set("net_port", QString::number(options.port));
    set("dedicated", QStringLiteral("1"));
    // Nothing may leave loopback: no master hears of the server.
    for (const char* master :
         {"sv_master1", "sv_master2", "sv_master3", "sv_master4", "sv_master5"})
        set(master, QString());
    set("sv_hostname", text(options.hostname));
    set("g_gametype", QString::number(options.gameType));
    set("sv_maxclients", QString::number(options.maxClients));
    set("sv_privateClients", QString::number(options.privateClients));
    set("bot_minplayers", QString::number(options.bots));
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
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start(QLatin1String(kEngine), arguments(options, address, homeFolder));
    if (process_->waitForStarted(kStartMs))
        return true;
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
    if (!process_->waitForFinished(kStopMs))
        process_->kill();
    process_->waitForFinished(kStopMs);
    process_.reset();
}
