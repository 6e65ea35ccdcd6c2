#pragma once
// A table of numbered datagram and stream sockets, each with its own time-out timer,
// receive buffer, ping and two caller tags. Events report the tags and the index so
// one handler can serve many sockets.
#include "core/platform/Clock.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ClockTimer;
class PlatformError;
class f_Sock;

// The table's interface; QuerySock (the browser's datagram queries) and DownloadSock (the
// Updater's stream download) each bring their handling of failures, sends and time-outs,
// and their own states.
class c_Sock : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_Sock)

public:
    static constexpr int32_t kStream = 0;   // UseProtocol
    static constexpr int32_t kDatagram = 1; // UseProtocol

    ~c_Sock() override;

    // An index outside 0 to Count - 1 throws PlatformError 9 (subscript out of range).
    std::string Use(int32_t SockIndex) const;
    std::string Info(int32_t SockIndex) const;
    double Ping(int32_t SockIndex) const; // whole milliseconds
    int16_t Count() const;
    // The received data not yet taken, left in place (no copy).
    const std::string& PeekData(int32_t SockIndex) const;

    int16_t Create(const std::string& SockUse, const std::string& SockInfo, int32_t LocalPort,
                   int32_t RemotePort, bool Listen, int32_t UseProtocol,
                   const std::string& RemoteHost);
    // TimeOut in milliseconds; 0 means none.
    virtual void SendData(int16_t SockIndex, const std::string& TXT, float TimeOut = 0) = 0;
    std::string GetData(int16_t SockIndex);
    void Free(int16_t SockIndex);

    // Why the socket failed or did not open (a QuerySock goes on without telling).
    PlatformError LastError(int16_t SockIndex) const;

    // A datagram socket takes only the datagrams its owner accepts, besides those from
    // another address: the rest are dropped as from a stranger (no ping, the time-out
    // runs on, no event). Create and Free clear it.
    using DatagramFilter = std::function<bool(std::string_view datagram)>;
    void SetDatagramFilter(int16_t SockIndex, DatagramFilter filter);
    // Datagram sockets created from now on with this first tag share a few system
    // sockets of its family (when their remote host is an address and they have no local port),
    // so that thousands of them cost no more than one. A late reply to an earlier use
    // reaches a later use with the same peer there: their owner must tell its own
    // replies by content, with a filter.
    void ShareDatagramSockets(const std::string& SockUse);

Q_SIGNALS:
    void DataArrival(const std::string& SockUse, const std::string& SockInfo, int sHandle);
    void TimeOut(const std::string& SockUse, const std::string& SockInfo, int sHandle);
    // The socket connected, closed or failed; State tells which.
    void StateChanged(int sHandle);

protected:
    // Pings and time-outs are measured on clock.
    explicit c_Sock(Clock& clock, QObject* parent);

    // f_Sock's number of the socket's state; PlatformError 9 out of the table.
    int SocketState(int16_t SockIndex) const;
    f_Sock& Host() const { return *fSock; }
    // The ping of the entry's use runs from now.
    void MarkSent(int16_t SockIndex);
    void restartTimer(int Index, float TimeOut);
    // True once connected; false when the socket closed, its use ended or its time-out
    // ran out meanwhile; a failed connection throws its error.
    bool waitConnected(int Index);

private:
    // A socket whose set-up failed stays the caller's when this is true (its time-out ends
    // its use); else the entry is freed and the failure thrown.
    virtual bool KeepsFailedSocket() const = 0;
    // A socket set up without failure; a stream may connect here.
    virtual void Opened(int Index, bool Listen, int32_t UseProtocol) = 0;
    // Data arrived while timer ran, or the owner took the data.
    virtual void Arrived(ClockTimer& timer) = 0;
    virtual void Taken(ClockTimer& timer) = 0;

    struct SockEntry;
    SockEntry& entry(int32_t SockIndex) const; // throws PlatformError 9 when out of range
    void fSock_DataArrival(int Index, qint64 bytesTotal);
    void fSock_TimeOut(int Index);
    void fSock_StateChange(int Index);
    void fSock_QueueSent(int Index);

    Clock& clock_;
    std::unique_ptr<f_Sock> fSock;
    std::vector<std::string> sharedUses_;
    // Entries keep their address while the table grows inside a nested handler.
    std::vector<std::unique_ptr<SockEntry>> Sockets;
};
