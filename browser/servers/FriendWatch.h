#pragma once
// Which friends play where, as the refreshes saw it, so each appearance of a friend on a
// server is told once: again only after the friend was seen gone from it.
#include <map>
#include <set>
#include <string>
#include <vector>

class FriendWatch {
public:
    // The friends a server that answered has now (by address record); gives those that
    // were not there when it last answered.
    std::vector<std::string> Seen(const std::string& record,
                                  const std::vector<std::string>& friends);

private:
    std::map<std::string, std::set<std::string>> present_;
};
