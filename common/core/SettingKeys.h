#pragma once
// Every setting the programs keep, named once: application, section, key and the value a
// read gives when nothing is stored. The spellings are those of files users already have
// (FragWatch keeps both a "Network" and a "NetWork" section). Code reads and writes
// through these names only, so a default lives in one place.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SettingKey {
    const char* application;
    const char* section;
    const char* key;
    const char* defaultValue;
};

// Settings whose key is data (a file name, a game name, a number), sharing one default.
struct SettingFamily {
    const char* application;
    const char* section;
    const char* defaultValue;

    // A member whose key the code knows in advance.
    constexpr SettingKey Member(const char* key) const {
        return {application, section, key, defaultValue};
    }
};

namespace Setting {
// FragWatch
inline constexpr SettingKey kCriteria{
    "FragWatch", "Criteria", "TXT", "GameType=CTF, Name=Any, Ping<1500, In>Any, Mod=None, Map=Any"};
inline constexpr SettingKey kQuakePath{"FragWatch", "Paths", "Quake3", ""};
inline constexpr SettingKey kPunkBuster{"FragWatch", "Network", "PunkBuster", "1"};
inline constexpr SettingKey kQueryTimeOut{"FragWatch", "NetWork", "qTimeOut", "1000"};
// "Auto" paces the queries by the network; a number keeps that many in flight.
inline constexpr SettingKey kQueriesAtATime{"FragWatch", "NetWork", "qAtATime", "Auto"};
inline constexpr SettingKey kProtocol{"FragWatch", "NetWork", "Protocol", "67"};
// Master servers, "host[:port]" separated by ";". The default is Quake III Arena's, the
// games table's as well; choosing a game brings that game's masters.
inline constexpr SettingKey kMaster{
    "FragWatch", "NetWork", "Master",
    "master.quake3arena.com:27950;directory.ioquake3.org:27950;master.maverickservers.com:27950"};
// The local-network search of every refresh ("1" on), and the ports it asks, "first-last"
// or one port, at most 64 of them.
inline constexpr SettingKey kLanSearch{"FragWatch", "NetWork", "LanSearch", "1"};
inline constexpr SettingKey kLanPorts{"FragWatch", "NetWork", "LanPorts", "27960-27963"};
// "1": servers and masters are asked over IPv6 as well as IPv4; "0": over IPv4 alone.
inline constexpr SettingKey kUseIPv6{"FragWatch", "NetWork", "UseIPv6", "1"};
// The location database a server's country is read from: the one the system keeps current.
inline constexpr SettingKey kCountryDatabase{"FragWatch", "NetWork", "CountryDatabase",
                                             "/var/lib/location/database.db"};
inline constexpr SettingKey kSelectedLine{"FragWatch", "State", "lSel", "0"};
inline constexpr SettingKey kScrollerValue{"FragWatch", "State", "sValue", "1"};
inline constexpr SettingKey kFavouritesOnly{"FragWatch", "State", "FavouritesOnly", "0"};
// The user's lists, one entry a numbered key from "1": favourite servers
// ("address:port\name"), the servers last played on ("address:port\time\name"), friends.
inline constexpr SettingFamily kFavourites{"FragWatch", "Favourites", ""};
inline constexpr SettingFamily kRecentServers{"FragWatch", "Recent", ""};
inline constexpr SettingFamily kFriends{"FragWatch", "Friends", ""};

// The colour dialog's sixteen custom colours, keys "0" to "15".
inline constexpr SettingFamily kCustomColors{"Temp", "CustomColors", "0"};

// Playdeck
inline constexpr SettingKey kDetect{"PDeck", "Settings", "Detect", "NO"};
// The program path asked for each game by its name.
inline constexpr SettingFamily kPrompts{"PDeck", "Prompts", ""};

// The Updater's application, which the other two programs write to as well.
// The installed version of each file, by the file's name.
inline constexpr SettingFamily kFileVersions{"Updater", "Files", "0"};
inline constexpr SettingKey kBrowserVersion = kFileVersions.Member("FragWatch");
inline constexpr SettingKey kLauncherVersion = kFileVersions.Member("Playdeck.exe");
inline constexpr SettingKey kUpdaterVersion = kFileVersions.Member("Update2.exe");
inline constexpr SettingKey kLoopCount{"Updater", "Settings", "LoopCount", "1"};
// "NotSet" until the first run stores the built-in server.
inline constexpr SettingKey kUpdateServer{"Updater", "Settings", "Server", "NotSet"};
inline constexpr SettingKey kListSerial{"Updater", "Settings", "ListSerial", "0"};
// Empty or not a positive number: the download's own limit.
inline constexpr SettingKey kMaxDownloadMB{"Updater", "Settings", "MaxDownloadMB", ""};

inline constexpr std::array kAllKeys{
    &kCriteria,     &kQuakePath,      &kPunkBuster,      &kQueryTimeOut,   &kQueriesAtATime,
    &kProtocol,     &kMaster,         &kSelectedLine,    &kScrollerValue,  &kFavouritesOnly,
    &kDetect,       &kBrowserVersion, &kLauncherVersion, &kUpdaterVersion, &kLoopCount,
    &kUpdateServer, &kListSerial,     &kMaxDownloadMB,   &kLanSearch,      &kLanPorts, &kUseIPv6, &kCountryDatabase};
inline constexpr std::array kAllFamilies{&kCustomColors, &kPrompts,       &kFileVersions,
                                         &kFavourites,   &kRecentServers, &kFriends};
} // namespace Setting

std::string ReadSetting(const SettingKey& setting);
void WriteSetting(const SettingKey& setting, const std::string& value);
// A setting read as a whole number: its leading number (none reads as 0), halves to the
// even neighbour, held within lo and hi. What lies below lo reads as the table's default
// when belowIsDefault, else as lo.
int64_t ReadWholeSetting(const SettingKey& setting, int64_t lo, int64_t hi,
                         bool belowIsDefault = false);
// The table's default of a setting as a whole number.
int64_t DefaultWholeSetting(const SettingKey& setting);
std::string ReadSetting(const SettingFamily& family, const std::string& key);
void WriteSetting(const SettingFamily& family, const std::string& key, const std::string& value);
// A family's keys with their values, read at once; and the family replaced by these in one
// write (the same type as the store's own).
using SettingsSection = std::vector<std::pair<std::string, std::string>>;
SettingsSection ReadSection(const SettingFamily& family);
void WriteSection(const SettingFamily& family, const SettingsSection& values);
