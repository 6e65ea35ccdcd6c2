#include "QueryOptions.h"

#include "InstalledGames.h"
#include "SettingKeys.h"

#include <cstdint>
#include <limits>

namespace {
constexpr int64_t kLongestTimeOutMs = 1000000000;
} // namespace

int QueryOptions::defaultProtocol() {
    return static_cast<int>(DefaultWholeSetting(Setting::kProtocol));
}

int16_t QueryOptions::defaultAtATime() {
    return static_cast<int16_t>(DefaultWholeSetting(Setting::kQueriesAtATime));
}

int QueryOptions::defaultTimeOut() {
    return static_cast<int>(DefaultWholeSetting(Setting::kQueryTimeOut));
}

std::string QueryOptions::defaultGameName() {
    return DefaultGame().masterGameName;
}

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
    options.atATime = static_cast<int16_t>(
        ReadWholeSetting(Setting::kQueriesAtATime, 1, std::numeric_limits<int16_t>::max()));
    options.timeOutMs =
        static_cast<int>(ReadWholeSetting(Setting::kQueryTimeOut, 1, kLongestTimeOutMs, true));
    options.families = ReadWholeSetting(Setting::kUseIPv6, 0, 1) == 1 ? AddressFamilies::Both
                                                                      : AddressFamilies::IPv4;
    if (const KnownGame* game = IdentifyProgram(ReadSetting(Setting::kQuakePath)).game)
        options.gameName = game->masterGameName;
    options.masters = ParseMasterList(ConfiguredMasterList());
    if (options.masters.masters.empty())
        options.masters.masters = ParseMasterList(DefaultMasterList()).masters;
    return options;
}
