/*
 * Runs the real sockets behind a numbered set of elements, each with a timer and, as needed, a Qt
 * datagram socket, stream socket or listening server. Configure closes an element and stores its
 * settings; then Bind readies a datagram socket, while Connect or Listen opens a stream. Qt's
 * signals are turned into signals that carry the element's index, and the owner answers
 * DataArrival by calling GetDatagram or GetStreamData. Datagram elements can instead share sockets
 * through DatagramPool, with arrivals coming in by sharedArrival. Failures are kept as Winsock
 * numbers, for State and LastError to report.
 */
#include "core/f_Sock.h"

#include "core/DatagramPool.h"

#include <QHostInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <limits>
#include <utility>

namespace {
constexpr int kInvalidPropertyValue = 380;
constexpr int kBadState = 40006;
constexpr int kHostNotFound = 11001;
constexpr int kAddressNotAvailable = 10049;

PlatformError invalidValue() {
    return PlatformError(kInvalidPropertyValue, "Invalid property value");
}

// Reads the socket's current error, so it must be called straight after the failing operation.
PlatformError socketError(const QAbstractSocket& socket) {
    return PlatformError(f_Sock::WinsockNumber(socket.error()), socket.errorString().toStdString());
}
} // namespace

// The settings and sockets of one index. The Qt objects are made on first need, have no parent and
// are kept through Close for reuse; the destructor of f_Sock disposes of them.
struct f_Sock::Element {
    std::unique_ptr<ClockTimer> timer;
    QUdpSocket* udp = nullptr;
    QTcpSocket* tcp = nullptr;
    QTcpServer* server = nullptr;

    int protocol = kStream;
    quint16 localPort = 0;
    quint16 remotePort = 0;
    QString remoteHost;
    QHostAddress remoteAddress;
    // False while a look-up is pending and after it failed; remoteAddress counts only when this is
    // true.
    bool resolved = false;
    int lookupId = -1;
    std::vector<std::string> queued; // datagrams waiting for the look-up

    // Filled by each datagram read; kept here so reading allocates nothing new.
    QHostAddress sender;
    quint16 senderPort = 0;

    bool pooled = false;      // on a shared socket
    // A view into memory of the pool, valid only while sharedArrival is emitting.
    std::string_view arrived; // the shared socket's datagram for it, while it is reported
    bool hasArrived = false;

    int errorNumber = 0;
    QString errorText;
    bool failed = false;     // the stream connection failed
    bool peerClosed = false; // the peer ended the stream connection
    bool closing = false;    // our own close: its events are not the peer's
    uint64_t generation = 0; // counts closes, so a late look-up finds its use gone
};

