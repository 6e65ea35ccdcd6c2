#pragma once
// The Updater's sockets: a stream download. A failed step is thrown to the caller, a
// stream connects when it is made and a send waits for the connection; the time-out
// counts inactivity, so each arrival or take of data starts it again.
#include "core/c_Sock.h"

class DownloadSock final : public c_Sock {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadSock)

public:
    enum class SockState {
        Closed = 0,
        Open = 1,
        Listening = 2,
        ResolvingHost = 4,
        Connecting = 6,
        Connected = 7,
        Closing = 8, // the peer closed
        Error = 9,
    };

    explicit DownloadSock(Clock& clock = Clock::Steady(), QObject* parent = nullptr);
    ~DownloadSock() override;

    // PlatformError 9 out of the table.
    SockState State(int16_t SockIndex) const;
    void SendData(int16_t SockIndex, const std::string& TXT, float TimeOut = 0) override;

private:
    bool KeepsFailedSocket() const override { return false; }
    void Opened(int Index, bool Listen, int32_t UseProtocol) override;
    void Arrived(ClockTimer& timer) override;
    void Taken(ClockTimer& timer) override;
};
