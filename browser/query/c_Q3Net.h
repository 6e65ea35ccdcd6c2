#pragma once
// The browser's query-protocol object: the table of known game servers, the master
// server's list and the status query of every server, reported through signals.
#include "browser/query/MasterList.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/QueryOptions.h"
#include "browser/query/ServerRecord.h"
#include "core/c_FileIO.h"

#include "core/SettingKeys.h"
#include "core/platform/Clock.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CountryLookup;
class LanDiscovery;
class MasterLookup;
class QHostAddress;
class QuerySock;
class SendPacer;
namespace Q3 {
struct InfoReply;
}

class c_Q3Net final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_Q3Net)

public:
    // The counters are 16-bit: the table never holds more servers than this.
    static constexpr int16_t kMaxServers = 32767;
    static constexpr int kKnownEnough = 300; // known servers that spare asking the master

    // Pings, query time-outs and the pause before asking the master again run on clock.
    explicit c_Q3Net(QObject* parent = nullptr, Clock& clock = Clock::Steady());
    ~c_Q3Net() override;

    // The options of the refreshes and queries from now on, taken as they stand.
    void setOptions(const QueryOptions& options) { options_ = options; }
    const QueryOptions& Options() const { return options_; }
    const std::string& qfGameType() const { return qfGameType_; }
    void setqfGameType(const std::string& value) { qfGameType_ = value; }
    const std::string& qfModName() const { return qfModName_; }
    void setqfModName(const std::string& value) { qfModName_ = value; }
    bool qStopAll() const { return qStopAll_; }
    void setqStopAll(bool value) { qStopAll_ = value; }

    int16_t ServerCount() const { return ServerCount_; }
    // An empty record for a server number outside the table.
    const Q3::ServerRecord& Server(int16_t ServNum) const;
    // Whether the server's latest status in this run said it needs a password
    // ("g_needpass" 1). Not kept with the table: unknown (false) until it is queried.
    bool NeedsPassword(int16_t ServNum) const;
    // Whether the latest refresh found the server on the local network, and the count of
    // humans its answer gave, when it gave one.
    bool OnLocalNetwork(int16_t ServNum) const;
    std::optional<int64_t> Humans(int16_t ServNum) const;

    void QueryServerList(bool& ForceRefresh);
    void LoadServerList();
    void SaveServerList();
    void ClearList();

    // The table's file as a DOS path; empty keeps no file. "slist.txt" in the state folder
    // (StateFolder.h) by default.
    void setListFile(const std::string& dosPath) { listFile_ = dosPath; }
    const std::string& ListFile() const { return listFile_; }
    // Time a master has for its first reply, and the pause before asking again.
    void setMasterTiming(float timeOutMs, float retryWaitSeconds);

    // Adds a known server as if the master had listed it; false when the table is full
    // or it is known already.
    bool AddServer(const std::string& record);
    // The number of the server with this address record; -1 when it is not known.
    int16_t FindServer(const std::string& record) const;

    // Servers (address records) that every refresh queries besides the master's
    // list, whatever the master says and also while it is silent; their game type and
    // mod are not filtered. A refresh that asks the master ends only once its list came.
    void setExtraServers(const std::vector<std::string>& records);
    // Queries server s alone, beside any refresh, on a socket of its own: ServerAnswered
    // or ServerSilent follows. False, and no event, when no query could be sent.
    bool QueryOne(int16_t s);
    // Queries the servers of the table without asking the master.
    void QueryKnownServers();

    // Where the servers' countries come from: the shared lookup unless a test gives one.
    void setCountryLookup(CountryLookup& countries) { countries_ = &countries; }
    CountryLookup& Countries() const { return *countries_; }

    int16_t NextServer() const { return NextServer_; }
    int16_t InFlight() const { return InFlight_; }
    QuerySock& Sock() { return *Sock_; }

Q_SIGNALS:
    void QueryingServer(int16_t ServNumber, int16_t OutOf);
    void QueryingDone(int16_t Total);
    void ServerQueried(int16_t ServNum);
    void NoResponseFromMaster();
    void QueryingMaster();
    // An entry of the master list that is no "host[:port]"; reported once a run and
    // skipped.
    void MasterEntryRejected(const std::string& Entry);
    // One master stayed silent or could not be found while others may still answer.
    void MasterFailed(const std::string& Master, const std::string& Reason);
    // The server could not be queried: no socket could be opened (the process's file
    // limit, say) with nothing in flight to wait for, or its address is no game
    // server's. It counts as a failed query.
    void ServerNotQueried(int16_t ServNum, const std::string& Reason);
    // No socket could be opened while InFlight queries run: the next query waits for
    // one of them to end.
    void QueryWindowHeld(int16_t InFlight, const std::string& Reason);
    // The end of a QueryOne: the reply was taken into the server's record, or the server
    // did not answer in time or sent nothing usable.
    void ServerAnswered(int16_t ServNum);
    void ServerSilent(int16_t ServNum);

