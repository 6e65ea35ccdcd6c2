/*
 * Turns the records of answered servers into what the program prints: tab-separated lines, a JSON
 * array or the closing summary. TextOutput and JsonOutput walk the same list of references, ask
 * the same optional test about the local network and leave each server to ServerLine or
 * ServerJson. plainField keeps text from a server from breaking a line into extra columns.
 * SortServers reorders the references alone, so it has to run before either output function. The
 * functions return strings and leave the writing to their caller.
 */
#include "tools/fwquery/FwqueryOutput.h"

#include "core/platform/Text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace {
// A number of the record as a JSON number; null when it is missing or no number.
QJsonValue jsonNumber(const std::string& text) {
    bool ok = false;
    // The whole text must be a base-ten integer: "42" gives 42, while an empty text or "42x"
    // leaves ok false and gives null instead of a misleading 0.
    const qlonglong value = QString::fromLatin1(text.c_str()).toLongLong(&ok);
    return ok ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// Goes by way of the text, so that both overloads share one rule for what becomes null.
QJsonValue jsonNumber(std::optional<double> value) {
    return jsonNumber(Q3::NumberText(value));
}

// A field of a text line: UTF-8 from the code page, every tab and control character a
// blank.
std::string plainField(const std::string& text) {
    QString field = toQString(text);
    // Each control character is replaced in place, not removed, so two words parted by a tab stay
    // apart.
    for (QChar& c : field)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return field.toUtf8().toStdString();
}

QJsonArray playersJson(const std::string& players) {
    QJsonArray list;
    for (const Q3::PlayerLine& p : Q3::ParsePlayerLines(players)) {
        QJsonObject player;
        player.insert(QStringLiteral("score"), jsonNumber(p.score));
        player.insert(QStringLiteral("ping"), jsonNumber(p.ping));
        player.insert(QStringLiteral("name"), toQString(p.name));
        player.insert(QStringLiteral("name_plain"), toQString(Q3::StripColourCodes(p.name)));
        list.append(player);
    }
    return list;
}

std::string formatted(const char* format, auto... values) {
    // This first call only measures: given no buffer it returns the length without the ending
    // zero, or a negative number on an error, which max turns into an empty text.
    const int length = std::snprintf(nullptr, 0, format, values...);
    std::string text(size_t(std::max(length, 0)), '\0');
    // snprintf counts the zero it writes, hence the size plus one: a text of 5 characters passed
    // as 5 would lose its last one. The zero lands on the string's own terminator.
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}
} // namespace

// Eight tabs make nine columns. The last tab is written for servers elsewhere too, so a reader
// that splits at tabs still finds the ninth column, empty.
std::string ServerLine(const Q3::ServerRecord& server, bool lan) {
    return plainField(server.address.Text()) + "\t" + Q3::NumberText(server.ping) + "\t" +
           Q3::NumberText(server.playerCount) + "/" + Q3::NumberText(server.publicSlots) + "\t" +
           plainField(server.gameType) + "\t" + plainField(server.mod) + "\t" +
           plainField(server.map) + "\t" + plainField(Q3::StripColourCodes(server.name)) + "\t" +
           server.country + "\t" + (lan ? "lan" : "");
}

std::string PlayerLinesText(const Q3::ServerRecord& server) {
    std::string text;
    // The leading tab tells a player from a server, whose line opens with its address.
    for (const Q3::PlayerLine& p : Q3::ParsePlayerLines(server.PlayerText()))
        text += "\t" + plainField(p.score) + "\t" + plainField(p.ping) + "\t" +
                plainField(Q3::StripColourCodes(p.name)) + "\n";
    return text;
}

std::string TextOutput(const ServerRefs& servers, bool withPlayers, const LanTest& lan) {
    std::string text;
    for (const Q3::ServerRecord& server : servers) {
        // An empty std::function would throw when called, so it is tested first; without a test no
        // server is marked.
        text += ServerLine(server, lan && lan(server)) + "\n";
        if (withPlayers)
            text += PlayerLinesText(server);
    }
    return text;
}

