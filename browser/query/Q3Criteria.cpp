/*
 * Turns the one-line criteria text into patterns and bounds, writes them back and tests server
 * records against them. Parse brings the patterns into a form in which "*" alone stands for no
 * restriction, and Matches relies on that form. Matches therefore needs fields that Parse has
 * filled: a fresh object has empty patterns, not open ones. FromSubHeader takes the field order of
 * SubHeaderText and yields, through WrittenForm, a text for Parse.
 */
#include "browser/query/Q3Criteria.h"

#include "browser/query/PatternMatch.h"
#include "browser/query/c_Q3Net.h"
#include "core/TextCase.h"
#include "core/TextNumber.h"
#include "core/platform/CountryLookup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr std::string_view kAny = "*";

void anyToStar(std::string& field) {
    if (field.empty() || EqualsNoCase(field, "Any"))
        field = kAny;
}

// Makes a typed text a prefix pattern: "dm" becomes "dm*". A star already at the end is not
// doubled, so reading a written text again changes nothing.
void endInStar(std::string& field) {
    if (field.empty() || field.back() != '*')
        field += '*';
}

bool isAny(std::string_view text) {
    return text.empty() || text == kAny || EqualsNoCase(text, "Any");
}

bool patternPasses(const std::string& property, const std::string& pattern) {
    return pattern == kAny || PatternMatch(property, pattern);
}

} // namespace

// NaN has to go before the clamp, which would hand it through, and the clamp comes before the
// cast, as converting a double outside the range is undefined. "40000" gives 32767.
int16_t CriteriaNumber(std::string_view value) {
    const double number = RoundHalfEven(Val(value));
    if (std::isnan(number))
        return 0;
    return static_cast<int16_t>(std::clamp<double>(number, std::numeric_limits<int16_t>::min(),
                                                   std::numeric_limits<int16_t>::max()));
}

// A character that is no letter ends a word, so "de, fra;us" gives "DE US".
std::string CountryCodes(std::string_view list) {
    std::string codes;
    std::string word;
    const auto take = [&] {
        if (word.size() == 2)
            codes.append(codes.empty() ? "" : " ").append(word);
        word.clear();
    };
    for (const char c : list) {
        if (std::isalpha(static_cast<unsigned char>(c)))
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else
            take();
    }
    // The last word has no separator behind it.
    take();
    return codes.empty() || isAny(TrimBlanks(list)) ? std::string(kAny) : codes;
}

void Q3Criteria::Parse(std::string_view text) {
    cCountry = kAny;
    // The sign carries no meaning: Ping is an upper bound and In a lower one, whichever of the
    // three is typed. The copy must outlive the loop, whose views point into it.
    std::string relations(text);
    std::replace(relations.begin(), relations.end(), '<', '=');
    std::replace(relations.begin(), relations.end(), '>', '=');
    // Commas end items, so several countries need blanks between them: "Country=DE FR".
    for (std::string_view item : SplitText(relations, ',')) {
        item = TrimBlanks(item);
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = SplitText(item.substr(equals + 1), '=').front();
        if (EqualsNoCase(key, "GameType"))
            cGametype = value;
        else if (EqualsNoCase(key, "Name"))
            cName = value;
        else if (EqualsNoCase(key, "Mod"))
            cMod = value;
        else if (EqualsNoCase(key, "Map"))
            cMap = value;
        else if (EqualsNoCase(key, "Ping"))
            cPing = CriteriaNumber(value);
        else if (EqualsNoCase(key, "In"))
            cIn = CriteriaNumber(value);
        else if (EqualsNoCase(key, "Country"))
            cCountry = CountryCodes(value);
    }
    // This comes before the stars are added, or "Any" would turn into "Any*". The game type gets
    // no star and so must match in full.
    for (std::string* field : {&cName, &cMap, &cGametype, &cMod})
        anyToStar(*field);
    for (std::string* field : {&cName, &cMap, &cMod})
        endInStar(*field);
}

std::string Q3Criteria::SubHeaderText() const {
    return cName + '\\' + std::to_string(cPing) + '\\' + std::to_string(cIn) + '\\' + cMod + '\\' +
           cMap;
}

std::string Q3Criteria::WrittenForm(std::string_view gameType, std::string_view name,
                                    std::string_view ping, std::string_view in,
                                    std::string_view mod, std::string_view map,
                                    std::string_view country) {
    std::string text = "GameType=";
    text.append(gameType).append(",Name=").append(name).append(",Ping<").append(ping);
    text.append(",In>").append(in).append(",Mod=").append(mod).append(",Map=").append(map);
    if (!isAny(TrimBlanks(country)))
        text.append(",Country=").append(country);
    return text;
}

std::string Q3Criteria::FromSubHeader(std::string_view gameType, std::string_view subHeader,
                                      std::string_view country) {
    std::vector<std::string_view> fields = SplitText(subHeader, '\\');
    // Missing fields become empty views, which Parse later reads as "*" or 0; surplus fields stay
    // unused.
    fields.resize(std::max<size_t>(fields.size(), 5));
    return WrittenForm(gameType, fields[0], fields[1], fields[2], fields[3], fields[4], country);
}

std::string Q3Criteria::CountryText() const {
    return cCountry == kAny ? "Any" : cCountry;
}

// Bounds are inclusive: with cPing 100 a ping of 100 passes and 101 fails. The blanks put around
// both country strings make the search hit whole codes only.
bool Q3Criteria::Matches(const Q3::ServerRecord& server) const {
    // A number the server has not given counts as 0.
    if (!patternPasses(server.gameType, cGametype) || !patternPasses(server.name, cName))
        return false;
    if (cPing != 0 && server.ping.value_or(0) > cPing)
        return false;
    // A server without a player count fails any positive minimum, while one without a ping passes
    // any positive limit.
    if (cIn != 0 && server.playerCount.value_or(0) < cIn)
        return false;
    if (cMod != kAny && !ModMatches(server.mod, cMod))
        return false;
    if (!patternPasses(server.map, cMap))
        return false;
    // A server of no known country is in none of the listed ones.
    return cCountry == kAny ||
           (IsCountryCode(server.country) &&
            (" " + cCountry + " ").find(" " + server.country + " ") != std::string::npos);
}

bool Q3Criteria::Matches(const c_Q3Net& net, int16_t server) const {
    return Matches(net.Server(server));
}

bool HasPlayer(std::string_view playerLines, std::string_view name) {
    // std::search finds an empty needle at the start of the text, which would read as a hit.
    if (name.empty())
        return false;
    const auto hit = std::search(playerLines.begin(), playerLines.end(), name.begin(), name.end(),
                                 [](char a, char b) {
                                     return FoldCase(static_cast<unsigned char>(a)) ==
                                            FoldCase(static_cast<unsigned char>(b));
                                 });
    return hit != playerLines.end();
}
