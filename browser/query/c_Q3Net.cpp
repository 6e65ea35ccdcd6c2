#include "browser/query/c_Q3Net.h"

#include "browser/query/ExtendedMasterReply.h"
#include "browser/query/LanDiscovery.h"
#include "browser/query/MasterLookup.h"
#include "browser/query/PatternMatch.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/SendPacer.h"
#include "browser/query/StatusReply.h"
#include "core/HostPort.h"
#include "core/QuerySock.h"
#include "core/SettingKeys.h"
#include "core/platform/CountryLookup.h"
#include "core/platform/DatagramPort.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "core/platform/PlatformError.h"
#include "core/platform/StateFolder.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
const char* const kListUse = "Q3ServerList";
const char* const kQueryUse = "Q3Query";
const char* const kOneUse = "Q3One"; // a server queried alone; its info is its address
constexpr int kRetryProtocol = 66;
constexpr int kNewestKnownProtocol = 68; // newer games are asked for their own protocol again
constexpr int kGatherMs = 1000;          // a master reply gathers this long before it is read

bool sameTag(const std::string& a, const char* b) {
    return EqualsNoCase(a, b);
}

const Q3::ServerRecord& noServer() {
    static const Q3::ServerRecord none;
    return none;
}
} // namespace

c_Q3Net::c_Q3Net(QObject* parent, Clock& clock)
    : QObject(parent)
    , clock_(clock)
    , countries_(&CountryLookup::Shared())
    , Sock_(std::make_unique<QuerySock>(clock))
    , pacer_(std::make_unique<SendPacer>(clock, [this] { QueryNext(); }))
    , listFile_(StateFolder(AppPath()) + "\\slist.txt")
    , retryTimer_(clock.CreateTimer([this] { AskMasterAgain(); }))
    , lookup_(std::make_unique<MasterLookup>())
    , lan_(std::make_unique<LanDiscovery>(clock)) {
    // Every query carries a challenge of its own, which tells its replies apart.
    Sock_->ShareDatagramSockets(kQueryUse);
    connect(Sock_.get(), &c_Sock::DataArrival, this, &c_Q3Net::Sock_DataArrival,
            Qt::DirectConnection);
    connect(Sock_.get(), &c_Sock::TimeOut, this, &c_Q3Net::Sock_TimeOut, Qt::DirectConnection);
    connect(Sock_.get(), &c_Sock::StateChanged, this, &c_Q3Net::Sock_StateChanged,
            Qt::DirectConnection);
    connect(lan_.get(), &LanDiscovery::ServerFound, this, &c_Q3Net::Lan_ServerFound,
            Qt::DirectConnection);
    connect(lan_.get(), &LanDiscovery::Finished, this, [this] { QueryNext(); });
    ClearList();
}

c_Q3Net::~c_Q3Net() {
    // The sockets go last; whatever they still report finds nobody.
    QObject::disconnect(Sock_.get(), nullptr, this, nullptr);
}

const Q3::ServerRecord& c_Q3Net::Server(int16_t ServNum) const {
    if (ServNum < 0 || size_t(ServNum) >= Servers.size())
        return noServer();
    return Servers[size_t(ServNum)];
}

bool c_Q3Net::NeedsPassword(int16_t ServNum) const {
    return passwordServers_.count(Server(ServNum).address.Text()) > 0;
}

void c_Q3Net::setMasterTiming(float timeOutMs, float retryWaitSeconds) {
    masterTimeOutMs_ = timeOutMs;
    retryWaitSeconds_ = retryWaitSeconds;
}

void c_Q3Net::QueryServerList(bool& ForceRefresh) {
    NextServer_ = 0;
    InFlight_ = 0;
    FreeQueries();
    pacer_->Start(options_.timeOutMs);
    masterAsks_.clear(); // a stopped refresh's masters no longer hold a new one back
    lookup_->Cancel();
    if (ServerCount_ == 0)
        LoadServerList();
    if (qStopAll_) {
        qStopAll_ = false;
        ForceRefresh = true;
    }
    StartLan();
    if (!ForceRefresh && ServerCount_ >= kKnownEnough) {
        TakeExtraServers();
        QueryNext();
        return;
    }
    qfGameType_ = "*";
    qfModName_ = "*";
    ServerCount_ = 0;
    SeenAddresses.clear();
    TakeExtraServers();
    AskMasters(options_.protocol);
    // The extra servers need not wait for the masters.
    if (ServerCount_ > 0)
        QueryNext();
}

