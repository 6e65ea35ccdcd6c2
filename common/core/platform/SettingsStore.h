#pragma once
// The per-user settings store shared by the three programs: text values addressed by
// application, section and key. Every write reaches the disk at once and every read
// sees what another process wrote before it. Each write replaces the file in one step, so
// a crash leaves the old or the new file; a damaged file is reported once and set right,
// keeping what could be read. A write that cannot be saved (a read-only folder, a lock
// another program holds too long) is told once a run, never dropped without a word.
// The programs address their settings through the names of SettingKeys.h; these take
// any name, for the store's own tests and tools.
#include <string>
#include <utility>
#include <vector>

std::string ReadSetting(const std::string& application, const std::string& section,
                        const std::string& key, const std::string& defaultValue = {});
void WriteSetting(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& value);

// A section read or written as a whole, for lists kept under numbered keys: one look at
// the file for all its keys.
using SettingsSection = std::vector<std::pair<std::string, std::string>>;
// Every key of the section with its value, in the file's order of keys.
SettingsSection ReadSection(const std::string& application, const std::string& section);
// Replaces the section with exactly these keys and values, in one write.
void WriteSection(const std::string& application, const std::string& section,
                  const SettingsSection& values);
