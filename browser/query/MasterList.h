#pragma once
// The master servers a refresh asks: the setting "FragWatch"/"NetWork"/"Master" holds a
// list of "host[:port]" entries separated by ";" (one entry, as older versions stored it,
// is a list of one).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MasterServer {
    std::string host;
    uint16_t port = 0;

    std::string Text() const; // "host:port"
    bool operator==(const MasterServer& other) const;
};

struct MasterList {
    std::vector<MasterServer> masters; // in the order written, each once
    std::vector<std::string> rejected; // entries that are no host[:port], as written
};

// Reads a list; blanks around entries and empty entries are passed over. A port is 1 to
// 65535, 27950 when left out.
MasterList ParseMasterList(std::string_view list);

// Quake III Arena's masters, the setting's default.
std::string DefaultMasterList();
// The list the settings hold; the default one when none or a blank one is stored.
std::string ConfiguredMasterList();
void StoreMasterList(const std::string& list);
// "a;b;c" of the entries.
std::string JoinMasterList(const std::vector<std::string>& entries);
