/*
 * Keeps names as typed in a list and their folded keys in a set, which decides whether two names
 * are the same. Names come in through Load or Add, both checking with Problem, and each listed
 * name has its key in the set. FriendsIn folds the player names of a status reply in the same way
 * and gives back the listed spelling.
 */
#include "browser/servers/FriendNames.h"

#include "browser/query/Q3Criteria.h"
#include "browser/query/Q3Protocol.h"
#include "browser/servers/SavedList.h"
#include "core/SettingKeys.h"
#include "core/TextCase.h"

#include <algorithm>

std::string FriendNames::Key(const std::string& name) {
    // Colour codes go first, since a blank may stand behind one: "^1 Bob" becomes " Bob", and only
    // then can the blank be trimmed.
    std::string key(TrimBlanks(Q3::StripColourCodes(name)));
    for (char& c : key)
        c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return key;
}

std::string FriendNames::Problem(const std::string& name) {
    // A name of nothing but colour codes and blanks has an empty key, which would match every
    // player whose name also strips to nothing.
    if (Key(name).empty())
        return "is empty";
    if (name.size() > kMaxLength)
        return "is too long";
    return SavedList::NameProblem(name);
}

void FriendNames::Load(std::vector<std::string>& refused) {
    names_.clear();
    keys_.clear();
    // The check fills keys_ as it goes. Read stops calling it once the limit is reached and keeps
    // each value it passes, so no key is left without a name.
    const auto check = [this](const std::string& name) {
        std::string problem = Problem(name);
        if (problem.empty() && !keys_.insert(Key(name)).second)
            problem = "is there twice";
        return problem;
    };
    names_ = SavedList::Read(Setting::kFriends, kMax, check, refused);
}

void FriendNames::Save() const {
    SavedList::Write(Setting::kFriends, names_);
}

std::string FriendNames::Add(const std::string& typed) {
    const std::string name(TrimBlanks(typed));
    std::string problem = Problem(name);
    if (problem.empty() && names_.size() >= kMax)
        problem = "does not fit: the list holds " + std::to_string(kMax) + " names";
    if (problem.empty() && keys_.count(Key(name)))
        problem = "is in the list already";
    if (!problem.empty())
        return "The name \"" + SavedList::KeptName(name) + "\" " + problem + ".";
    names_.push_back(name);
    keys_.insert(Key(name));
    Save();
    return {};
}

bool FriendNames::Remove(const std::string& name) {
    // Found by key, so another spelling or colouring removes the name too. Keys are unique in the
    // list, so one name and one key go together.
    const std::string key = Key(name);
    const auto at = std::find_if(names_.begin(), names_.end(),
                                 [&](const std::string& n) { return Key(n) == key; });
    if (at == names_.end())
        return false;
    names_.erase(at);
    keys_.erase(key);
    Save();
    return true;
}

std::vector<std::string> FriendNames::FriendsIn(const std::string& playerLines) const {
    std::vector<std::string> found;
    if (keys_.empty())
        return found;
    for (const Q3::PlayerLine& player : Q3::ParsePlayerLines(playerLines)) {
        const std::string key = Key(player.name);
        if (!keys_.count(key))
            continue;
        // The set only tells that the key is known; the listed spelling has to be searched for.
        // Two players with the same key give one result.
        const auto name = std::find_if(names_.begin(), names_.end(),
                                       [&](const std::string& n) { return Key(n) == key; });
        if (name != names_.end() && std::find(found.begin(), found.end(), *name) == found.end())
            found.push_back(*name);
    }
    return found;
}
