// fwquery: the browser's refresh without a display. Asks the master (or reads a list of
// known servers), queries every server with c_Q3Net exactly as the browser does and
// prints each server that answered, one line each or as JSON.
#include "Text.h"
#include "c_Q3Net.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int kUsageError = 2;
constexpr int kNoMaster = 3;

[[noreturn]] void fail(int code, const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "fwquery: %s\n", message.c_str());
    std::exit(code);
}

std::optional<long> wholeNumber(const QString& text, long lo, long hi) {
    bool ok = false;
    const long value = text.trimmed().toLong(&ok);
    if (!ok || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// A name without the game's colour codes: "^" and the character after it.
std::string withoutColourCodes(const std::string& name) {
    std::string plain;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '^' && i + 1 < name.size()) {
            ++i;
            continue;
        }
        plain += name[i];
    }
    return plain;
}

struct PlayerLine {
    std::string score, ping, name;
};

// "SCORE PING "NAME"" lines; a line that does not fit keeps its text as the name.
std::vector<PlayerLine> playerLines(const std::string& text) {
    std::vector<PlayerLine> players;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        PlayerLine p;
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) {
            p.name = line;
        } else {
            p.score = line.substr(0, first);
            p.ping = line.substr(first + 1, second - first - 1);
            p.name = line.substr(second + 1);
            if (p.name.size() >= 2 && p.name.front() == '"' && p.name.back() == '"')
                p.name = p.name.substr(1, p.name.size() - 2);
        }
        players.push_back(std::move(p));
    }
    return players;
}

QJsonValue jsonNumberOrText(const std::string& text) {
    bool ok = false;
    const qlonglong value = QString::fromLatin1(text.c_str()).toLongLong(&ok);
    if (ok)
        return QJsonValue(value);
    return QJsonValue(toQString(text));
}

QJsonObject serverJson(const c_Q3Net& net, int16_t s) {
    auto prop = [&](int p) { return net.ServerProp(s, p); };
    QJsonArray players;
    for (const PlayerLine& p : playerLines(prop(Q3::pPlayers))) {
        QJsonObject player;
        player.insert(QStringLiteral("score"), jsonNumberOrText(p.score));
        player.insert(QStringLiteral("ping"), jsonNumberOrText(p.ping));
        player.insert(QStringLiteral("name"), toQString(p.name));
        player.insert(QStringLiteral("name_plain"), toQString(withoutColourCodes(p.name)));
        players.append(player);
    }
    QJsonObject o;
    o.insert(QStringLiteral("address"), toQString(prop(Q3::pAddress)));
    o.insert(QStringLiteral("port"), jsonNumberOrText(prop(Q3::pPort)));
    o.insert(QStringLiteral("name"), toQString(prop(Q3::pName)));
    o.insert(QStringLiteral("name_plain"), toQString(withoutColourCodes(prop(Q3::pName))));
    o.insert(QStringLiteral("ping"), jsonNumberOrText(prop(Q3::pPing)));
    o.insert(QStringLiteral("map"), toQString(prop(Q3::pMap)));
    o.insert(QStringLiteral("gametype"), toQString(prop(Q3::pGameType)));
    o.insert(QStringLiteral("mod"), toQString(prop(Q3::pMod)));
    o.insert(QStringLiteral("players"), jsonNumberOrText(prop(Q3::pPlayerCount)));
    o.insert(QStringLiteral("slots"), jsonNumberOrText(prop(Q3::pPublicSlots)));
    o.insert(QStringLiteral("private_slots"), jsonNumberOrText(prop(Q3::pPrivateSlots)));
    o.insert(QStringLiteral("protocol"), toQString(prop(Q3::pProtocol)));
    o.insert(QStringLiteral("player_lines"), players);
    return o;
}

std::string serverLine(const c_Q3Net& net, int16_t s) {
    auto prop = [&](int p) { return net.ServerProp(s, p); };
    return prop(Q3::pAddress) + ":" + prop(Q3::pPort) + "\t" + prop(Q3::pPing) + "\t" +
           prop(Q3::pPlayerCount) + "/" + prop(Q3::pPublicSlots) + "\t" + prop(Q3::pGameType) +
           "\t" + prop(Q3::pMod) + "\t" + prop(Q3::pMap) + "\t" +
           withoutColourCodes(prop(Q3::pName));
}

