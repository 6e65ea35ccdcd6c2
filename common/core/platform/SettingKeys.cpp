/*
 * Lets callers read and write settings through the named descriptors: each function unpacks one
 * into the store's string-based overload of the same name, chosen by its longer argument list.
 */
#include "SettingKeys.h"

#include "SettingsStore.h"

std::string ReadSetting(const SettingKey& setting) {
    return ReadSetting(setting.application, setting.section, setting.key, setting.defaultValue);
}

void WriteSetting(const SettingKey& setting, const std::string& value) {
    WriteSetting(setting.application, setting.section, setting.key, value);
}

// The caller's key completes the family, and a key not yet stored reads as the family's shared
// default.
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
