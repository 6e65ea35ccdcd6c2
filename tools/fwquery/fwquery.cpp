// fwquery: the browser's refresh without a display. Asks the master (or reads a list of
// known servers), queries every server with c_Q3Net exactly as the browser does and
// prints each server that answered, one line each or as JSON.
#include "PatternMatch.h"
#include "Q3Criteria.h"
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
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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

// A number of the record as a JSON number; null when it is missing or no number.
QJsonValue jsonNumber(const std::string& text) {
    bool ok = false;
    const qlonglong value = QString::fromLatin1(text.c_str()).toLongLong(&ok);
    return ok ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// A field of a text line: UTF-8 from the code page, every tab and control character a
// blank, so a line always has exactly its columns.
std::string plainField(const std::string& text) {
    QString field = toQString(text);
    for (QChar& c : field)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return field.toUtf8().toStdString();
}

QJsonObject serverJson(const c_Q3Net& net, int16_t s) {
    auto prop = [&](int p) { return net.ServerProp(s, p); };
    QJsonArray players;
    for (const PlayerLine& p : playerLines(prop(Q3::pPlayers))) {
        QJsonObject player;
        player.insert(QStringLiteral("score"), jsonNumber(p.score));
        player.insert(QStringLiteral("ping"), jsonNumber(p.ping));
        player.insert(QStringLiteral("name"), toQString(p.name));
        player.insert(QStringLiteral("name_plain"), toQString(withoutColourCodes(p.name)));
        players.append(player);
    }
    QJsonObject o;
    o.insert(QStringLiteral("address"), toQString(prop(Q3::pAddress)));
    o.insert(QStringLiteral("port"), jsonNumber(prop(Q3::pPort)));
    o.insert(QStringLiteral("name"), toQString(prop(Q3::pName)));
    o.insert(QStringLiteral("name_plain"), toQString(withoutColourCodes(prop(Q3::pName))));
    o.insert(QStringLiteral("ping"), jsonNumber(prop(Q3::pPing)));
    o.insert(QStringLiteral("map"), toQString(prop(Q3::pMap)));
    o.insert(QStringLiteral("gametype"), toQString(prop(Q3::pGameType)));
    o.insert(QStringLiteral("mod"), toQString(prop(Q3::pMod)));
    o.insert(QStringLiteral("players"), jsonNumber(prop(Q3::pPlayerCount)));
    o.insert(QStringLiteral("slots"), jsonNumber(prop(Q3::pPublicSlots)));
    o.insert(QStringLiteral("private_slots"), jsonNumber(prop(Q3::pPrivateSlots)));
    o.insert(QStringLiteral("protocol"), jsonNumber(prop(Q3::pProtocol)));
    o.insert(QStringLiteral("player_lines"), players);
    return o;
}

std::string serverLine(const c_Q3Net& net, int16_t s) {
    auto prop = [&](int p) { return plainField(net.ServerProp(s, p)); };
    return prop(Q3::pAddress) + ":" + prop(Q3::pPort) + "\t" + prop(Q3::pPing) + "\t" +
           prop(Q3::pPlayerCount) + "/" + prop(Q3::pPublicSlots) + "\t" + prop(Q3::pGameType) +
           "\t" + prop(Q3::pMod) + "\t" + prop(Q3::pMap) + "\t" +
           plainField(withoutColourCodes(net.ServerProp(s, Q3::pName)));
}

// The players of a server under its line: an empty first column, score, ping, name.
std::string playerLinesText(const c_Q3Net& net, int16_t s) {
    std::string text;
    for (const PlayerLine& p : playerLines(net.ServerProp(s, Q3::pPlayers)))
        text += "\t" + plainField(p.score) + "\t" + plainField(p.ping) + "\t" +
                plainField(withoutColourCodes(p.name)) + "\n";
    return text;
}

// The browser's criteria, starting from "anything passes": keys the text leaves out
// filter nothing.
Q3Criteria criteriaOf(const std::string& text) {
    Q3Criteria criteria;
    criteria.Parse("GameType=Any, Name=Any, Ping<0, In>0, Mod=Any, Map=Any");
    criteria.Parse(text);
    return criteria;
}

// The order of the output: the table's, or by ping, name or players (most first).
void sortServers(const c_Q3Net& net, std::vector<int16_t>& servers, const QString& by) {
    auto number = [&](int16_t s, int p) { return Q3::TextNumber(net.ServerProp(s, p)); };
    auto name = [&](int16_t s) {
        return toQString(withoutColourCodes(net.ServerProp(s, Q3::pName))).toCaseFolded();
    };
    if (by == QLatin1String("ping"))
        std::stable_sort(servers.begin(), servers.end(), [&](int16_t a, int16_t b) {
            return number(a, Q3::pPing) < number(b, Q3::pPing);
        });
    else if (by == QLatin1String("name"))
        std::stable_sort(servers.begin(), servers.end(),
                         [&](int16_t a, int16_t b) { return name(a) < name(b); });
    else if (by == QLatin1String("players"))
        std::stable_sort(servers.begin(), servers.end(), [&](int16_t a, int16_t b) {
            return number(a, Q3::pPlayerCount) > number(b, Q3::pPlayerCount);
        });
}

// HOST[:PORT] of --master, checked: a port of 1 to 65535 digits only, no IPv6.
void note(const std::string& message) {
    std::fprintf(stderr, "fwquery: %s\n", message.c_str());
}

// The masters of a list that can be asked, as a list; every entry left out is told once.
// None left is a usage error.
std::string usableMasters(const std::string& list) {
    const MasterList parsed = ParseMasterList(list);
    for (const std::string& entry : parsed.rejected)
        note("bad master entry skipped: " + entry + " (HOST[:PORT], a port from 1 to 65535)");
    std::vector<std::string> usable;
    for (const MasterServer& master : parsed.masters) {
        const QHostInfo info = QHostInfo::fromName(QString::fromStdString(master.host));
        const QList<QHostAddress> addresses = info.addresses();
        if (info.error() != QHostInfo::NoError || addresses.isEmpty())
            note("unknown host skipped: " + master.host);
        else if (std::none_of(addresses.begin(), addresses.end(), [](const QHostAddress& a) {
                     return a.protocol() == QAbstractSocket::IPv4Protocol;
                 }))
            note("IPv6 is not supported: " + master.host + " has no IPv4 address");
        else
            usable.push_back(master.Text());
    }
    if (usable.empty())
        fail(kUsageError, "no master server to ask in " + list);
    return JoinMasterList(usable);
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
        if (!Q3::IsServerRecord(record))
            fail(kUsageError, path.toStdString() + ":" + std::to_string(lineNumber) +
                                  ": not a game server's address: " + line.toStdString());
        records.push_back(record);
    }
    return records;
}