void c_Q3Net::setExtraServers(const std::vector<std::string>& records) {
    extraServers_ = records;
    extraSet_ = {records.begin(), records.end()};
}

void c_Q3Net::TakeExtraServers() {
    if (extraServers_.empty())
        return;
    std::unordered_set<std::string> known;
    for (int16_t s = 0; s < ServerCount_; ++s)
        known.insert(Servers[size_t(s)].address.Record());
    for (const std::string& record : extraServers_)
        if (!known.count(record))
            TakeRecord(record);
}

int16_t c_Q3Net::FindServer(const std::string& record) const {
    const Q3::ServerAddress address = Q3::ServerAddress::OfRecord(record);
    for (int16_t s = 0; s < ServerCount_; ++s)
        if (Servers[size_t(s)].address == address)
            return s;
    return -1;
}

void c_Q3Net::AskMasters(int Protocol) {
    const MasterList& list = options_.masters;
    for (const std::string& entry : list.rejected)
        if (rejectedEntries_.insert(entry).second)
            Q_EMIT MasterEntryRejected(entry);
    masterAnswered_ = false;
    retryTimer_->stop(); // this request stands in for a pending retry
    Q_EMIT QueryingMaster();
    if (list.masters.empty())
        MastersSettled();
    lookup_->Resolve(list.masters, options_.families,
                     [this, Protocol](const MasterServer& master,
                                      const std::vector<QHostAddress>& addresses,
                                      const std::string& error) {
                         if (!error.empty())
                             Q_EMIT MasterFailed(master.Text(), error);
                         for (const QHostAddress& address : addresses)
                             AskMaster(master, address, addresses.size() > 1, Protocol);
                         MastersSettled();
                     });
}

void c_Q3Net::AskMaster(const MasterServer& master, const QHostAddress& address, bool named,
                        int Protocol) {
    const Q3::ServerAddress at{address, master.port};
    const int16_t idx = SendListRequest(at.HostText(), master.port, Protocol, true, true);
    if (idx >= 0 && sameTag(Sock_->Use(idx), kListUse))
        masterAsks_[idx] =
            MasterAsk{named ? master.Text() + " (" + at.Text() + ")" : master.Text(), false};
}

void c_Q3Net::MastersSettled() {
    if (MastersPending())
        return;
    if (!masterAnswered_) {
        // No master has answered or could be asked: ask them all again after a pause,
        // unless the local network has servers to show meanwhile.
        Q_EMIT NoResponseFromMaster();
        if (lanServers_.empty()) {
            RetryLater();
            return;
        }
    }
    QueryNext(); // the servers of the others may all be queried already
}

bool c_Q3Net::MastersPending() const {
    return lookup_->Pending() || std::any_of(masterAsks_.begin(), masterAsks_.end(),
                                             [](const auto& ask) { return !ask.second.done; });
}

void c_Q3Net::FreeQueries() {
    // Queries left over from a stopped refresh would count against the new one.
    for (int16_t i = 0; i < Sock_->Count(); ++i)
        if (sameTag(Sock_->Use(i), kQueryUse))
            Sock_->Free(i);
}

void c_Q3Net::QueryKnownServers() {
    NextServer_ = 0;
    InFlight_ = 0;
    FreeQueries();
    pacer_->Start(options_.timeOutMs);
    masterAsks_.clear();
    lookup_->Cancel();
    qStopAll_ = false;
    StartLan();
    QueryNext();
}

int16_t c_Q3Net::SendListRequest(const std::string& Host, uint16_t Port, int Protocol, bool Empty,
                                 bool Full) {
    try {
        const int16_t idx = Sock_->Create(kListUse, Host, 0, Port, false, c_Sock::kDatagram, Host);
        // Anything else from the master's address is no list: it neither answers the
        // request nor stops its time-out. Old masters know only the plain request, which
        // lists IPv4 servers alone, so it stays what IPv4 addresses get.
        const bool ext = Host.find(':') != std::string::npos;
        Sock_->SetDatagramFilter(idx, ext ? Q3::IsExtListReply : Q3::IsListReply);
        Sock_->SendData(
            idx,
            ext ? Q3::ExtListRequest(options_.gameName, Protocol, Empty, Full, options_.families)
                : Q3::ListRequest(Protocol, Empty, Full),
            masterTimeOutMs_);
        return idx;
    } catch (const PlatformError&) {
        // The browser's sockets skip a failing step; the time-out never comes then.
        return -1;
    }
}