f_Sock::f_Sock(Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , pool_(std::make_unique<DatagramPool>(
          [this](int Index, std::string_view datagram) { sharedArrival(Index, datagram); })) {
    // Element 0 exists from the start, which the owning table relies on.
    Load(0);
}

f_Sock::~f_Sock() {
    // The pool's callback reaches into the elements, so the pool goes while they still exist.
    pool_.reset();
    // An element may be the sender of the event in hand, so it goes once control is back
    // in the event loop.
    for (auto& e : elements_) {
        if (e->lookupId >= 0)
            QHostInfo::abortHostLookup(e->lookupId);
        e->closing = true;
        e->timer.reset();
        if (e->udp) {
            // Disconnecting first keeps the close below, and the delayed deletion, from calling
            // back into an object that is being destroyed.
            QObject::disconnect(e->udp, nullptr, this, nullptr);
            e->udp->close();
            e->udp->deleteLater();
        }
        if (e->tcp) {
            QObject::disconnect(e->tcp, nullptr, this, nullptr);
            e->tcp->abort();
            e->tcp->deleteLater();
        }
        if (e->server) {
            QObject::disconnect(e->server, nullptr, this, nullptr);
            e->server->close();
            e->server->deleteLater();
        }
    }
}

// Fills every gap up to Index: with only element 0 present, Load(3) makes 1, 2 and 3. An index
// already there is left as it is. Each timer callback holds its own index by value.
void f_Sock::Load(int Index) {
    while (ElementCount() <= Index) {
        const int i = ElementCount();
        auto e = std::make_unique<Element>();
        e->timer = clock_.CreateTimer([this, i] { Q_EMIT TimeOut(i); });
        elements_.push_back(std::move(e));
    }
}

// A negative index becomes a huge unsigned one, so at() throws for it just as for one past the
// end.
f_Sock::Element& f_Sock::element(int Index) const {
    return *elements_.at(static_cast<size_t>(Index));
}

ClockTimer& f_Sock::sTimeOut(int Index) {
    return *element(Index).timer;
}

int f_Sock::Protocol(int Index) const {
    return element(Index).protocol;
}

// Makes the socket once; later uses of the index find it and its connections in place, so no
// signal is connected twice.
void f_Sock::makeUdp(int Index) {
    Element& e = element(Index);
    if (e.udp)
        return;
    e.udp = new QUdpSocket;
    QUdpSocket* udp = e.udp;
    // Sockets talk to their peer directly; asking for a proxy on every send costs more
    // than the query itself.
    udp->setProxy(QNetworkProxy::NoProxy);
    connect(udp, &QUdpSocket::readyRead, this,
            [this, Index, udp] { Q_EMIT DataArrival(Index, udp->pendingDatagramSize()); });
    connect(udp, &QUdpSocket::errorOccurred, this,
            [this, Index, udp](QAbstractSocket::SocketError err) {
                recordError(Index, err, udp->errorString());
            });
    connect(udp, &QUdpSocket::bytesWritten, this, [this, Index] { Q_EMIT SendComplete(Index); });
}

// Like makeUdp, does its work only the first time, so the connections below serve each later use
// of the index.
void f_Sock::makeTcp(int Index) {
    Element& e = element(Index);
    if (e.tcp)
        return;
    e.tcp = new QTcpSocket;
    QTcpSocket* tcp = e.tcp;
    tcp->setProxy(QNetworkProxy::NoProxy);
    // What the program has not taken yet waits in the system, not here: a fast sender
    // cannot grow the process by more than this.
    tcp->setReadBufferSize(kStreamReadBuffer);
    connect(tcp, &QTcpSocket::readyRead, this,
            [this, Index, tcp] { Q_EMIT DataArrival(Index, tcp->bytesAvailable()); });
    connect(tcp, &QTcpSocket::connected, this, [this, Index] { Q_EMIT Connected(Index); });
    connect(tcp, &QTcpSocket::disconnected, this, [this, Index] {
        Element& el = element(Index);
        // Aborting a connected socket emits this signal too; without the test, our own Close would
        // be reported as the peer's.
        if (el.closing)
            return;
        // After a failure the state must remain an error, so the disconnection that follows is not
        // put down to the peer.
        if (!el.failed)
            el.peerClosed = true;
        Q_EMIT SockClose(Index);
    });
    connect(tcp, &QTcpSocket::errorOccurred, this,
            [this, Index, tcp](QAbstractSocket::SocketError err) {
                recordError(Index, err, tcp->errorString());
            });
    connect(tcp, &QTcpSocket::bytesWritten, this, [this, Index, tcp](qint64 n) {
        // Read before the signals go out, since a handler may send more or close the socket.
        const qint64 left = tcp->bytesToWrite();
        Q_EMIT SendProgress(Index, n, left);
        if (left == 0)
            Q_EMIT SendComplete(Index);
    });
}

// Stores the failure before emitting Error, so a handler or a woken waiter already finds it in
// State and LastError. For a datagram socket only the number and text are kept; its state does not
// change.
void f_Sock::recordError(int Index, int qtError, const QString& text) {
    Element& e = element(Index);
    if (e.closing)
        return;
    e.errorNumber = WinsockNumber(qtError);
    e.errorText = text;
    if (e.protocol == kStream) {
        // The peer ending the connection is a normal end, not a failure: State then gives
        // sckClosing instead of sckError.
        if (qtError == QAbstractSocket::RemoteHostClosedError)
            e.peerClosed = true;
        else
            e.failed = true;
    }
    Q_EMIT Error(Index, e.errorNumber, text);
}

// Prepares an element for a new use without opening a socket. The checks come before Close, so a
// refused call, such as one with port 65536, leaves the earlier use running.
void f_Sock::Configure(int Index, int Protocol, int LocalPort, int RemotePort,
                       const std::string& RemoteHost) {
    if (Protocol != kStream && Protocol != kDatagram)
        throw invalidValue();
    constexpr int maxPort = std::numeric_limits<quint16>::max();
    if (LocalPort < 0 || LocalPort > maxPort || RemotePort < 0 || RemotePort > maxPort)
        throw invalidValue();
    // Whatever an earlier use left open or configured does not carry over.
    Close(Index);
    Element& e = element(Index);
    e.protocol = Protocol;
    e.localPort = static_cast<quint16>(LocalPort);
    e.remotePort = static_cast<quint16>(RemotePort);
    e.remoteHost = QString::fromStdString(RemoteHost).trimmed();
    e.remoteAddress.clear();
    e.resolved = false;
    // A stream needs no look-up here because connectToHost resolves the name itself. A datagram
    // socket without a remote host stays unresolved.
    if (Protocol != kDatagram || e.remoteHost.isEmpty())
        return;
    if (e.remoteAddress.setAddress(e.remoteHost)) {
        e.resolved = true;
        return;
    }
    // Taken after Close has counted up, so it marks this use; the look-up's answer arrives later
    // through the event loop.
    const uint64_t generation = e.generation;
    e.lookupId =
        QHostInfo::lookupHost(e.remoteHost, this, [this, Index, generation](const QHostInfo& info) {
            hostLookedUp(Index, generation, info);
        });
}

// Ends a look-up by choosing the peer's address and sending what SendText held back meanwhile.
void f_Sock::hostLookedUp(int Index, uint64_t generation, const QHostInfo& info) {
    if (Index >= ElementCount())
        return;
    Element& e = element(Index);
    // A look-up started at generation 5 and answered after a Close finds 6 and is ignored, so it
    // cannot set the address of a newer use.
    if (e.generation != generation)
        return;
    e.lookupId = -1;
    std::vector<std::string> queued;
    // The queue is emptied on either outcome; when the look-up failed, the held datagrams are
    // dropped.
    queued.swap(e.queued);
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        e.errorNumber = kHostNotFound;
        e.errorText = info.errorString();
        Q_EMIT Error(Index, e.errorNumber, e.errorText);
        return;
    }
    // The first address is the fallback, and the first IPv4 one wins if there is any: an answer of
    // one IPv6 address followed by two IPv4 addresses gives the second entry.
    e.remoteAddress = addresses.front();
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            e.remoteAddress = a;
            break;
        }
    }
    e.resolved = true;
    if (queued.empty() || !e.udp)
        return;
    for (const std::string& datagram : queued)
        e.udp->writeDatagram(datagram.data(), static_cast<qint64>(datagram.size()), e.remoteAddress,
                             e.remotePort);
    // Emitted once for the whole queue, so the owner can time its ping from the real sending.
    Q_EMIT QueueSent(Index);
}

