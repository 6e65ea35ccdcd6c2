#pragma once
// The servers the game was last launched on, newest first, kept in the settings with
// the server's name and the time of the launch.
#include <string>
#include <vector>

class RecentServers {
public:
    static constexpr size_t kMax = 20;
    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

    struct Entry {
        std::string record; // the address record (Q3Protocol.h)
        std::string time;   // local time of the launch, in kTimeFormat
        std::string name;
    };

    void Load(std::vector<std::string>& refused);
    void Save() const;

    const std::vector<Entry>& Entries() const { return entries_; }
    // Puts the server first (an earlier entry of it goes), keeps kMax, and saves.
    void Record(const std::string& record, const std::string& name, const std::string& time);

    // One stored value, "a.b.c.d:port\time\name", and its check.
    static std::string Value(const Entry& entry);
    static std::string Problem(const std::string& value);

private:
    std::vector<Entry> entries_;
};
