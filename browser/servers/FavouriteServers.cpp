/*
 * Keeps an ordered list of servers and, beside it, a set of the same address records for quick
 * lookups; the two must change together. Stored text becomes entries through parse once Problem
 * has passed it, and Value turns an entry back into text for Save. Add and Remove write the
 * settings themselves, while Rename leaves that to its caller.
 */
#include "browser/servers/FavouriteServers.h"

#include "browser/query/Q3Protocol.h"
#include "browser/servers/SavedList.h"
#include "core/SettingKeys.h"

#include <algorithm>

namespace {
// "a.b.c.d:port\name": the address, then the name, which may hold anything but control
// characters.
FavouriteServers::Entry parse(const std::string& value) {
    // Only the first backslash separates, so "a.b.c.d:port\x\y" gives the name "x\y". With none,
    // the whole text is taken as the address and the name is empty.
    const size_t separator = value.find('\\');
    return {Q3::AddressRecord(value.substr(0, separator)),
            separator == std::string::npos ? std::string() : value.substr(separator + 1)};
}
} // namespace

std::string FavouriteServers::Value(const Entry& entry) {
    return Q3::AddressText(entry.record) + '\\' + entry.name;
}

std::string FavouriteServers::Problem(const std::string& value) {
    const Entry entry = parse(value);
    if (entry.record.empty())
        return "is no server address";
    return SavedList::NameProblem(entry.name);
}

void FavouriteServers::Load(std::vector<std::string>& refused) {
    entries_.clear();
    records_.clear();
    // The key is the record alone: a second value with the same address is refused even under
    // another name, which keeps list and set the same size.
    const auto check =
        SavedList::Once(&Problem, [](const std::string& v) { return parse(v).record; });
    for (const std::string& value : SavedList::Read(Setting::kFavourites, kMax, check, refused)) {
        entries_.push_back(parse(value));
        records_.insert(entries_.back().record);
    }
}

void FavouriteServers::Save() const {
    std::vector<std::string> values(entries_.size());
    std::transform(entries_.begin(), entries_.end(), values.begin(), &Value);
    SavedList::Write(Setting::kFavourites, values);
}

std::vector<std::string> FavouriteServers::Records() const {
    std::vector<std::string> records;
    records.reserve(entries_.size());
    for (const Entry& entry : entries_)
        records.push_back(entry.record);
    return records;
}

bool FavouriteServers::Add(const std::string& record, const std::string& name) {
    // The record must survive the trip to text and back, or the saved value would not load as the
    // same server. The insert comes last, so a record refused by the earlier tests leaves nothing
    // in the set.
    if (entries_.size() >= kMax || Q3::AddressRecord(Q3::AddressText(record)) != record ||
        !records_.insert(record).second)
        return false;
    entries_.push_back({record, SavedList::KeptName(name)});
    Save();
    return true;
}

bool FavouriteServers::Remove(const std::string& record) {
    if (!records_.erase(record))
        return false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& entry) { return entry.record == record; }),
                   entries_.end());
    Save();
    return true;
}

bool FavouriteServers::Rename(const std::string& record, const std::string& name) {
    // Compared in its kept form: a raw name that KeptName alters would differ from the stored one
    // on each call and be reported as a change every time.
    const std::string kept = SavedList::KeptName(name);
    for (Entry& entry : entries_) {
        if (entry.record == record && entry.name != kept) {
            entry.name = kept;
            return true;
        }
    }
    return false;
}
