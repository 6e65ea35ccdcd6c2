#pragma once
// The browser's sockets: datagram queries. A step that fails is skipped and the query's
// time-out ends it (at once when the peer cannot be reached); the first reply ends the
// time-out.
#include "core/c_Sock.h"

class QuerySock final : public c_Sock {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuerySock)

public:
    enum class SockState { Closed, Open };

    explicit QuerySock(Clock& clock = Clock::Steady(), QObject* parent = nullptr);
    ~QuerySock() override;

    // Open once bound (or placed on a shared socket); PlatformError 9 out of the table.
    SockState State(int16_t SockIndex) const;
    void SendData(int16_t SockIndex, const std::string& TXT, float TimeOut = 0) override;

private:
    bool KeepsFailedSocket() const override { return true; }
    void Opened(int, bool, int32_t) override {}
    void Arrived(ClockTimer& timer) override;
    void Taken(ClockTimer&) override {}
};
