/*
 * Keeps a short list of launches, the latest in front and one entry a server. Record drops the
 * server's old entry, puts the new one first, cuts the list and saves. Load rebuilds the list in
 * its stored order from the values that Problem passes.
 */
#include "browser/servers/RecentServers.h"

#include "browser/query/Q3Protocol.h"
#include "browser/servers/SavedList.h"
#include "core/SettingKeys.h"
#include "core/platform/Text.h"

#include <QDateTime>

#include <algorithm>

namespace {
RecentServers::Entry parse(const std::string& value) {
    // The first two backslashes separate and later ones belong to the name: "address\time\x\y"
    // gives the name "x\y". With fewer than two, the entry comes back empty.
    RecentServers::Entry entry;
    const size_t first = value.find('\\');
    if (first == std::string::npos)
        return entry;
    const size_t second = value.find('\\', first + 1);
    if (second == std::string::npos)
        return entry;
    entry.record = Q3::AddressRecord(value.substr(0, first));
    entry.time = value.substr(first + 1, second - first - 1);
    entry.name = value.substr(second + 1);
    return entry;
}

bool isTime(const std::string& text) {
    return QDateTime::fromString(toQString(text), QString::fromLatin1(RecentServers::kTimeFormat))
        .isValid();
}
} // namespace

std::string RecentServers::Value(const Entry& entry) {
    return Q3::AddressText(entry.record) + '\\' + entry.time + '\\' + entry.name;
}

std::string RecentServers::Problem(const std::string& value) {
    // Tested before parse, whose empty entry for too few separators would otherwise be blamed on
    // the address.
    if (std::count(value.begin(), value.end(), '\\') < 2)
        return "is not an address, a time and a name";
    const Entry entry = parse(value);
    if (entry.record.empty())
        return "is no server address";
    if (!isTime(entry.time))
        return "has no time";
    return SavedList::NameProblem(entry.name);
}

void RecentServers::Load(std::vector<std::string>& refused) {
    entries_.clear();
    // When an address is stored twice, the one with the lower number, and so nearer the front,
    // stays.
    const auto check =
        SavedList::Once(&Problem, [](const std::string& v) { return parse(v).record; });
    for (const std::string& value : SavedList::Read(Setting::kRecentServers, kMax, check, refused))
        entries_.push_back(parse(value));
}

void RecentServers::Save() const {
    std::vector<std::string> values(entries_.size());
    std::transform(entries_.begin(), entries_.end(), values.begin(), &Value);
    SavedList::Write(Setting::kRecentServers, values);
}

void RecentServers::Record(const std::string& record, const std::string& name,
                           const std::string& time) {
    // The old entry has to go before the insert, as this removal matches by record and would take
    // the new one as well.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& entry) { return entry.record == record; }),
                   entries_.end());
    entries_.insert(entries_.begin(), {record, time, SavedList::KeptName(name)});
    // One insert puts the list at most one over: with 20 other servers listed, the new one makes
    // 21 and the last falls off. A server already listed pushes none out.
    if (entries_.size() > kMax)
        entries_.resize(kMax);
    Save();
}
