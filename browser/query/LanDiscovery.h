#pragma once
// The search for game servers on the local network, which no master lists: a "getinfo"
// with a fresh challenge goes to the broadcast address of every IPv4 interface and to the
// servers' group on every IPv6 one, on each port of a range, twice; every server that
// answers with that challenge, from its own address on that link and from a port asked,
// is reported once.
#include "browser/query/InfoReply.h"
#include "browser/query/QueryOptions.h"
#include "browser/query/ServerRecord.h"
#include "core/platform/NetworkInterfaces.h"

#include "core/platform/Clock.h"

#include <QObject>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QUdpSocket;

class LanDiscovery final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LanDiscovery)

public:
    explicit LanDiscovery(Clock& clock, QObject* parent = nullptr);
    ~LanDiscovery() override;

    // Asks the interfaces of the families NetworkInterfaces names now and listens windowMs
    // (the second question goes at half of it); at most limit servers are reported. A
    // search still running is ended first. Without an interface or a socket nothing is
    // asked and it is not Active.
    void Start(const LanPorts& ports, int windowMs, size_t limit,
               Q3::AddressFamilies families = Q3::AddressFamilies::Both);
    // Ends the search without Finished; later answers are dropped.
    void Stop();
    bool Active() const { return active_; }

Q_SIGNALS:
    void ServerFound(const Q3::ServerAddress& address, const Q3::InfoReply& info);
    // The window of a started search has passed.
    void Finished();

private:
    void Ask();
    void AskGroups(const QByteArray& request);
    void ReadAnswers(QUdpSocket* socket);
    // A socket bound to any address of the family, reading into this; null when none.
    std::unique_ptr<QUdpSocket> Listen(const QHostAddress& any);
    void Take(const QHostAddress& from, uint16_t port, const std::string& datagram);
    bool Asked(const QHostAddress& from, uint16_t port) const;

    std::unique_ptr<QUdpSocket> socket_;  // IPv4: broadcasts
    std::unique_ptr<QUdpSocket> socket6_; // IPv6: the group
    std::unique_ptr<ClockTimer> again_;
    std::unique_ptr<ClockTimer> end_;
    std::vector<LanInterface> asked_;
    LanPorts ports_;
    std::string challenge_;
    size_t limit_ = 0;
    std::unordered_set<std::string> found_; // "address:port"
    bool active_ = false;
};
