// The controller's part after a refresh: what the servers that answered mean for the
// favourites' names and for the friends' notices.
#include "browser/c_Q3Query.h"

#include "browser/query/c_Q3Net.h"
#include "core/platform/DesktopNotifications.h"

#include <map>
#include <string>
#include <vector>

std::string c_Q3Query::ServerName(int16_t s) const {
    const std::string name = StripQ3Chars(Q3Net_->Server(s).name);
    return name.empty() ? Q3Net_->Server(s).address.Text() : name;
}

// A favourite that answered under a new name keeps that name.
void c_Q3Query::RenameFavourites() {
    bool renamed = false;
    for (const int16_t s : answered_) {
        const std::string record = Q3Net_->Server(s).address.Record();
        if (favourites_.Contains(record))
            renamed = favourites_.Rename(record, Q3Net_->Server(s).name) || renamed;
    }
    if (renamed)
        favourites_.Save();
}

// Each friend that appeared on a server since it last answered is told once, in one
// notice a refresh: the server with the lowest ping, and how many others there are.
void c_Q3Query::NotifyFriends() {
    struct Sighting {
        int16_t best = -1;
        int others = 0;
    };
    std::map<std::string, Sighting> seen;
    std::vector<std::string> order;
    const auto ping = [this](int16_t s) { return Q3Net_->Server(s).ping.value_or(0); };
    for (const int16_t s : answered_) {
        const std::vector<std::string> friends = friends_.FriendsIn(Q3Net_->Server(s).PlayerText());
        for (const std::string& name :
             friendWatch_.Seen(Q3Net_->Server(s).address.Record(), friends)) {
            auto [at, first] = seen.try_emplace(name);
            Sighting& sighting = at->second;
            if (first)
                order.push_back(name);
            else
                ++sighting.others;
            if (first || ping(s) < ping(sighting.best))
                sighting.best = s;
        }
    }
    for (const std::string& name : order) {
        const Sighting& sighting = seen[name];
        std::string summary = StripQ3Chars(name) + " is playing on " + ServerName(sighting.best);
        if (sighting.others > 0)
            summary += " and on " + std::to_string(sighting.others) +
                       (sighting.others == 1 ? " other server" : " other servers");
        DesktopNotifications::current().Notify(summary, "A friend of yours is on a server.");
    }
}
