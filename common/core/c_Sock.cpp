/*
 * Keeps a table of socket uses on top of f_Sock, which holds the real sockets and timers under the
 * same index. Create takes the first free entry and sets its socket up; Free closes the socket and
 * lets the entry be taken again. Events of f_Sock reach the fSock_ handlers, which gather data in
 * the entry's Buffer, work out the ping and emit signals with the caller's tags. A signal handler
 * may free the entry or destroy the table, so code that goes on afterwards first checks a QPointer
 * and, where it matters, the use counter.
 */
#include "core/c_Sock.h"

#include "core/f_Sock.h"
#include "core/platform/EventWait.h"
#include "core/platform/PlatformError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

// The object outlives its uses: Free empties it but keeps it, with its loaded f_Sock element, for
// a later Create.
struct c_Sock::SockEntry {
    std::string SockUse; // empty: the entry is free
    std::string SockInfo;
    bool Loaded = false;
    int64_t SendTime = 0;
    int64_t ReceiveTime = 0; // 0: no arrival since the last Free
    double Ping = 0;
    std::string Buffer;
    DatagramFilter filter;

    uint64_t use = 0;               // counts Create and Free, so a waiter sees its use end
    uint64_t timeOuts = 0;          // counts time-outs, so a waiter sees one fire
    QEventLoop* waitLoop = nullptr; // SendData waiting for the connection

    // Data, filter and ping of the last use go; a waiter sees its use end.
    void StartNewUse() {
        Buffer.clear();
        filter = nullptr;
        SendTime = 0;
        ReceiveTime = 0;
        Ping = 0;
        // A counter rather than a flag tells two uses apart even when the entry is freed and taken
        // again with the same tags while a handler runs.
        ++use;
    }
};

