// The local-network side of c_Q3Net: the servers its search finds join the refresh's
// table and are queried like the others, without waiting for a master.
#include "browser/query/c_Q3Net.h"

#include "browser/query/InfoReply.h"
#include "browser/query/LanDiscovery.h"

bool c_Q3Net::OnLocalNetwork(int16_t ServNum) const {
    return ServNum >= 0 && ServNum < ServerCount_ &&
           lanServers_.count(Server(ServNum).address.Text()) > 0;
}

std::optional<int64_t> c_Q3Net::Humans(int16_t ServNum) const {
    if (ServNum < 0 || ServNum >= ServerCount_)
        return std::nullopt;
    const auto found = lanServers_.find(Server(ServNum).address.Text());
    return found == lanServers_.end() ? std::nullopt : found->second;
}

bool c_Q3Net::SourcesPending() const {
    // While no master answers they are asked again, unless the local network had servers.
    return MastersPending() || lan_->Active() || (retryTimer_->isActive() && lanServers_.empty());
}

void c_Q3Net::StartLan() {
    lanServers_.clear();
    if (!options_.lan) {
        lan_->Stop();
        return;
    }
    lan_->Start(options_.lanPorts, options_.timeOutMs, size_t(kMaxServers), options_.families);
}

void c_Q3Net::Lan_ServerFound(const Q3::ServerAddress& address, const Q3::InfoReply& info) {
    const std::string record = address.Record();
    const bool added = TakeRecord(record);
    if (!added && FindServer(record) < 0)
        return; // the table is full
    lanServers_[address.Text()] = info.humans;
    if (added)
        QueryNext();
}