// Offers a pooled datagram to its element for the length of one signal. The owner must call
// GetDatagram inside its handler, because the view does not outlast it.
void f_Sock::sharedArrival(int Index, std::string_view datagram) {
    Element& e = element(Index);
    e.arrived = datagram;
    e.hasArrived = true;
    QPointer<f_Sock> alive(this);
    Q_EMIT DataArrival(Index, qint64(datagram.size()));
    // What the owner did not take goes with the shared socket's buffer.
    if (alive)
        element(Index).hasArrived = false;
}

void f_Sock::Listen(int Index) {
    Element& e = element(Index);
    if (e.protocol != kStream)
        return; // a datagram socket receives once bound
    if (!e.server) {
        e.server = new QTcpServer;
        // Connection requests are reported, never accepted: the wrapper has no use for them.
        connect(e.server, &QTcpServer::newConnection, this,
                [this, Index] { Q_EMIT ConnectionRequest(Index, 0); });
    }
    // A local port of 0 lets the system choose one.
    if (!e.server->listen(QHostAddress::Any, e.localPort))
        throw PlatformError(WinsockNumber(e.server->serverError()),
                            e.server->errorString().toStdString());
}

// Readies a datagram element for receiving, on a shared socket or its own. Sharing needs a known
// address and no fixed local port; a host name still being looked up therefore gets its own socket
// even when shared is asked for.
void f_Sock::Bind(int Index, bool shared) {
    Element& e = element(Index);
    const bool ipv6 = e.remoteAddress.protocol() == QAbstractSocket::IPv6Protocol;
    if (shared && e.resolved && e.localPort == 0 &&
        (ipv6 || e.remoteAddress.protocol() == QAbstractSocket::IPv4Protocol)) {
        try {
            pool_->Attach(
                Index, ipv6 ? DatagramAddress::IPv6(e.remoteAddress.toIPv6Address().c, e.remotePort)
                            : DatagramAddress::IPv4(e.remoteAddress.toIPv4Address(), e.remotePort));
        } catch (const PlatformError& error) {
            // Kept as well as thrown, since an owner that goes on with the failed element asks
            // LastError later.
            e.errorNumber = error.number();
            e.errorText = QString::fromStdString(error.description());
            throw;
        }
        e.pooled = true;
        return;
    }
    makeUdp(Index);
    // While the peer's address is unknown its family is too, so the socket listens on any; once
    // resolved, it is bound to the peer's family.
    QHostAddress local(QHostAddress::Any);
    if (e.resolved)
        local = e.remoteAddress.protocol() == QAbstractSocket::IPv6Protocol
                    ? QHostAddress(QHostAddress::AnyIPv6)
                    : QHostAddress(QHostAddress::AnyIPv4);
    if (!e.udp->bind(local, e.localPort)) {
        e.errorNumber = WinsockNumber(e.udp->error());
        e.errorText = e.udp->errorString();
        throw socketError(*e.udp);
    }
}

