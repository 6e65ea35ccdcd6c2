#pragma once
// The names of the user's friends, kept in the settings. A player is a friend when the
// names are the same without colour codes and without regard to case.
#include <string>
#include <unordered_set>
#include <vector>

class FriendNames {
public:
    static constexpr size_t kMax = 200;
    static constexpr size_t kMaxLength = 64;

    void Load(std::vector<std::string>& refused);
    void Save() const;

    const std::vector<std::string>& Names() const { return names_; }
    // Adds a name as typed (blanks around it dropped) and saves; why it was refused, or
    // empty when it was added.
    std::string Add(const std::string& name);
    // Removes the name and saves; false when it was not there.
    bool Remove(const std::string& name);
    bool IsFriend(const std::string& playerName) const { return keys_.count(Key(playerName)) > 0; }
    // The friends among the names of a status reply's player lines, as listed here.
    std::vector<std::string> FriendsIn(const std::string& playerLines) const;

    // What names are compared by: no colour codes, no blanks around, letters folded.
    static std::string Key(const std::string& name);
    static std::string Problem(const std::string& name);

private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> keys_;
};
