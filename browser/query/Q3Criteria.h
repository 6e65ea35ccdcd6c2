#pragma once
// The browser's search criteria: the one-line criteria text read into six fields, the
// forms in which the browser writes it back, and the test of a server against it. No
// widgets here, so the headless tools match servers exactly as the browser does.
#include "browser/query/PatternMatch.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/ServerRecord.h"
#include "core/SettingKeys.h"

#include <cstdint>
#include <string>
#include <string_view>

class c_Q3Net;

struct Q3Criteria {
    static constexpr const char* kDefaultText = Setting::kCriteria.defaultValue;

    std::string cGametype; // "*" or the game type as typed
    std::string cName;     // patterns that end in "*"
    std::string cMod;
    std::string cMap;
    int16_t cPing = 0; // 0: any ping
    int16_t cIn = 0;   // 0: any number of players
    // "*", or the two-letter codes of the countries a server must be in, in capitals and
    // separated by a blank.
    std::string cCountry = "*";

    // Reads a criteria text into the fields and normalises them. Items with an unknown
    // key, without "=" or empty are skipped; a field whose key is missing keeps its value,
    // except the countries: every text written names them unless they are any, so a text
    // without them (as stored before countries existed) means any country.
    void Parse(std::string_view text);

    // Name, ping, players, mod and map separated by "\", as the list's sub-header shows them.
    std::string SubHeaderText() const;

    // The form the dialog and the sub-header editor write: values as they stand, and
    // ",Country=" with the countries unless they are empty, "*" or "Any".
    static std::string WrittenForm(std::string_view gameType, std::string_view name,
                                   std::string_view ping, std::string_view in, std::string_view mod,
                                   std::string_view map, std::string_view country = {});
    // The text of an edited sub-header (name\ping\in\mod\map) with this game type and
    // these countries, which the sub-header does not show; fields it lacks read as empty.
    static std::string FromSubHeader(std::string_view gameType, std::string_view subHeader,
                                     std::string_view country = {});
    // The countries as the dialog shows them: "Any" for any.
    std::string CountryText() const;

    // Whether the server passes every criterion.
    bool Matches(const Q3::ServerRecord& record) const;
    bool Matches(const c_Q3Net& net, int16_t server) const;
};

// A bound typed into the criteria as a 16-bit field: its leading number, rounded half
// to even and held within -32768 to 32767.
int16_t CriteriaNumber(std::string_view value);

// The country codes of a typed list ("de, fr" or "DE FR"), in capitals and separated by a
// blank; words that are no two-letter code are left out. "*" when none is left or the
// list says "Any".
std::string CountryCodes(std::string_view list);

// Whether the player lines of a server hold name, letters compared without regard to case.
// An empty name is found nowhere.
bool HasPlayer(std::string_view playerLines, std::string_view name);