void c_Q3Net::Sock_DataArrival(const std::string& SockUse, const std::string&, int sHandle) {
    const auto i = static_cast<int16_t>(sHandle);
    if (sameTag(SockUse, kListUse)) {
        masterAnswered_ = true;
        // The rest of the reply gathers in the socket's buffer for a second, then it is
        // read at once. A timer rather than a nested wait, so the socket keeps taking
        // datagrams meanwhile and a long list does not overrun its receive buffer.
        if (!listWaits_.insert(i).second)
            return;
        QTimer::singleShot(kGatherMs, this, [this, i] {
            listWaits_.erase(i);
            // The refresh may have ended meanwhile and the index gone to a query.
            if (i < Sock_->Count() && sameTag(Sock_->Use(i), kListUse)) {
                if (const auto ask = masterAsks_.find(i); ask != masterAsks_.end())
                    ask->second.done = true;
                ParseServerList(i);
            }
        });
    } else if (sameTag(SockUse, kQueryUse)) {
        ParseStatus(i);
    } else if (sameTag(SockUse, kOneUse)) {
        FinishQueryOne(i, true);
    }
}

void c_Q3Net::Sock_TimeOut(const std::string& SockUse, const std::string&, int sHandle) {
    const auto i = static_cast<int16_t>(sHandle);
    if (sameTag(SockUse, kListUse)) {
        MasterGaveUp(i, "no response");
    } else if (sameTag(SockUse, kQueryUse)) {
        if (RetryQuery(i))
            return;
        Sock_->Free(i);
        if (InFlight_ > 0)
            --InFlight_;
        QueryNext();
    } else if (sameTag(SockUse, kOneUse)) {
        FinishQueryOne(i, false);
    }
}

void c_Q3Net::Sock_StateChanged(int sHandle) {
    // A datagram socket changes state only when it fails: its host was not found.
    const auto i = static_cast<int16_t>(sHandle);
    if (i < Sock_->Count() && sameTag(Sock_->Use(i), kListUse))
        MasterGaveUp(i, Sock_->LastError(i).description());
}

void c_Q3Net::MasterGaveUp(int16_t i, const std::string& Reason) {
    const auto ask = masterAsks_.find(i);
    if (ask == masterAsks_.end() || ask->second.done)
        return;
    ask->second.done = true;
    Q_EMIT MasterFailed(ask->second.master, Reason);
    MastersSettled();
}

void c_Q3Net::RetryLater() {
    retryTimer_->setInterval(int(std::clamp(retryWaitSeconds_ * 1000.0f, 0.0f, 2.0e9f)));
    retryTimer_->start();
}

bool c_Q3Net::RetryQuery(int16_t i) {
    if (size_t(i) >= queries_.size() || queries_[size_t(i)].retried)
        return false;
    StatusQuery& query = queries_[size_t(i)];
    query.retried = true;
    // The query still ends when it was due from the first request.
    const int64_t left = query.deadlineNs - clock_.NowNs();
    const int64_t leftMs = (left + Clock::kNsPerMs - 1) / Clock::kNsPerMs;
    if (leftMs < 1)
        return false;
    // The ping runs from this request: a reply after it is taken as its answer.
    Sock_->SendData(i, query.request, float(leftMs));
    return true;
}

void c_Q3Net::AskMasterAgain() {
    // A late answer to an earlier request makes asking again pointless.
    if (masterAnswered_)
        return;
    // The old protocol 66 serves the games up to 68; a newer game would get the wrong
    // servers from it.
    AskMasters(options_.protocol > kNewestKnownProtocol ? options_.protocol : kRetryProtocol);
}

void c_Q3Net::GrowTable(int32_t upper) {
    upper = std::min<int32_t>(upper, kMaxServers);
    if (Servers.size() < size_t(upper) + 1)
        Servers.resize(size_t(upper) + 1);
}

