#include "QueryOptions.h"

#include "SettingKeys.h"
#include "TextCase.h"

#include <cstdint>
#include <limits>

namespace {
constexpr int64_t kLongestTimeOutMs = 1000000000;
} // namespace

int QueryOptions::defaultProtocol() {
    return static_cast<int>(DefaultWholeSetting(Setting::kProtocol));
}

int16_t QueryOptions::defaultAtATime() {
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
    options.masters = ParseMasterList(ConfiguredMasterList());
    if (options.masters.masters.empty())
        options.masters.masters = ParseMasterList(DefaultMasterList()).masters;
    return options;
}
