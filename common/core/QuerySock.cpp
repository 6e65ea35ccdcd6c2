#include "core/QuerySock.h"

#include "core/f_Sock.h"
#include "core/platform/DatagramPort.h"
#include "core/platform/PlatformError.h"

QuerySock::QuerySock(Clock& clock, QObject* parent)
    : c_Sock(clock, parent) {}

QuerySock::~QuerySock() = default;

QuerySock::SockState QuerySock::State(int16_t SockIndex) const {
    return SocketState(SockIndex) == f_Sock::sckOpen ? SockState::Open : SockState::Closed;
}

void QuerySock::SendData(int16_t SockIndex, const std::string& TXT, float TimeOut) {
    State(SockIndex); // out of the table throws before anything is sent
    bool unreachable = false;
    try {
        Host().SendText(SockIndex, TXT);
    } catch (const PlatformError& error) {
        // Skipped: the time-out ends the query, at once when no reply can come.
        unreachable = DatagramPort::Unreachable(error);
    }
    MarkSent(SockIndex);
    if (unreachable)
        restartTimer(SockIndex, 1);
    else if (TimeOut > 0)
        restartTimer(SockIndex, TimeOut);
}

void QuerySock::Arrived(ClockTimer& timer) {
    timer.stop(); // a reply ends the time-out
}
