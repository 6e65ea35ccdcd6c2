/*
 * Turns the stored text of master servers into a list of hosts and ports and back, and reads and
 * writes the setting behind it. Parsing sorts entries into usable masters and rejected texts, so a
 * caller can show what was not understood. The stored text itself is handed out unparsed, rejected
 * entries included.
 */
#include "browser/query/MasterList.h"

#include "browser/query/Q3Protocol.h"
#include "core/HostPort.h"
#include "core/SettingKeys.h"
#include "core/TextCase.h"

#include <algorithm>

std::string MasterServer::Text() const {
    return HostPortText(host, std::to_string(port));
}

// Host names do not depend on letter case, so "Master.example" and "master.example" on one port
// are the same master.
bool MasterServer::operator==(const MasterServer& other) const {
    return port == other.port && EqualsNoCase(host, other.host);
}

MasterList ParseMasterList(std::string_view list) {
    MasterList result;
    for (const std::string_view part : SplitText(list, ';')) {
        const std::string_view entry = TrimBlanks(part);
        if (entry.empty())
            continue;
        // The default port is filled in before the search for duplicates: "a;A:27950;;b" gives a
        // and b, the first spelling being kept.
        const HostPort master = ParseHostPort(entry, Q3::kMasterPort);
        const MasterServer server{master.host, master.port};
        if (!master.ok())
            result.rejected.emplace_back(entry);
        else if (std::find(result.masters.begin(), result.masters.end(), server) ==
                 result.masters.end())
            result.masters.push_back(server);
    }
    return result;
}

std::string JoinMasterList(const std::vector<std::string>& entries) {
    std::string list;
    for (const std::string& entry : entries)
        list += (list.empty() ? "" : ";") + entry;
    return list;
}

std::string DefaultMasterList() {
    return Setting::kMaster.defaultValue;
}

std::string ConfiguredMasterList() {
    const std::string stored = ReadSetting(Setting::kMaster);
    // Storing a blank list therefore brings the default back. A text of separators alone is not
    // blank and yields no masters.
    return TrimBlanks(stored).empty() ? DefaultMasterList() : stored;
}

void StoreMasterList(const std::string& list) {
    WriteSetting(Setting::kMaster, list);
}