bool c_Q3Net::TakeRecord(const std::string& record) {
    if (ServerCount_ >= kMaxServers || !Q3::IsServerRecord(record))
        return false;
    if (!SeenAddresses.insert(record).second)
        return false;
    GrowTable(ServerCount_ + 1);
    // What a record held before stays until the server's reply replaces it.
    Servers[size_t(ServerCount_)].address = Q3::ServerAddress::OfRecord(record);
    ++ServerCount_;
    return true;
}

bool c_Q3Net::AddServer(const std::string& record) {
    return TakeRecord(record);
}

void c_Q3Net::ParseServerList(int16_t i) {
    const std::string data = Sock_->GetData(i);
    std::vector<std::string> records;
    Q3::MasterReplyRecords(data, records);
    const int16_t old = ServerCount_;
    // One spare column beyond the servers, as the stored table has it.
    GrowTable(int32_t(std::min<size_t>(size_t(old) + records.size(), size_t(kMaxServers))));
    for (const std::string& record : records)
        if (!TakeRecord(record) && ServerCount_ >= kMaxServers)
            break;
    // Also when the reply added no server: with nothing to query the refresh ends here
    // instead of waiting for ever.
    QueryNext();
}

void c_Q3Net::QueryNext() {
    if (qStopAll_ || finishing_)
        return;
    // A master still to answer may bring more servers.
    if (NextServer_ >= ServerCount_ && InFlight_ <= 0) {
        if (!SourcesPending())
            FinishRefresh();
        return;
    }
    while (true) {
        if (!options_.Paced() && InFlight_ >= options_.atATime) {
            Q_EMIT QueryingServer(NextServer_, ServerCount_);
            return;
        }
        if (NextServer_ >= ServerCount_) {
            if (InFlight_ <= 0 && !SourcesPending())
                FinishRefresh();
            return;
        }
        if (Wanted(NextServer_)) {
            // A server passed over waits for no pace.
            if (options_.Paced() && !pacer_->Ready(InFlight_)) {
                Q_EMIT QueryingServer(NextServer_, ServerCount_);
                return;
            }
            std::string reason;
            const QueryStart start = QueryServer(NextServer_, reason);
            if (start == QueryStart::Sent) {
                ++InFlight_;
                pacer_->Sent();
            } else if (start == QueryStart::NoSocket && InFlight_ > 0) {
                Q_EMIT QueryWindowHeld(InFlight_, reason);
                return;
            } else {
                Q_EMIT ServerNotQueried(NextServer_, reason);
            }
        }
        ++NextServer_;
    }
}

bool c_Q3Net::Wanted(int16_t s) const {
    const Q3::ServerRecord& server = Servers[size_t(s)];
    if (!options_.Asks(server.address))
        return false;
    return extraSet_.count(server.address.Record()) || lanServers_.count(server.address.Text()) ||
           (PatternMatch(server.gameType, qfGameType_) && ModMatches(server.mod, qfModName_));
}

void c_Q3Net::NoteAnswer(int16_t i, int64_t s) {
    if (size_t(i) >= queries_.size())
        return;
    const std::optional<int64_t> usual =
        s >= 0 && s < ServerCount_ ? Servers[size_t(s)].ping : std::nullopt;
    pacer_->Answered(queries_[size_t(i)].sentNs, usual.value_or(-1));
}

c_Q3Net::QueryStart c_Q3Net::QueryServer(int16_t s, std::string& Reason) {
    const Q3::ServerAddress& address = Servers[size_t(s)].address;
    // A stored table may hold what no master list gets in any more.
    if (!Q3::IsServerAddress(address)) {
        Reason = "not a game server's address";
        return QueryStart::NotAServer;
    }
    int16_t idx = -1;
    try {
        idx = Sock_->Create(kQueryUse, std::to_string(s), 0, address.port, false, c_Sock::kDatagram,
                            address.HostText());
    } catch (const PlatformError& e) {
        Reason = e.description();
        // No socket of a family the machine lacks ever opens: nothing to wait for.
        return DatagramPort::Unreachable(e) ? QueryStart::NotAServer : QueryStart::NoSocket;
    }
    if (Sock_->State(idx) != QuerySock::SockState::Open) {
        Reason = Sock_->LastError(idx).description();
        Sock_->Free(idx);
        return QueryStart::NoSocket;
    }
    // Only the reply that carries this back is the server's: a forged source address
    // cannot answer for it.
    const std::string challenge = Q3::NewChallenge();
    Sock_->SetDatagramFilter(idx, [challenge](std::string_view datagram) {
        return Q3::StatusChallenge(datagram) == challenge;
    });
    if (queries_.size() <= size_t(idx))
        queries_.resize(size_t(idx) + 1);
    StatusQuery& query = queries_[size_t(idx)];
    query.request = Q3::StatusRequest(challenge);
    const int64_t ms = options_.timeOutMs;
    query.sentNs = clock_.NowNs();
    query.deadlineNs = query.sentNs + ms * Clock::kNsPerMs;
    query.retried = ms < 2; // no half of it to wait
    Sock_->SendData(idx, query.request, float(query.retried ? ms : ms / 2));
    return QueryStart::Sent;
}

