#pragma once
// The hidden host of the socket wrapper: one socket element and one timer element per
// index. It passes on every event of its elements as an event of its own, the element
// index first. Elements, once loaded, stay until the host goes.
#include "core/platform/Clock.h"
#include "core/platform/PlatformError.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DatagramPool;
class QHostInfo;

class f_Sock final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Sock)

public:
    // Socket states as the wrapper's callers know them.
    static constexpr int sckClosed = 0;
    static constexpr int sckOpen = 1;
    static constexpr int sckListening = 2;
    static constexpr int sckResolvingHost = 4;
    static constexpr int sckConnecting = 6;
    static constexpr int sckConnected = 7;
    static constexpr int sckClosing = 8;
    static constexpr int sckError = 9;

    static constexpr int kStream = 0;
    static constexpr qint64 kStreamReadBuffer = 256 * 1024; // bytes held per stream
    static constexpr int kDatagram = 1;

    // GetDatagram's results besides the number of bytes taken.
    static constexpr int64_t kNoDatagram = -1;
    static constexpr int64_t kDropped = -2;

    // The time-out timers run on clock.
    explicit f_Sock(Clock& clock = Clock::Steady(), QObject* parent = nullptr);
    ~f_Sock() override;

    QString Caption() const { return QStringLiteral("Winsock Status"); }

    // Element 0 exists from the start; Load creates the elements up to Index.
    int ElementCount() const { return static_cast<int>(elements_.size()); }
    void Load(int Index);
    ClockTimer& sTimeOut(int Index);

    // Socket element Index. Configuration throws PlatformError on a failure.
    void Configure(int Index, int Protocol, int LocalPort, int RemotePort,
                   const std::string& RemoteHost);
    int Protocol(int Index) const;
    void Listen(int Index);
    // Shared: a datagram element with a known IPv4 or IPv6 peer and no local port of its own
    // takes a place on a shared socket instead of a socket of its own.
    void Bind(int Index, bool shared = false);
    void Connect(int Index);
    // Sends a text; a datagram whose address is still being looked up leaves once it is
    // known. Throws PlatformError when the socket cannot send.
    void SendText(int Index, const std::string& TXT);
    // Appends the next waiting datagram to Buffer when it comes from the remote host and
    // port; returns its length, kDropped for one from elsewhere, kNoDatagram for none.
    int64_t GetDatagram(int Index, std::string& Buffer);
    // Appends all waiting stream data to Buffer; returns the number of bytes.
    int64_t GetStreamData(int Index, std::string& Buffer);
    void Close(int Index);
    int State(int Index) const;
    // The failure behind state 9 (or a failed look-up of a datagram's remote host).
    PlatformError LastError(int Index) const;

    static int WinsockNumber(int qtSocketError);

Q_SIGNALS:
    void DataArrival(int Index, qint64 bytesTotal);
    void Error(int Index, int Number, const QString& Description);
    void SendComplete(int Index);
    void SendProgress(int Index, qint64 bytesSent, qint64 bytesRemaining);
    void SockClose(int Index);
    void ConnectionRequest(int Index, qint64 requestID);
    void Connected(int Index);
    void TimeOut(int Index);
    // Datagrams held back for a host look-up have left.
    void QueueSent(int Index);

private:
    struct Element;
    Element& element(int Index) const;
    void makeUdp(int Index);
    void makeTcp(int Index);
    void recordError(int Index, int qtError, const QString& text);
    void hostLookedUp(int Index, uint64_t generation, const QHostInfo& info);
    void sharedArrival(int Index, std::string_view datagram);

    Clock& clock_;
    std::vector<std::unique_ptr<Element>> elements_;
    std::unique_ptr<DatagramPool> pool_;
};
