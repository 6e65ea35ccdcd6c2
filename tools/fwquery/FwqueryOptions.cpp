/*
 * Turns fwquery's command line into FwqueryOptions, or into one fault with a message for the user,
 * and also supplies the help text and the reader for server files. ParseFwqueryOptions drives the
 * work: setUp declares the options, then readNumbers, sortOrder and readMasters check the values
 * that have rules. The help text is built from the same setUp, so both know the same options.
 * Faults are returned, not printed, and nothing here ends the program.
 */
#include "tools/fwquery/FwqueryOptions.h"

#include "browser/query/MasterList.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "core/HostPort.h"
#include "core/TextCase.h"
#include "tools/toolargs/ToolArgs.h"

#include <QCommandLineParser>

namespace {
// Each name is used both to declare its option and to look it up, so a spelling is changed in one
// place.
const QString kMaster = QStringLiteral("master");
const QString kProtocol = QStringLiteral("protocol");
const QString kAtATime = QStringLiteral("at-a-time");
const QString kTimeOut = QStringLiteral("timeout");
const QString kServers = QStringLiteral("servers");
const QString kCriteria = QStringLiteral("criteria");
const QString kSort = QStringLiteral("sort");
const QString kPlayers = QStringLiteral("players");
const QString kProgress = QStringLiteral("progress");
const QString kNoProgress = QStringLiteral("no-progress");
const QString kJson = QStringLiteral("json");
const QString kLan = QStringLiteral("lan");
const QString kLanOnly = QStringLiteral("lan-only");

// The result is also the option's default value, which readNumbers parses back, so it must be a
// text that function accepts.
QString atATimeText(int16_t atATime) {
    return atATime == QueryOptions::kAuto ? QStringLiteral("auto") : QString::number(atATime);
}
const QString kIPv4 = QStringLiteral("ipv4");
const QString kIPv6 = QStringLiteral("ipv6");

// The options fwquery knows; the help option's handle is returned.
QCommandLineOption setUp(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Refreshes the game-server list like FragWatch and prints every server that answered:\n"
        "address:port, ping, players/slots, game type, mod, map, name, country code and\n"
        "\"lan\" for a server found on the local network, tab-separated (UTF-8), or JSON\n"
        "(\"lan\": true or false)."));
    const QCommandLineOption help = parser.addHelpOption();
    // Help figures and default values come from a default-built FwqueryOptions. Since the numeric
    // options carry these defaults, readNumbers can read them without asking whether they were
    // given.
    const QueryOptions defaults = FwqueryOptions().query;
    // An entry with a value name, such as N or FILE, takes an argument; the others are plain
    // switches. The last two have a digit as a short name, and asking for the long name finds
    // either form.
    parser.addOptions({
        {kMaster, QStringLiteral("Master servers to ask, separated by \";\" (default: see below)."),
         QStringLiteral("HOST[:PORT];...")},
        {kProtocol,
         QStringLiteral("Protocol number to ask for (default %1).").arg(defaults.protocol),
         QStringLiteral("N"), QString::number(defaults.protocol)},
        {kAtATime,
         QStringLiteral("Status queries in flight at once, or \"auto\": paced by the "
                        "network (%1).")
             .arg(atATimeText(defaults.atATime)),
         QStringLiteral("N|auto"), atATimeText(defaults.atATime)},
        {kTimeOut, QStringLiteral("Time-out of one query in ms (%1).").arg(defaults.timeOutMs),
         QStringLiteral("MS"), QString::number(defaults.timeOutMs)},
        {kServers,
         QStringLiteral("Query the servers of FILE (IP:PORT a line) instead of asking the "
                        "master."),
         QStringLiteral("FILE")},
        {kCriteria,
         QStringLiteral(
             "Print only the servers that meet the browser's criteria text, such as "
             "\"GameType=CTF, Ping<150, In>2, Map=q3dm*\"; keys left out filter nothing."),
         QStringLiteral("TEXT")},
        {kSort, QStringLiteral("Order by ping, name or players (most players first)."),
         QStringLiteral("ping|name|players")},
        {kPlayers,
         QStringLiteral("Print each server's players under it: a tab, score, ping and name.")},
        {kProgress, QStringLiteral("Show the count of servers queried on standard error (the "
                                   "default when it is a terminal).")},
        {kNoProgress, QStringLiteral("Show no progress.")},
        {kJson, QStringLiteral("Print a JSON array instead of lines.")},
        {kLan, QStringLiteral("Also look for servers on the local network (a broadcast, and "
                              "the servers' IPv6 group, on ports %1-%2).")
                   .arg(defaults.lanPorts.first)
                   .arg(defaults.lanPorts.last)},
        {kLanOnly, QStringLiteral("Look only on the local network: no master is asked.")},
        {{QStringLiteral("4"), kIPv4}, QStringLiteral("Ask masters and servers over IPv4 only.")},
        {{QStringLiteral("6"), kIPv6}, QStringLiteral("Ask masters and servers over IPv6 only.")},
    });
    return help;
}