private Q_SLOTS:
    void Sock_DataArrival(const std::string& SockUse, const std::string& SockInfo, int sHandle);
    void Sock_TimeOut(const std::string& SockUse, const std::string& SockInfo, int sHandle);
    void Sock_StateChanged(int sHandle);
    void Lan_ServerFound(const Q3::ServerAddress& address, const Q3::InfoReply& info);

private:
    // Asks every master of the list at once.
    void AskMasters(int Protocol);
    // The socket index of the request, -1 when none could be sent.
    int16_t SendListRequest(const std::string& Host, uint16_t Port, int Protocol, bool Empty,
                            bool Full);
    // Asks one address of a master; named: the master's name has others.
    void AskMaster(const MasterServer& master, const QHostAddress& address, bool named,
                   int Protocol);
    // Master socket i is done with, without a reply.
    void MasterGaveUp(int16_t i, const std::string& Reason);
    // Once no master is left to answer: asks again later when none did.
    void MastersSettled();
    bool MastersPending() const;
    // A master, a pending ask of the masters or the local-network search may still bring
    // servers.
    bool SourcesPending() const;
    // Starts the local-network search of a refresh, when the options ask for it.
    void StartLan();
    void ParseServerList(int16_t i);
    void AskMasterAgain();
    void RetryLater(); // asks the masters again after the pause
    enum class QueryStart { Sent, NoSocket, NotAServer };
    // Sends the status request to server s; Reason says why it was not sent.
    QueryStart QueryServer(int16_t s, std::string& Reason);
    // Asks a silent server once more, at half its time-out; false once it has been.
    bool RetryQuery(int16_t i);
    void QueryNext();
    // Whether server s is queried at its turn.
    bool Wanted(int16_t s) const;
    // Tells the pace when the reply on socket i, from server s, came.
    void NoteAnswer(int16_t i, int64_t s);
    void ParseStatus(int16_t i);
    // Parses the socket's reply into the record of server s; true when it was taken.
    bool TakeStatus(int16_t i, int64_t s);
    void FinishQueryOne(int16_t i, bool answered);
    void TakeExtraServers();
    void FinishRefresh();
    void FreeQueries();
    // Makes room for servers 0 to upper (at least), keeping what they hold.
    void GrowTable(int32_t upper);
    bool TakeRecord(const std::string& record);

    QueryOptions options_;
    std::string qfGameType_;
    std::string qfModName_;
    bool qStopAll_ = false;

    // One spare record beyond the servers, as the saved table has it.
    std::vector<Q3::ServerRecord> Servers;
    std::unordered_set<std::string> SeenAddresses;
    std::unordered_set<std::string> passwordServers_; // "address:port", kept across renumbering
    int16_t ServerCount_ = 0;
    int16_t NextServer_ = 0;
    int16_t InFlight_ = 0;
    Clock& clock_;
    CountryLookup* countries_;
    std::unique_ptr<QuerySock> Sock_;
    // A status query in flight, by socket index: a lost request or reply costs the
    // server nothing while one more request can go out before the time-out.
    struct StatusQuery {
        std::string request; // the second request carries the same challenge
        int64_t sentNs = 0;  // of the first request
        int64_t deadlineNs = 0;
        bool retried = false;
    };
    std::vector<StatusQuery> queries_;
    std::unique_ptr<SendPacer> pacer_; // the queries' pace when none is fixed

    std::string listFile_;
    float masterTimeOutMs_ = 10000;
    float retryWaitSeconds_ = 10;
    bool masterAnswered_ = false; // since the latest list request
    struct MasterAsk {
        std::string master; // "host:port"
        bool done = false;  // answered and read, silent or not found
    };
    std::map<int16_t, MasterAsk> masterAsks_; // by socket index, until the refresh ends
    std::set<std::string> rejectedEntries_;   // reported already
    std::unique_ptr<ClockTimer> retryTimer_;  // the pause after a master time-out
    std::unique_ptr<MasterLookup> lookup_;
    bool finishing_ = false;
    std::set<int16_t> listWaits_; // master sockets whose reply is gathering
    std::vector<std::string> extraServers_;
    std::unordered_set<std::string> extraSet_;
    std::unique_ptr<LanDiscovery> lan_;
    // The servers the local-network search found, by "address:port", with their humans.
    std::unordered_map<std::string, std::optional<int64_t>> lanServers_;
};