// QJsonObject sorts its keys, so the order of the inserts does not show in the output. Strings go
// in without plainField because the JSON writer escapes control characters itself.
QJsonObject ServerJson(const Q3::ServerRecord& server, bool lan) {
    QJsonObject o;
    o.insert(QStringLiteral("address"), toQString(server.address.HostText()));
    o.insert(QStringLiteral("port"), server.address.port);
    o.insert(QStringLiteral("name"), toQString(server.name));
    o.insert(QStringLiteral("name_plain"), toQString(Q3::StripColourCodes(server.name)));
    o.insert(QStringLiteral("ping"), jsonNumber(server.ping));
    o.insert(QStringLiteral("map"), toQString(server.map));
    o.insert(QStringLiteral("gametype"), toQString(server.gameType));
    o.insert(QStringLiteral("mod"), toQString(server.mod));
    o.insert(QStringLiteral("players"), jsonNumber(server.playerCount));
    o.insert(QStringLiteral("slots"), jsonNumber(server.publicSlots));
    o.insert(QStringLiteral("private_slots"), jsonNumber(server.privateSlots));
    o.insert(QStringLiteral("protocol"), jsonNumber(server.protocol));
    o.insert(QStringLiteral("country"), server.country.empty()
                                            ? QJsonValue(QJsonValue::Null)
                                            : QJsonValue(toQString(server.country)));
    o.insert(QStringLiteral("lan"), lan);
    // Written for every server whether or not players were asked for; that option reaches
    // TextOutput only.
    o.insert(QStringLiteral("player_lines"), playersJson(server.PlayerText()));
    return o;
}

std::string JsonOutput(const ServerRefs& servers, const LanTest& lan) {
    QJsonArray list;
    for (const Q3::ServerRecord& server : servers)
        list.append(ServerJson(server, lan && lan(server)));
    return QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
}

void SortServers(ServerRefs& servers, SortOrder order) {
    // The key drops colour codes and case, so names that differ in nothing else count as equal.
    auto name = [](const Q3::ServerRecord& s) {
        return toQString(Q3::StripColourCodes(s.name)).toCaseFolded();
    };
    switch (order) {
    case SortOrder::Table:
        return;
    case SortOrder::Ping:
        std::stable_sort(servers.begin(), servers.end(), [&](const auto& a, const auto& b) {
            // A missing ping counts as 0 and so sorts to the front.
            return a.get().ping.value_or(0) < b.get().ping.value_or(0);
        });
        return;
    case SortOrder::Name:
        std::stable_sort(servers.begin(), servers.end(),
                         [&](const auto& a, const auto& b) { return name(a) < name(b); });
        return;
    case SortOrder::Players:
        std::stable_sort(servers.begin(), servers.end(), [&](const auto& a, const auto& b) {
            // Greater-than puts the fullest first; a missing count ranks with the empty servers.
            return a.get().playerCount.value_or(0) > b.get().playerCount.value_or(0);
        });
        return;
    }
}

std::string SummaryText(const RunSummary& s) {
    std::string text;
    if (s.heldAt > 0)
        text += formatted("fwquery: at most %d queries at once: %s (open file limit %llu)\n",
                          s.heldAt, s.heldWhy.c_str(), s.fileLimit);
    if (s.notQueried > 0)
        text += formatted("fwquery: %d servers could not be queried: %s\n", s.notQueried,
                          s.notQueriedWhy.c_str());
    text +=
        formatted("fwquery: %d of %d servers answered in %.3f s", s.answered, s.total, s.seconds);
    // With 12 of 20 answered and 5 shown, the line ends in ", 5 met the criteria". It is left out
    // when the criteria dropped nobody.
    if (s.shown != s.answered)
        text += formatted(", %d met the criteria", s.shown);
    return text + "\n";
}