// Matches exact lower-case words; anything else gives nullopt, which the caller reports as
// BadSort.
std::optional<SortOrder> sortOrder(const QString& text) {
    if (text == QLatin1String("ping"))
        return SortOrder::Ping;
    if (text == QLatin1String("name"))
        return SortOrder::Name;
    if (text == QLatin1String("players"))
        return SortOrder::Players;
    return std::nullopt;
}

// Builds a fresh result, so options read before the fault, skipped masters included, are not in
// it. Callers must look at the fault before using the options.
ParsedOptions failed(OptionFault fault, std::string message) {
    ParsedOptions parsed;
    parsed.fault = fault;
    parsed.message = std::move(message);
    return parsed;
}

// The numbers, each within its bounds.
OptionFault readNumbers(const QCommandLineParser& parser, FwqueryOptions& options,
                        std::string& message) {
    const auto protocol = NumberArg(parser.value(kProtocol), 0, 1000000);
    const QString atATimeArg = parser.value(kAtATime);
    // The word for automatic pacing is tested first because NumberArg handles only numbers. The
    // upper bound 32767 is the largest int16_t, so the cast further down loses nothing.
    const auto atATime = QueryOptions::NamesAuto(atATimeArg.toStdString())
                             ? std::optional<long>(QueryOptions::kAuto)
                             : NumberArg(atATimeArg, 1, 32767);
    const auto timeOut = NumberArg(parser.value(kTimeOut), 1, 3600000);
    // All three values are checked before any is stored, so a fault leaves the options untouched.
    // With several bad values the first in this order is reported.
    if (!protocol) {
        message = "--protocol takes a whole number";
        return OptionFault::BadProtocol;
    }
    if (!atATime) {
        message = "--at-a-time takes auto or a whole number from 1 to 32767";
        return OptionFault::BadAtATime;
    }
    if (!timeOut) {
        message = "--timeout takes milliseconds from 1 to 3600000";
        return OptionFault::BadTimeOut;
    }
    // The casts narrow from long and rely on the bounds checked above.
    options.query.protocol = int(*protocol);
    options.query.atATime = int16_t(*atATime);
    options.query.timeOutMs = int(*timeOut);
    return OptionFault::None;
}

// The usable entries of a --master list; each bad one is set apart with its message, and
// when none is usable the first fault ends the parse.
OptionFault readMasters(const std::string& value, FwqueryOptions& options, std::string& message) {
    std::vector<std::string> usable;
    OptionFault first = OptionFault::None;
    for (const std::string_view part : SplitText(value, ';')) {
        const std::string entry(TrimBlanks(part));
        // Blank entries, as a trailing separator may leave, are passed over without a message.
        if (entry.empty())
            continue;
        std::string why;
        const OptionFault fault = CheckMaster(entry, why);
        if (fault == OptionFault::None) {
            usable.push_back(entry);
            continue;
        }
        // The reason is kept even if the parse succeeds, so that the caller can tell the user
        // which masters were left out.
        options.skippedMasters.push_back(why);
        // Only the first fault is remembered, for the case that no entry is usable.
        if (first == OptionFault::None) {
            first = fault;
            message = why;
        }
    }
    // One usable entry is enough. With a good entry and one with a bad port, the good one becomes
    // the master list, the other's reason stays in skippedMasters and the result is None. The
    // message may then still be filled, so it counts only together with a fault.
    if (!usable.empty()) {
        options.master = JoinMasterList(usable);
        return OptionFault::None;
    }
    // Reached when the list held nothing but separators and blanks, as in ";;".
    if (first == OptionFault::None) {
        first = OptionFault::NoMasterHost;
        message = "no master server to ask in --master " + value;
    }
    return first;
}
} // namespace

OptionFault CheckMaster(const std::string& value, std::string& message) {
    const HostPort master = ParseHostPort(value, Q3::kMasterPort);
    // Folds the parser's many faults into the three that the option reports. A new HostPortFault
    // needs its own case here, since falling out of the switch counts as no fault.
    switch (master.fault) {
    case HostPortFault::None:
        return OptionFault::None;
    case HostPortFault::Empty:
    case HostPortFault::NoHost:
        message = "no host in --master " + value;
        return OptionFault::NoMasterHost;
    case HostPortFault::BadHost:
    case HostPortFault::BareIPv6:
    case HostPortFault::UnclosedBracket:
        message = "bad host in --master " + value + " (" + HostPortFaultText(master.fault) + ")";
        return OptionFault::BadMasterHost;
    case HostPortFault::NoPort:
    case HostPortFault::BadPort:
        message = "bad port in --master " + value + " (a number from 1 to 65535)";
        return OptionFault::BadMasterPort;
    }
    return OptionFault::None;
}