std::vector<std::string> readServerFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(kUsageError,
             "cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    std::vector<std::string> records;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int colon = line.lastIndexOf(QLatin1Char(':'));
        const auto port = colon < 0 ? std::optional<long>(Q3::kStandardServerPort)
                                    : wholeNumber(line.mid(colon + 1), 1, 65535);
        const std::string record =
            port ? Q3::MakeRecord((colon < 0 ? line : line.left(colon)).toStdString(),
                                  uint16_t(*port))
                 : std::string();
        if (record.empty())
            fail(kUsageError, path.toStdString() + ":" + std::to_string(lineNumber) +
                                  ": not an IPv4 address and port: " + line.toStdString());
        records.push_back(record);
    }
    return records;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fwquery"));
    QCoreApplication::setOrganizationName(QStringLiteral("FragWatch"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Refreshes the game-server list like FragWatch and prints every server that answered:\n"
        "address:port, ping, players/slots, game type, mod, map and name, tab-separated."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("master"),
         QStringLiteral("Master server to ask (default: the FragWatch setting, else the "
                        "built-in master)."),
         QStringLiteral("HOST[:PORT]")},
        {QStringLiteral("protocol"), QStringLiteral("Protocol number to ask for (default 68)."),
         QStringLiteral("N"), QStringLiteral("68")},
        {QStringLiteral("at-a-time"), QStringLiteral("Status queries in flight at once (20)."),
         QStringLiteral("N"), QStringLiteral("20")},
        {QStringLiteral("timeout"), QStringLiteral("Time-out of one query in ms (1000)."),
         QStringLiteral("MS"), QStringLiteral("1000")},
        {QStringLiteral("servers"),
         QStringLiteral("Query the servers of FILE (IP:PORT a line) instead of asking the "
                        "master."),
         QStringLiteral("FILE")},
        {QStringLiteral("json"), QStringLiteral("Print a JSON array instead of lines.")},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        fail(kUsageError, parser.errorText().toStdString() + " (see --help)");
    if (parser.isSet(help))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        fail(kUsageError,
             "unexpected argument: " + parser.positionalArguments().front().toStdString());

    const auto protocol = wholeNumber(parser.value(QStringLiteral("protocol")), 0, 1000000);
    const auto atATime = wholeNumber(parser.value(QStringLiteral("at-a-time")), 1, 32767);
    const auto timeOut = wholeNumber(parser.value(QStringLiteral("timeout")), 1, 3600000);
    if (!protocol)
        fail(kUsageError, "--protocol takes a whole number");
    if (!atATime)
        fail(kUsageError, "--at-a-time takes a whole number from 1 to 32767");
    if (!timeOut)
        fail(kUsageError, "--timeout takes milliseconds from 1 to 3600000");

    c_Q3Net net;
    net.setListFile({}); // a one-off refresh leaves the browser's table alone
    net.setqfProtocol(std::to_string(*protocol));
    net.setqAtATime(int16_t(*atATime));
    net.setqTimeOut(float(*timeOut));

    std::vector<std::string> known;
    const bool fromFile = parser.isSet(QStringLiteral("servers"));
    if (fromFile) {
        known = readServerFile(parser.value(QStringLiteral("servers")));
    } else {
        if (parser.isSet(QStringLiteral("master"))) {
            const std::string master = parser.value(QStringLiteral("master")).toStdString();
            const size_t colon = master.rfind(':');
            if (colon != std::string::npos &&
                !wholeNumber(QString::fromStdString(master.substr(colon + 1)), 1, 65535))
                fail(kUsageError, "bad port in --master " + master);
            net.setMasterAddress(master);
        }
        const auto [host, port] = net.MasterAddress();
        const QHostInfo info = QHostInfo::fromName(QString::fromStdString(host));
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            fail(kUsageError, "unknown host: " + host);
    }

    std::vector<int16_t> answered;
    int noResponse = 0;
    int notQueried = 0;
    std::string notQueriedWhy;
    int heldAt = 0; // the fewest queries in flight when no socket could be opened
    std::string heldWhy;
    QObject::connect(&net, &c_Q3Net::ServerNotQueried, [&](int16_t, const std::string& why) {
        ++notQueried;
        notQueriedWhy = why;
    });
    QObject::connect(&net, &c_Q3Net::QueryWindowHeld,
                     [&](int16_t inFlight, const std::string& why) {
                         if (heldAt == 0 || inFlight < heldAt)
                             heldAt = inFlight;
                         heldWhy = why;
                     });
    QElapsedTimer clock;
    QObject::connect(&net, &c_Q3Net::ServerQueried, [&](int16_t s) { answered.push_back(s); });
    QObject::connect(&net, &c_Q3Net::NoResponseFromMaster, [&] {
        const auto [host, port] = net.MasterAddress();
        const std::string where = host + ":" + std::to_string(port);
        // The browser asks again without end; a script wants an answer.
        if (++noResponse >= 2)
            fail(kNoMaster, "no response from the master server " + where);
        std::fprintf(stderr, "fwquery: no response from the master server %s, asking again\n",
                     where.c_str());
    });
    QObject::connect(&net, &c_Q3Net::QueryingDone, [&](int16_t total) {
        std::sort(answered.begin(), answered.end());
        answered.erase(std::unique(answered.begin(), answered.end()), answered.end());
        if (parser.isSet(QStringLiteral("json"))) {
            QJsonArray servers;
            for (const int16_t s : answered)
                servers.append(serverJson(net, s));
            const QByteArray text = QJsonDocument(servers).toJson(QJsonDocument::Indented);
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        } else {
            for (const int16_t s : answered)
                std::printf("%s\n", serverLine(net, s).c_str());
        }
        std::fflush(stdout);
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        if (heldAt > 0)
            std::fprintf(stderr, "fwquery: at most %d queries at once: %s (open file limit %llu)\n",
                         heldAt, heldWhy.c_str(), (unsigned long long)files.rlim_cur);
        if (notQueried > 0)
            std::fprintf(stderr, "fwquery: %d servers could not be queried: %s\n", notQueried,
                         notQueriedWhy.c_str());
        std::fprintf(stderr, "fwquery: %zu of %d servers answered in %.3f s\n", answered.size(),
                     int(total), double(clock.nsecsElapsed()) / 1e9);
        QCoreApplication::exit(0);
    });

    QTimer::singleShot(0, &net, [&] {
        clock.start();
        if (fromFile) {
            for (const std::string& record : known)
                net.AddServer(record);
            net.setqfGameType("*");
            net.setqfModName("*");
            net.QueryKnownServers();
        } else {
            bool force = true;
            net.QueryServerList(force);
        }
    });
    return app.exec();
}
