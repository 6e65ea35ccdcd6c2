/*
 * Lets callers read and write settings by their named constants, passing the parts of each on to
 * the settings store. Whole-number reads also go through wholeOf, which parses and rounds, and
 * held, which limits the range.
 */
#include "core/SettingKeys.h"

#include "core/TextNumber.h"
#include "core/platform/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN (no number at all) stays NaN for the caller to place.
double wholeOf(const std::string& text) {
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    return RoundHalfEven(Val(text));
}

// NaN would pass through the clamp, so callers replace it first.
int64_t held(double value, int64_t lo, int64_t hi) {
    return static_cast<int64_t>(std::clamp(value, double(lo), double(hi)));
}
} // namespace

std::string ReadSetting(const SettingKey& setting) {
    return ReadSetting(setting.application, setting.section, setting.key, setting.defaultValue);
}

void WriteSetting(const SettingKey& setting, const std::string& value) {
    WriteSetting(setting.application, setting.section, setting.key, value);
}

int64_t DefaultWholeSetting(const SettingKey& setting) {
    const double value = wholeOf(setting.defaultValue);
    return std::isnan(value) ? 0 : held(value, INT64_MIN, INT64_MAX);
}

int64_t ReadWholeSetting(const SettingKey& setting, int64_t lo, int64_t hi, bool belowIsDefault) {
    double value = wholeOf(ReadSetting(setting));
    if (std::isnan(value))
        value = 0;
    // Tested before clamping, which would hide a low value. With lo 100, a stored "5" for
    // kQueryTimeOut gives its default 1000, or 100 without belowIsDefault. The default is not held
    // within lo and hi.
    if (value < double(lo) && belowIsDefault)
        return DefaultWholeSetting(setting);
    return held(value, lo, hi);
}

std::string ReadSetting(const SettingFamily& family, const std::string& key) {
    return ReadSetting(family.application, family.section, key, family.defaultValue);
}

void WriteSetting(const SettingFamily& family, const std::string& key, const std::string& value) {
    WriteSetting(family.application, family.section, key, value);
}

SettingsSection ReadSection(const SettingFamily& family) {
    return ReadSection(family.application, family.section);
}

void WriteSection(const SettingFamily& family, const SettingsSection& values) {
    WriteSection(family.application, family.section, values);
}