bool c_Q3Net::TakeStatus(int16_t i, int64_t s) {
    const std::string data = Sock_->GetData(i);
    if (s < 0 || s >= ServerCount_ || size_t(s) >= Servers.size())
        return false;
    Q3::ServerRecord& record = Servers[size_t(s)];
    const bool taken =
        Q3::ParseStatusReply(data, std::to_string(options_.protocol),
                             static_cast<int64_t>(std::floor(Sock_->Ping(i))), record);
    if (taken) {
        record.country = countries_->Country(record.address.host);
        const std::string key = record.address.Text();
        if (Q3::TextNumber(record.Key("g_needpass")) == 1)
            passwordServers_.insert(key);
        else
            passwordServers_.erase(key);
    }
    return taken;
}

void c_Q3Net::ParseStatus(int16_t i) {
    const int64_t s = Q3::WholeNumber(Sock_->Info(i));
    NoteAnswer(i, s);
    const bool taken = TakeStatus(i, s);
    // The socket is done with before anyone hears of the reply, so a second datagram
    // on it cannot finish the same query twice.
    Sock_->Free(i);
    if (InFlight_ > 0)
        --InFlight_;
    if (taken)
        Q_EMIT ServerQueried(static_cast<int16_t>(s));
    QueryNext();
}

bool c_Q3Net::QueryOne(int16_t s) {
    if (s < 0 || s >= ServerCount_)
        return false;
    const Q3::ServerAddress address = Servers[size_t(s)].address;
    if (!Q3::IsServerAddress(address) || !options_.Asks(address))
        return false;
    int16_t idx = -1;
    try {
        idx = Sock_->Create(kOneUse, address.Text(), 0, address.port, false, c_Sock::kDatagram,
                            address.HostText());
    } catch (const PlatformError&) {
        return false;
    }
    if (Sock_->State(idx) != QuerySock::SockState::Open) {
        Sock_->Free(idx);
        return false;
    }
    const std::string challenge = Q3::NewChallenge();
    Sock_->SetDatagramFilter(idx, [challenge](std::string_view datagram) {
        return Q3::StatusChallenge(datagram) == challenge;
    });
    Sock_->SendData(idx, Q3::StatusRequest(challenge), float(options_.timeOutMs));
    return true;
}

void c_Q3Net::FinishQueryOne(int16_t i, bool answered) {
    // The table may have been filled anew since the query left: the record finds the
    // server's number now, if it is still known.
    const int16_t s = FindServer(Q3::AddressRecord(Sock_->Info(i)));
    answered = answered && s >= 0 && TakeStatus(i, s);
    Sock_->Free(i);
    if (s < 0)
        return;
    if (answered)
        Q_EMIT ServerAnswered(s);
    else
        Q_EMIT ServerSilent(s);
}

void c_Q3Net::FinishRefresh() {
    finishing_ = true;
    pacer_->Stop();
    // Master sockets first: a late list datagram must not start queries while the
    // table is saved.
    for (const char* use : {kListUse, kQueryUse})
        for (int16_t i = 0; i < Sock_->Count(); ++i)
            if (sameTag(Sock_->Use(i), use))
                Sock_->Free(i);
    masterAsks_.clear();
    lan_->Stop();
    lookup_->Cancel();
    retryTimer_->stop(); // servers came from elsewhere; a later list would follow "Done"
    SaveServerList();
    finishing_ = false;
    Q_EMIT QueryingDone(NextServer_);
}

void c_Q3Net::ClearList() {
    ServerCount_ = 0;
    NextServer_ = 0;
    Servers.assign(1, {});
    SeenAddresses = {};
}
