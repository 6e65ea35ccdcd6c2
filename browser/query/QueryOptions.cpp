/*
 * Gathers the choices a server query runs with. The default functions read the built-in default
 * texts, while FromSettings reads the stored settings, gives the allowed range for the numbers and
 * falls back where a text is unusable. Asks then tells whether an address belongs to the chosen
 * families.
 */
#include "browser/query/QueryOptions.h"

#include "core/InstalledGames.h"
#include "core/SettingKeys.h"
#include "core/TextCase.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

namespace {
// Fits a 32-bit int, so the cast in FromSettings loses nothing.
constexpr int64_t kLongestTimeOutMs = 1000000000;
} // namespace

int QueryOptions::defaultProtocol() {
    return static_cast<int>(DefaultWholeSetting(Setting::kProtocol));
}

int16_t QueryOptions::defaultAtATime() {
    // The word has to be caught before the text is read as a number, here as in FromSettings.
    if (NamesAuto(Setting::kQueriesAtATime.defaultValue))
        return kAuto;
    return static_cast<int16_t>(DefaultWholeSetting(Setting::kQueriesAtATime));
}

bool QueryOptions::NamesAuto(std::string_view text) {
    return EqualsNoCase(TrimBlanks(text), "Auto");
}

int QueryOptions::defaultTimeOut() {
    return static_cast<int>(DefaultWholeSetting(Setting::kQueryTimeOut));
}

bool QueryOptions::defaultLan() {
    return DefaultWholeSetting(Setting::kLanSearch) == 1;
}

// The default text must be one that Parse accepts, since the optional is dereferenced unchecked.
LanPorts QueryOptions::defaultLanPorts() {
    return *LanPorts::Parse(Setting::kLanPorts.defaultValue);
}

// A single port is both front and back of the list, so "27960" is a range of one. An empty side,
// as in "-5", fails as a number.
std::optional<LanPorts> LanPorts::Parse(const std::string& text) {
    const QString trimmed = QString::fromLatin1(text).trimmed();
    const QStringList parts = trimmed.split(QLatin1Char('-'));
    if (parts.size() > 2)
        return std::nullopt;
    bool firstOk = false;
    bool lastOk = false;
    const uint first = parts.front().trimmed().toUInt(&firstOk);
    const uint last = parts.back().trimmed().toUInt(&lastOk);
    // first > last is tested before the subtraction, which would wrap around in unsigned numbers.
    // The count is the difference plus one, hence >=: "27960-27963" differs by 3 and holds 4
    // ports.
    if (!firstOk || !lastOk || first < 1 || last > 65535 || first > last ||
        last - first >= uint(kMaxCount))
        return std::nullopt;
    return LanPorts{uint16_t(first), uint16_t(last)};
}

std::string QueryOptions::defaultGameName() {
    return DefaultGame().masterGameName;
}

// The setting only adds IPv6 to IPv4; IPv6 alone never comes from it.
AddressFamilies QueryOptions::defaultFamilies() {
    return DefaultWholeSetting(Setting::kUseIPv6) == 1 ? AddressFamilies::Both
                                                       : AddressFamilies::IPv4;
}

bool QueryOptions::Asks(const Q3::ServerAddress& address) const {
    switch (families) {
    case AddressFamilies::IPv4:
        return !address.isIPv6();
    case AddressFamilies::IPv6:
        return address.isIPv6();
    case AddressFamilies::Both:
        break;
    }
    return true;
}

QueryOptions QueryOptions::FromSettings() {
    QueryOptions options;
    options.protocol =
        static_cast<int>(ReadWholeSetting(Setting::kProtocol, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()));
    options.atATime = NamesAuto(ReadSetting(Setting::kQueriesAtATime))
                          ? kAuto
                          : static_cast<int16_t>(ReadWholeSetting(
                                Setting::kQueriesAtATime, 1, std::numeric_limits<int16_t>::max()));
    options.timeOutMs =
        static_cast<int>(ReadWholeSetting(Setting::kQueryTimeOut, 1, kLongestTimeOutMs, true));
    options.lan = ReadWholeSetting(Setting::kLanSearch, 0, 1) == 1;
    // A stored range that Parse refuses is replaced as a whole by the default one.
    options.lanPorts = LanPorts::Parse(ReadSetting(Setting::kLanPorts)).value_or(defaultLanPorts());
    options.families = ReadWholeSetting(Setting::kUseIPv6, 0, 1) == 1 ? AddressFamilies::Both
                                                                      : AddressFamilies::IPv4;
    // An unrecognised program gives a null game, and the name the object started with stays.
    if (const KnownGame* game = IdentifyProgram(ReadSetting(Setting::kQuakePath)).game)
        options.gameName = game->masterGameName;
    options.masters = ParseMasterList(ConfiguredMasterList());
    // Only the list of masters is replaced; whatever else the first parse returned is kept.
    if (options.masters.masters.empty())
        options.masters.masters = ParseMasterList(DefaultMasterList()).masters;
    return options;
}