// The help text: usage under the program's own name, then what a script needs to know.
QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    text.replace(0, lineEnd, QStringLiteral("Usage: fwquery [options]"));
    text += QStringLiteral(
                "\nThe default masters are the setting \"FragWatch\"/\"NetWork\"/\"Master\",\nelse "
                "%1.\nSeveral masters are separated by \";\" and asked together.\n"
                "OpenArena's servers speak protocol 71: ask with --protocol 71.\n"
                "\nExit codes: 0 the refresh finished (also when no server answered), 2 a bad "
                "option,\nfile or host, 3 every master server stayed silent.\n")
                .arg(QString::fromStdString(DefaultMasterList()));
    return text;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fwquery"));
    QCoreApplication::setOrganizationName(QStringLiteral("FragWatch"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Refreshes the game-server list like FragWatch and prints every server that answered:\n"
        "address:port, ping, players/slots, game type, mod, map and name, tab-separated\n"
        "(UTF-8), or JSON."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("master"),
         QStringLiteral("Master servers to ask, separated by \";\" (default: see below)."),
         QStringLiteral("HOST[:PORT];...")},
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
        {QStringLiteral("criteria"),
         QStringLiteral(
             "Print only the servers that meet the browser's criteria text, such as "
             "\"GameType=CTF, Ping<150, In>2, Map=q3dm*\"; keys left out filter nothing."),
         QStringLiteral("TEXT")},
        {QStringLiteral("sort"),
         QStringLiteral("Order by ping, name or players (most players first)."),
         QStringLiteral("ping|name|players")},
        {QStringLiteral("players"),
         QStringLiteral("Print each server's players under it: a tab, score, ping and name.")},
        {QStringLiteral("progress"),
         QStringLiteral("Show the count of servers queried on standard error (the default "
                        "when it is a terminal).")},
        {QStringLiteral("no-progress"), QStringLiteral("Show no progress.")},
        {QStringLiteral("json"), QStringLiteral("Print a JSON array instead of lines.")},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        fail(kUsageError, parser.errorText().toStdString() + " (see --help)");
    if (parser.isSet(help)) {
        std::fputs(helpText(parser).toUtf8().constData(), stdout);
        return 0;
    }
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
    const QString sortBy = parser.value(QStringLiteral("sort"));
    if (parser.isSet(QStringLiteral("sort")) && sortBy != QLatin1String("ping") &&
        sortBy != QLatin1String("name") && sortBy != QLatin1String("players"))
        fail(kUsageError, "--sort takes ping, name or players");
    const Q3Criteria criteria = criteriaOf(parser.value(QStringLiteral("criteria")).toStdString());
    const bool json = parser.isSet(QStringLiteral("json"));
    const bool withPlayers = parser.isSet(QStringLiteral("players"));
    const bool progress = !parser.isSet(QStringLiteral("no-progress")) &&
                          (parser.isSet(QStringLiteral("progress")) || isatty(STDERR_FILENO));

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
        net.setMasterAddress(usableMasters(parser.isSet(QStringLiteral("master"))
                                               ? parser.value(QStringLiteral("master")).toStdString()
                                               : ConfiguredMasterList()));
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
    QTimer progressTimer;
    auto showProgress = [&](bool last) {
        const int finished = net.NextServer() - net.InFlight();
        std::fprintf(stderr, "\rfwquery: %d of %d servers queried%s", finished,
                     int(net.ServerCount()), last ? "\n" : "");
        std::fflush(stderr);
    };
    if (progress) {
        QObject::connect(&progressTimer, &QTimer::timeout, [&] { showProgress(false); });
        progressTimer.start(200);
    }
    QObject::connect(&net, &c_Q3Net::ServerQueried, [&](int16_t s) { answered.push_back(s); });
    QObject::connect(&net, &c_Q3Net::MasterFailed,
                     [&](const std::string& master, const std::string& reason) {
                         std::fprintf(stderr, "%sfwquery: master server %s: %s\n",
                                      progress ? "\n" : "", master.c_str(), reason.c_str());
                     });
    QObject::connect(&net, &c_Q3Net::NoResponseFromMaster, [&] {
        std::string where;
        for (const MasterServer& master : net.MasterAddresses())
            where += (where.empty() ? "" : ", ") + master.Text();
        // The browser asks again without end; a script wants an answer.
        if (++noResponse >= 2)
            fail(kNoMaster, (progress ? "\n" : "") + std::string("no response from ") + where);
        std::fprintf(stderr, "%sfwquery: no response from %s, asking again\n",
                     progress ? "\n" : "", where.c_str());
    });
    QObject::connect(&net, &c_Q3Net::QueryingDone, [&](int16_t total) {
        if (progress) {
            progressTimer.stop();
            showProgress(true);
        }
        std::sort(answered.begin(), answered.end());
        answered.erase(std::unique(answered.begin(), answered.end()), answered.end());
        std::vector<int16_t> shown;
        for (const int16_t s : answered)
            if (criteria.Matches(net, s))
                shown.push_back(s);
        sortServers(net, shown, sortBy);
        if (json) {
            QJsonArray servers;
            for (const int16_t s : shown)
                servers.append(serverJson(net, s));
            const QByteArray text = QJsonDocument(servers).toJson(QJsonDocument::Indented);
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        } else {
            for (const int16_t s : shown) {
                std::printf("%s\n", serverLine(net, s).c_str());
                if (withPlayers)
                    std::fputs(playerLinesText(net, s).c_str(), stdout);
            }
        }
        std::fflush(stdout);
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        if (heldAt > 0)
            std::fprintf(stderr, "fwquery: at most %d queries at once: %s (open file limit %llu)\n",
                         heldAt, heldWhy.c_str(), static_cast<unsigned long long>(files.rlim_cur));
        if (notQueried > 0)
            std::fprintf(stderr, "fwquery: %d servers could not be queried: %s\n", notQueried,
                         notQueriedWhy.c_str());
        std::fprintf(stderr, "fwquery: %zu of %d servers answered in %.3f s", answered.size(),
                     int(total), double(clock.nsecsElapsed()) / 1e9);
        if (shown.size() != answered.size())
            std::fprintf(stderr, ", %zu met the criteria", shown.size());
        std::fprintf(stderr, "\n");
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
