#pragma once
// The user's favourite servers, kept in the settings: each an address with the name it
// had when it last answered. Every refresh queries them, whatever the master lists.
#include <string>
#include <unordered_set>
#include <vector>

class FavouriteServers {
public:
    static constexpr size_t kMax = 1000;

    struct Entry {
        std::string record; // the address record (Q3Protocol.h)
        std::string name;   // as the server last sent it
    };

    // Reads the stored list; each refused entry adds a line to refused.
    void Load(std::vector<std::string>& refused);
    void Save() const;

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Contains(const std::string& record) const { return records_.count(record) > 0; }
    // The address records, for the refresh.
    std::vector<std::string> Records() const;
    // Adds and saves; false when it is there already or the list is full.
    bool Add(const std::string& record, const std::string& name);
    // Removes and saves; false when it was not there.
    bool Remove(const std::string& record);
    // Takes a server's new name, without saving; true when it changed.
    bool Rename(const std::string& record, const std::string& name);

    // One stored value, "a.b.c.d:port\name", and its check.
    static std::string Value(const Entry& entry);
    static std::string Problem(const std::string& value);

private:
    std::vector<Entry> entries_;
    std::unordered_set<std::string> records_;
};