// The first argument is the program's name, which Qt's parser skips. Checks run in a fixed order
// and the first fault ends the parse.
ParsedOptions ParseFwqueryOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    // The handle is needed because the help option has several names.
    const QCommandLineOption help = setUp(parser);
    if (!parser.parse(arguments))
        return failed(OptionFault::Unreadable, parser.errorText().toStdString() + " (see --help)");
    ParsedOptions parsed;
    FwqueryOptions& options = parsed.options;
    // Help comes before the checks of values, so --help works beside a bad number or a stray
    // argument. An unknown option still fails, in the step above.
    if (parser.isSet(help)) {
        options.help = true;
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty())
        return failed(OptionFault::UnexpectedArgument,
                      "unexpected argument: " + parser.positionalArguments().front().toStdString());
    std::string message;
    if (const OptionFault fault = readNumbers(parser, options, message); fault != OptionFault::None)
        return failed(fault, message);
    if (parser.isSet(kSort)) {
        const auto sort = sortOrder(parser.value(kSort));
        if (!sort)
            return failed(OptionFault::BadSort, "--sort takes ping, name or players");
        options.sort = *sort;
    }
    // A server file takes precedence: a --master given with it is neither used nor checked. With
    // neither option the master keeps its default.
    if (parser.isSet(kServers)) {
        options.serversFile = parser.value(kServers);
    } else if (parser.isSet(kMaster)) {
        if (const OptionFault fault =
                readMasters(parser.value(kMaster).toStdString(), options, message);
            fault != OptionFault::None)
            return failed(fault, message);
    }
    // Looking only on the local network implies looking there, so --lan-only needs no --lan beside
    // it.
    options.lanOnly = parser.isSet(kLanOnly);
    options.query.lan = options.lanOnly || parser.isSet(kLan);
    if (parser.isSet(kIPv4) && parser.isSet(kIPv6))
        return failed(OptionFault::BothFamilies, "-4 and -6 exclude each other");
    if (parser.isSet(kIPv4))
        options.query.families = AddressFamilies::IPv4;
    else if (parser.isSet(kIPv6))
        options.query.families = AddressFamilies::IPv6;
    // The criteria text is passed on as typed; it is not checked here.
    options.criteria = parser.value(kCriteria).toStdString();
    options.players = parser.isSet(kPlayers);
    options.json = parser.isSet(kJson);
    // --no-progress wins when both are given. With neither, progress keeps its initial value, so
    // the choice can be left to whoever shows it.
    if (parser.isSet(kNoProgress))
        options.progress = false;
    else if (parser.isSet(kProgress))
        options.progress = true;
    return parsed;
}

QString FwqueryHelpText() {
    QCommandLineParser parser;
    setUp(parser);
    QString text = parser.helpText();
    // Qt's usage line depends on how the program was started; it is replaced by a fixed one, and
    // the line break after it is kept.
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    text.replace(0, lineEnd, QStringLiteral("Usage: fwquery [options]"));
    // arg() fills in the appended text alone, before it is joined, so a percent sign in Qt's part
    // cannot be mistaken for a place marker.
    text += QStringLiteral(
                "\nThe default masters are the setting \"FragWatch\"/\"NetWork\"/\"Master\",\nelse "
                "%1.\nSeveral masters are separated by \";\" and asked together; an IPv6 address\n"
                "goes in brackets: [2001:db8::1]:27950.\n"
                "OpenArena's servers speak protocol 71: ask with --protocol 71.\n"
                "\nExit codes: 0 the refresh finished (also when no server answered), 2 a bad "
                "option,\nfile or host, 3 every master server stayed silent.\n")
                .arg(QString::fromStdString(DefaultMasterList()));
    return text;
}

// All or nothing: the first bad line discards the records gathered so far and returns nullopt with
// the error set. A list without lines gives an empty vector, which is not a failure. Order and
// duplicates are kept.
std::optional<std::vector<std::string>> ReadServerFile(const QString& path, std::string& error) {
    const auto lines = ReadListFile(path, error);
    if (!lines)
        return std::nullopt;
    std::vector<std::string> records;
    for (const ListLine& line : *lines) {
        // Prefix for the error in the form file:line:, so the user can find the entry.
        const std::string where = path.toStdString() + ":" + std::to_string(line.number) + ": ";
        const HostPort server = ParseHostPort(line.text, Q3::kStandardServerPort);
        // QHostAddress accepts only numeric addresses and does no name lookup, so a line like
        // "localhost:27960" leaves it null and is refused.
        const Q3::ServerAddress address{QHostAddress(QString::fromStdString(server.host)),
                                        server.port};
        const bool isAddress = server.ok() && !address.host.isNull();
        // An empty record marks both kinds of refusal, and isAddress then picks the wording: the
        // line was no address at all, or an address for which AddressRecord gave nothing.
        const std::string record = isAddress ? Q3::AddressRecord(address.Text()) : "";
        if (record.empty()) {
            error = where +
                    (isAddress ? "not a game server's address: " : "not an address and port: ") +
                    line.text;
            return std::nullopt;
        }
        records.push_back(record);
    }
    return records;
}