// Only starts the connection and returns; the outcome arrives as Connected or Error.
void f_Sock::Connect(int Index) {
    Element& e = element(Index);
    if (e.server && e.server->isListening())
        throw PlatformError(kBadState, "Wrong protocol or connection state for the requested "
                                       "transaction or request");
    makeTcp(Index);
    // These flags explain an unconnected socket to State, so leftovers from an earlier attempt
    // would pass for the result of this one.
    e.failed = false;
    e.peerClosed = false;
    if (e.localPort > 0 && !e.tcp->bind(QHostAddress::Any, e.localPort))
        throw socketError(*e.tcp);
    e.tcp->connectToHost(e.remoteHost, e.remotePort);
}

// Sends by the route the element uses: the pool, its own datagram socket or the stream. Failures
// are thrown, except that a datagram held for a look-up can fail only later, through the Error
// signal.
void f_Sock::SendText(int Index, const std::string& TXT) {
    Element& e = element(Index);
    const auto size = static_cast<qint64>(TXT.size());
    if (e.pooled) {
        if (const int error = pool_->Send(Index, TXT); error != 0)
            throw DatagramPort::Failure(error);
        return;
    }
    if (e.protocol == kDatagram) {
        if (!e.resolved) {
            // The look-up is still running, so the text waits in order for hostLookedUp; Close
            // discards it.
            if (e.lookupId >= 0) {
                e.queued.push_back(TXT);
                return;
            }
            // A failed look-up is reported with its own text; an element that never had a remote
            // host gets the general message.
            throw e.errorNumber == kHostNotFound
                ? LastError(Index)
                : PlatformError(kAddressNotAvailable, "No remote host to send to");
        }
        makeUdp(Index);
        if (e.udp->writeDatagram(TXT.data(), size, e.remoteAddress, e.remotePort) < 0)
            throw socketError(*e.udp);
        return;
    }
    if (!e.tcp || e.tcp->state() != QAbstractSocket::ConnectedState)
        throw PlatformError(kBadState, "Wrong protocol or connection state for the requested "
                                       "transaction or request");
    // The write only puts the bytes in Qt's buffer; SendProgress and SendComplete tell when they
    // leave.
    if (e.tcp->write(TXT.data(), size) < 0)
        throw socketError(*e.tcp);
}

// Appends one datagram to Buffer and returns its size, which is 0 for an empty one. kDropped means
// that one was thrown away and more may wait; kNoDatagram ends the caller's reading. In both cases
// Buffer keeps its old length.
int64_t f_Sock::GetDatagram(int Index, std::string& Buffer) {
    Element& e = element(Index);
    if (e.pooled) {
        if (!e.hasArrived)
            return kNoDatagram;
        // Cleared at once, so a second call within the same signal finds nothing and the caller's
        // loop ends.
        e.hasArrived = false;
        Buffer.append(e.arrived);
        return int64_t(e.arrived.size());
    }
    if (!e.udp || !e.udp->hasPendingDatagrams())
        return kNoDatagram;
    const qint64 size = e.udp->pendingDatagramSize();
    if (size < 0) {
        // Unreadable: take it off the queue so the next one can come.
        e.udp->readDatagram(nullptr, 0);
        return kDropped;
    }
    const size_t old = Buffer.size();
    Buffer.resize(old + static_cast<size_t>(size));
    const qint64 got = e.udp->readDatagram(Buffer.data() + old, size, &e.sender, &e.senderPort);
    if (got < 0) {
        Buffer.resize(old);
        return kNoDatagram;
    }
    Buffer.resize(old + static_cast<size_t>(got));
    // Only the configured peer is heard: port and address must both match. The tolerant comparison
    // lets an IPv4 peer match when its address shows up in IPv4-mapped IPv6 form.
    if (!e.resolved || e.senderPort != e.remotePort ||
        !e.sender.isEqual(e.remoteAddress, QHostAddress::TolerantConversion)) {
        Buffer.resize(old);
        return kDropped;
    }
    return got;
}

