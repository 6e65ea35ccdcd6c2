/*
 * Turns server records into the text or JSON that fwquery prints, puts them in order and words the
 * closing summary. A record is indexed by the Q3 property constants. The text path passes its
 * fields through plainField, while the JSON path uses toQString for text and jsonNumber for
 * numbers. Nothing is printed here: the functions return strings, and SortServers reorders the
 * caller's vector in place, so it has to run before the output is built.
 */
#include "FwqueryOutput.h"

#include "Text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace {
// A number of the record as a JSON number; null when it is missing or no number.
QJsonValue jsonNumber(const std::string& text) {
    // The whole text must be a number: an empty field or "12ms" clears ok and gives null, while
    // "0" stays a real 0.
    bool ok = false;
    const qlonglong value = QString::fromLatin1(text.c_str()).toLongLong(&ok);
    return ok ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// A field of a text line: UTF-8 from the code page, every tab and control character a
// blank.
std::string plainField(const std::string& text) {
    // Each control character is swapped for one blank after decoding. Left in, a tab in a server
    // name would shift the columns and a line break would split the record over two lines.
    QString field = toQString(text);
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
    // The first call writes nothing and returns the length needed; the second fills the string.
    // For 5 characters it is told 6, as snprintf counts the closing zero, for which std::string
    // keeps room behind its text. A negative result, meaning an error, gives an empty string.
    // Strings must be passed as c_str(), since the values go through C varargs.
    const int length = std::snprintf(nullptr, 0, format, values...);
    std::string text(size_t(std::max(length, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}
} // namespace

std::string ServerLine(const Q3::ServerRecord& server) {
    auto field = [&](int p) { return plainField(server[size_t(p)]); };
    return field(Q3::pAddress) + ":" + field(Q3::pPort) + "\t" + field(Q3::pPing) + "\t" +
           field(Q3::pPlayerCount) + "/" + field(Q3::pPublicSlots) + "\t" + field(Q3::pGameType) +
           "\t" + field(Q3::pMod) + "\t" + field(Q3::pMap) + "\t" +
           plainField(Q3::StripColourCodes(server[Q3::pName]));
}

std::string PlayerLinesText(const Q3::ServerRecord& server) {
    std::string text;
    for (const Q3::PlayerLine& p : Q3::ParsePlayerLines(server[Q3::pPlayers]))
        text += "\t" + plainField(p.score) + "\t" + plainField(p.ping) + "\t" +
                plainField(Q3::StripColourCodes(p.name)) + "\n";
    return text;
}

std::string TextOutput(const std::vector<Q3::ServerRecord>& servers, bool withPlayers) {
    std::string text;
    for (const Q3::ServerRecord& server : servers) {
        text += ServerLine(server) + "\n";
        if (withPlayers)
            text += PlayerLinesText(server);
    }
    return text;
}

QJsonObject ServerJson(const Q3::ServerRecord& server) {
    auto text = [&](int p) { return toQString(server[size_t(p)]); };
    auto number = [&](int p) { return jsonNumber(server[size_t(p)]); };
    // QJsonObject keeps its keys sorted, so the order of these inserts does not show in the
    // output.
    QJsonObject o;
    o.insert(QStringLiteral("address"), text(Q3::pAddress));
    o.insert(QStringLiteral("port"), number(Q3::pPort));
    o.insert(QStringLiteral("name"), text(Q3::pName));
    o.insert(QStringLiteral("name_plain"), toQString(Q3::StripColourCodes(server[Q3::pName])));
    o.insert(QStringLiteral("ping"), number(Q3::pPing));
    o.insert(QStringLiteral("map"), text(Q3::pMap));
    o.insert(QStringLiteral("gametype"), text(Q3::pGameType));
    o.insert(QStringLiteral("mod"), text(Q3::pMod));
    o.insert(QStringLiteral("players"), number(Q3::pPlayerCount));
    o.insert(QStringLiteral("slots"), number(Q3::pPublicSlots));
    o.insert(QStringLiteral("private_slots"), number(Q3::pPrivateSlots));
    o.insert(QStringLiteral("protocol"), number(Q3::pProtocol));
    o.insert(QStringLiteral("player_lines"), playersJson(server[Q3::pPlayers]));
    return o;
}

std::string JsonOutput(const std::vector<Q3::ServerRecord>& servers) {
    QJsonArray list;
    for (const Q3::ServerRecord& server : servers)
        list.append(ServerJson(server));
    // With no servers this is still a valid, empty array, so a reader of the output needs no
    // special case.
    return QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
}

void SortServers(std::vector<Q3::ServerRecord>& servers, SortOrder order) {
    // Compares values, not text: as text "10" would come before "9".
    auto number = [](const Q3::ServerRecord& s, int p) { return Q3::TextNumber(s[size_t(p)]); };
    // Names are compared without colour codes and case, so "Alpha" and "^1alpha" count as equal
    // and keep their earlier order.
    auto name = [](const Q3::ServerRecord& s) {
        return toQString(Q3::StripColourCodes(s[Q3::pName])).toCaseFolded();
    };
    switch (order) {
    case SortOrder::Table:
        return;
    case SortOrder::Ping:
        std::stable_sort(servers.begin(), servers.end(), [&](const auto& a, const auto& b) {
            return number(a, Q3::pPing) < number(b, Q3::pPing);
        });
        return;
    case SortOrder::Name:
        std::stable_sort(servers.begin(), servers.end(),
                         [&](const auto& a, const auto& b) { return name(a) < name(b); });
        return;
    case SortOrder::Players:
        // The comparison is turned round for most players first. It must stay strict: with >=
        // equal servers would each come before the other, which std::stable_sort does not allow.
        std::stable_sort(servers.begin(), servers.end(), [&](const auto& a, const auto& b) {
            return number(a, Q3::pPlayerCount) > number(b, Q3::pPlayerCount);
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
    // The line end is left off until the criteria part is settled: 8 answers of 10 with 3 shown
    // give "fwquery: 8 of 10 servers answered in 1.500 s, 3 met the criteria".
    text +=
        formatted("fwquery: %d of %d servers answered in %.3f s", s.answered, s.total, s.seconds);
    if (s.shown != s.answered)
        text += formatted(", %d met the criteria", s.shown);
    return text + "\n";
}
