/*
 * Compares the friends now on a server with those remembered from the call before, gives the
 * newcomers and remembers the new set in place of the old.
 */
#include "browser/servers/FriendWatch.h"

std::vector<std::string> FriendWatch::Seen(const std::string& record,
                                           const std::vector<std::string>& friends) {
    std::set<std::string> now(friends.begin(), friends.end());
    std::vector<std::string> appeared;
    const auto before = present_.find(record);
    for (const std::string& name : friends)
        if (before == present_.end() || !before->second.count(name))
            appeared.push_back(name);
    // No entry and an empty set would read the same, so servers without friends take no room.
    if (now.empty())
        present_.erase(record);
    else
        present_[record] = std::move(now);
    return appeared;
}