// Appends what the socket has buffered, at most the read buffer's worth, and so makes room for
// more from the system. Returns 0 when there is no socket, no data or a failed read.
int64_t f_Sock::GetStreamData(int Index, std::string& Buffer) {
    Element& e = element(Index);
    if (!e.tcp)
        return 0;
    const qint64 n = e.tcp->bytesAvailable();
    if (n <= 0)
        return 0;
    const size_t old = Buffer.size();
    Buffer.resize(old + static_cast<size_t>(n));
    const qint64 got = e.tcp->read(Buffer.data() + old, n);
    // Cuts off the room that was not filled: with 100 bytes announced and 60 read, Buffer grows by
    // 60.
    Buffer.resize(old + static_cast<size_t>(got > 0 ? got : 0));
    return got > 0 ? got : 0;
}

// Ends the use of an element but keeps its sockets, timer and settings. It may be called on an
// element that is already closed.
void f_Sock::Close(int Index) {
    Element& e = element(Index);
    // Counted up before the abort, so an answer already on its way no longer matches.
    ++e.generation;
    if (e.lookupId >= 0) {
        QHostInfo::abortHostLookup(e.lookupId);
        e.lookupId = -1;
    }
    e.queued.clear();
    if (e.pooled) {
        pool_->Detach(Index);
        e.pooled = false;
    }
    e.hasArrived = false;
    // The calls below can emit signals before they return; the flag keeps the stream's end and
    // recorded errors from reaching the owner.
    e.closing = true;
    if (e.udp)
        e.udp->close();
    if (e.tcp)
        e.tcp->abort();
    if (e.server)
        e.server->close();
    e.closing = false;
    e.failed = false;
    e.peerClosed = false;
    e.errorNumber = 0;
    e.errorText.clear();
}

// Works the state out afresh from the sockets rather than storing it. A pooled element has no
// socket of its own and counts as open until it is detached.
int f_Sock::State(int Index) const {
    const Element& e = element(Index);
    if (e.pooled)
        return sckOpen;
    if (e.protocol == kDatagram)
        return e.udp && e.udp->state() == QAbstractSocket::BoundState ? sckOpen : sckClosed;
    if (e.server && e.server->isListening())
        return sckListening;
    if (!e.tcp)
        return sckClosed;
    switch (e.tcp->state()) {
    case QAbstractSocket::UnconnectedState:
        // Qt has one unconnected state for three cases: a refused connection gives sckError, one
        // the peer ended gives sckClosing, and one never started or closed by us gives sckClosed.
        // A failure outranks the peer's close.
        return e.failed ? sckError : e.peerClosed ? sckClosing : sckClosed;
    case QAbstractSocket::HostLookupState:
        return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    case QAbstractSocket::ConnectedState:
        return sckConnected;
    case QAbstractSocket::BoundState:
        return sckOpen;
    case QAbstractSocket::ListeningState:
        return sckListening;
    case QAbstractSocket::ClosingState:
        return sckClosing;
    }
    return sckClosed;
}

PlatformError f_Sock::LastError(int Index) const {
    const Element& e = element(Index);
    // 0 means nothing was recorded since the last Close, so the caller gets the general state
    // error instead of an error numbered 0.
    if (e.errorNumber == 0)
        return PlatformError(kBadState, "Wrong protocol or connection state for the requested "
                                        "transaction or request");
    return PlatformError(e.errorNumber, e.errorText.toStdString());
}

// Turns Qt's socket errors into the Winsock numbers callers see. No case yields 0, which LastError
// takes for no error; errors not listed become kBadState.
int f_Sock::WinsockNumber(int qtSocketError) {
    switch (qtSocketError) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return kHostNotFound;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::DatagramTooLargeError:
        return 10040;
    case QAbstractSocket::NetworkError:
        return 10050;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return kAddressNotAvailable;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045;
    default:
        return kBadState;
    }
}