c_Sock::c_Sock(Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , fSock(std::make_unique<f_Sock>(clock)) {
    f_Sock* host = fSock.get();
    connect(host, &f_Sock::DataArrival, this, &c_Sock::fSock_DataArrival);
    connect(host, &f_Sock::TimeOut, this, &c_Sock::fSock_TimeOut);
    connect(host, &f_Sock::Connected, this, &c_Sock::fSock_StateChange);
    connect(host, &f_Sock::SockClose, this, &c_Sock::fSock_StateChange);
    // An error counts as a state change here; its number and text stay in f_Sock for LastError.
    connect(host, &f_Sock::Error, this,
            [this](int Index, int, const QString&) { fSock_StateChange(Index); });
    connect(host, &f_Sock::QueueSent, this, &c_Sock::fSock_QueueSent);
    auto first = std::make_unique<SockEntry>();
    // The constructor of f_Sock has already loaded element 0, so Create has nothing to load for
    // this entry.
    first->Loaded = true;
    fSock->sTimeOut(0).stop();
    Sockets.push_back(std::move(first));
}

// A wait nested below this call is told to quit; waitConnected then finds its QPointer empty and
// returns without touching the entry.
c_Sock::~c_Sock() {
    for (size_t i = 0; i < Sockets.size(); ++i) {
        const int Index = static_cast<int>(i);
        if (fSock->State(Index) >= 1)
            fSock->Close(Index);
        if (Sockets[i]->waitLoop)
            Sockets[i]->waitLoop->quit();
    }
    // With the table empty, an event that still came from the host would end at the range test of
    // its handler.
    Sockets.clear();
    fSock.reset();
}

c_Sock::SockEntry& c_Sock::entry(int32_t SockIndex) const {
    if (SockIndex < 0 || static_cast<size_t>(SockIndex) >= Sockets.size())
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    return *Sockets[static_cast<size_t>(SockIndex)];
}

std::string c_Sock::Use(int32_t SockIndex) const {
    return entry(SockIndex).SockUse;
}

std::string c_Sock::Info(int32_t SockIndex) const {
    return entry(SockIndex).SockInfo;
}

double c_Sock::Ping(int32_t SockIndex) const {
    return entry(SockIndex).Ping;
}

int16_t c_Sock::Count() const {
    return static_cast<int16_t>(Sockets.size());
}

// The reference shows the entry's own buffer, so the next arrival, GetData or Free changes what it
// holds.
const std::string& c_Sock::PeekData(int32_t SockIndex) const {
    return entry(SockIndex).Buffer;
}

int c_Sock::SocketState(int16_t SockIndex) const {
    // Called only for its range check, so a bad index gives the PlatformError rather than the
    // exception of f_Sock's own lookup.
    entry(SockIndex);
    return fSock->State(SockIndex);
}

PlatformError c_Sock::LastError(int16_t SockIndex) const {
    entry(SockIndex);
    return fSock->LastError(SockIndex);
}

void c_Sock::SetDatagramFilter(int16_t SockIndex, DatagramFilter filter) {
    entry(SockIndex).filter = std::move(filter);
}

void c_Sock::ShareDatagramSockets(const std::string& SockUse) {
    sharedUses_.push_back(SockUse);
}

int16_t c_Sock::Create(const std::string& SockUse, const std::string& SockInfo, int32_t LocalPort,
                       int32_t RemotePort, bool Listen, int32_t UseProtocol,
                       const std::string& RemoteHost) {
    size_t i = 0;
    // The lowest free index is reused: with entries 0 and 2 taken, the next use gets 1.
    while (i < Sockets.size() && !Sockets[i]->SockUse.empty())
        ++i;
    if (i == Sockets.size()) {
        // Indexes and Count are 16-bit: the table stops at 32767 entries, whose last index is
        // 32766.
        if (i >= static_cast<size_t>(std::numeric_limits<int16_t>::max()))
            throw PlatformError(ErrNo::Overflow);
        Sockets.push_back(std::make_unique<SockEntry>());
    }
    const int Index = static_cast<int>(i);
    SockEntry& e = *Sockets[i];
    if (!e.Loaded) {
        fSock->Load(Index);
        fSock->sTimeOut(Index).stop();
        e.Loaded = true;
    }
    // An entry taken again without Free (its SockUse was empty) starts afresh all the same.
    e.StartNewUse();
    e.SockUse = SockUse;
    e.SockInfo = SockInfo;
    try {
        // Configure comes first because it closes what the last use left and sets the protocol and
        // address that Listen and Bind read. Opened runs last, once the socket is ready.
        fSock->Configure(Index, UseProtocol, LocalPort, RemotePort, RemoteHost);
        if (Listen)
            fSock->Listen(Index);
        if (UseProtocol == kDatagram)
            fSock->Bind(Index, std::find(sharedUses_.begin(), sharedUses_.end(), SockUse) !=
                                   sharedUses_.end());
        Opened(Index, Listen, UseProtocol);
    } catch (const PlatformError&) {
        // The entry stays taken with its tags here, so the caller must still Free it; LastError
        // tells what went wrong.
        if (KeepsFailedSocket())
            return static_cast<int16_t>(Index);
        // The caller never learns the index, so the entry must not stay taken.
        fSock->Close(Index);
        e.SockUse.clear();
        e.SockInfo.clear();
        ++e.use;
        throw;
    }
    return static_cast<int16_t>(Index);
}

// Replaces the running time-out. A TimeOut of 2.5 becomes 2 ms, and 0.5 becomes 0, which leaves
// the timer stopped; values beyond the int range are cut to its maximum.
void c_Sock::restartTimer(int Index, float TimeOut) {
    ClockTimer& timer = fSock->sTimeOut(Index);
    timer.stop();
    // Whole milliseconds, halves to the even neighbour.
    const double ms = std::nearbyint(static_cast<double>(TimeOut));
    const int interval = ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                               : static_cast<int>(ms);
    timer.setInterval(interval);
    if (interval >= 1)
        timer.start();
}

void c_Sock::MarkSent(int16_t SockIndex) {
    entry(SockIndex).SendTime = clock_.NowNs();
}

// Blocks the caller in a nested event loop while other events go on being handled. Waits on one
// entry can nest, so the outer loop is remembered and put back on leaving.
bool c_Sock::waitConnected(int Index) {
    SockEntry& e = *Sockets[static_cast<size_t>(Index)];
    const uint64_t use = e.use;
    const uint64_t timeOuts = e.timeOuts;
    QPointer<c_Sock> alive(this);
    QEventLoop loop;
    QEventLoop* outer = e.waitLoop;
    e.waitLoop = &loop;
    const auto restore = qScopeGuard([&] {
        if (alive)
            e.waitLoop = outer;
    });
    for (;;) {
        // Tested before the state, because a freed entry may already serve a new use whose
        // connection is not the one awaited.
        if (e.use != use || e.timeOuts != timeOuts)
            return false;
        const int state = fSock->State(Index);
        if (state == f_Sock::sckConnected)
            return true;
        if (state == f_Sock::sckClosed)
            return false;
        // A failed, closed or listening socket will never connect.
        if (state == f_Sock::sckError || state == f_Sock::sckClosing ||
            state == f_Sock::sckListening)
            throw fSock->LastError(Index);
        // Sleeps until an event comes; every change of this socket quits the loop.
        if (loop.exec() < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!alive)
            return false;
    }
}

// Swapping hands the bytes over without a copy and leaves the buffer empty. ReceiveTime stays set,
// so later data does not change the ping.
std::string c_Sock::GetData(int16_t SockIndex) {
    SockEntry& e = entry(SockIndex);
    Taken(fSock->sTimeOut(SockIndex));
    std::string data;
    data.swap(e.Buffer);
    return data;
}

void c_Sock::Free(int16_t SockIndex) {
    SockEntry& e = entry(SockIndex);
    // Closing also drops a pending look-up and datagrams waiting for it; the close is
    // complete on return, so there are no events to wait for.
    fSock->Close(SockIndex);
    e.SockUse.clear();
    e.SockInfo.clear();
    e.StartNewUse();
    // Closing through f_Sock raises no close event, so the waiter has to be woken here.
    if (e.waitLoop)
        e.waitLoop->quit();
}

// Datagrams are drained one by one, with a signal for each accepted one; a stream is read once per
// event. Data the owner does not take piles up in Buffer.
void c_Sock::fSock_DataArrival(int Index, qint64 /*bytesTotal*/) {
    if (Index < 0 || static_cast<size_t>(Index) >= Sockets.size())
        return;
    SockEntry& e = *Sockets[static_cast<size_t>(Index)];
    const int64_t now = clock_.NowNs();
    const uint64_t use = e.use;
    const bool datagram = fSock->Protocol(Index) == kDatagram;
    QPointer<c_Sock> alive(this);
    for (;;) {
        if (datagram) {
            const size_t old = e.Buffer.size();
            const int64_t got = fSock->GetDatagram(Index, e.Buffer);
            if (got == f_Sock::kNoDatagram)
                return;
            if (got == f_Sock::kDropped)
                continue;
            // The filter sees only the new bytes: with 10 bytes already held and 4 arriving, it
            // gets the last 4, and a refusal cuts the buffer back to 10.
            if (e.filter && !e.filter(std::string_view(e.Buffer).substr(old))) {
                e.Buffer.resize(old);
                continue;
            }
        } else if (fSock->GetStreamData(Index, e.Buffer) <= 0) {
            return;
        }
        Arrived(fSock->sTimeOut(Index));
        // Only the first accepted arrival of a use sets the ping: 42.9 ms after the send gives 42.
        // Without a recorded send it stays 0.
        if (e.ReceiveTime == 0) {
            e.ReceiveTime = now;
            if (e.SendTime != 0)
                e.Ping = static_cast<double>((e.ReceiveTime - e.SendTime) / Clock::kNsPerMs);
        }
        // Copies, so the handler's arguments stay put when it frees the entry.
        const std::string sockUse = e.SockUse;
        const std::string sockInfo = e.SockInfo;
        Q_EMIT DataArrival(sockUse, sockInfo, Index);
        // After the handler, the entry may be gone or belong to a new use, whose datagrams must
        // not be read under the old one.
        if (!alive || e.use != use || !datagram)
            return;
    }
}

void c_Sock::fSock_TimeOut(int Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= Sockets.size())
        return;
    ClockTimer& timer = fSock->sTimeOut(Index);
    timer.stop();
    timer.setInterval(0);
    SockEntry& e = *Sockets[static_cast<size_t>(Index)];
    // Raised before the signal, so a connection wait ends as timed out even if the handler starts
    // a new timer.
    ++e.timeOuts;
    if (e.waitLoop)
        e.waitLoop->quit();
    const std::string sockUse = e.SockUse;
    const std::string sockInfo = e.SockInfo;
    QPointer<c_Sock> alive(this);
    Q_EMIT TimeOut(sockUse, sockInfo, Index);
    if (alive)
        RunPendingEvents();
}

void c_Sock::fSock_StateChange(int Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= Sockets.size())
        return;
    if (QEventLoop* loop = Sockets[static_cast<size_t>(Index)]->waitLoop)
        loop->quit();
    Q_EMIT StateChanged(Index);
}

void c_Sock::fSock_QueueSent(int Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= Sockets.size())
        return;
    // The ping runs from the moment the held datagram actually left.
    Sockets[static_cast<size_t>(Index)]->SendTime = clock_.NowNs();
}
