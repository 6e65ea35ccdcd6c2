#include "MasterList.h"

#include "Q3Protocol.h"
#include "SettingKeys.h"
#include "TextCase.h"

#include <algorithm>
#include <optional>

namespace {
bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

std::optional<uint16_t> portOf(std::string_view text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const long value = std::stol(std::string(text));
    if (value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// "host", "host:port" or "[v6]:port"; nothing for anything else.
std::optional<MasterServer> parseHostPort(std::string_view entry, uint16_t defaultPort) {
    std::string_view host = entry;
    std::string_view port;
    bool hasPort = false;
    if (!entry.empty() && entry.front() == '[') {
        const size_t close = entry.find(']');
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        host = entry.substr(1, close - 1);
        const std::string_view rest = entry.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return std::nullopt;
        hasPort = !rest.empty();
        port = hasPort ? rest.substr(1) : rest;
        if (!std::all_of(host.begin(), host.end(), [](char c) {
                return c == ':' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                       (c >= 'A' && c <= 'F');
            }))
            return std::nullopt;
    } else {
        const size_t colon = entry.find(':');
        if (colon != std::string_view::npos) {
            host = entry.substr(0, colon);
            port = entry.substr(colon + 1);
            hasPort = true;
        }
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostCharacter))
            return std::nullopt;
    }
    const std::optional<uint16_t> number = hasPort ? portOf(port) : defaultPort;
    if (!number)
        return std::nullopt;
    return MasterServer{std::string(host), *number};
}
} // namespace

std::string MasterServer::Text() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool MasterServer::operator==(const MasterServer& other) const {
    return port == other.port && EqualsNoCase(host, other.host);
}

MasterList ParseMasterList(std::string_view list) {
    MasterList result;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view entry = TrimBlanks(list.substr(start, end - start));
        start = end + 1;
        if (entry.empty())
            continue;
        const std::optional<MasterServer> master = parseHostPort(entry, Q3::kMasterPort);
        if (!master)
            result.rejected.emplace_back(entry);
        else if (std::find(result.masters.begin(), result.masters.end(), *master) ==
                 result.masters.end())
            result.masters.push_back(*master);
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
    return TrimBlanks(stored).empty() ? DefaultMasterList() : stored;
}

void StoreMasterList(const std::string& list) {
    WriteSetting(Setting::kMaster, list);
}
