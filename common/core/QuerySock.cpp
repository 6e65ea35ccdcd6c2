#include "QuerySock.h"

#include "PlatformError.h"
#include "f_Sock.h"

QuerySock::QuerySock(Clock& clock, QObject* parent)
    : c_Sock(clock, parent) {}

QuerySock::~QuerySock() = default;

QuerySock::SockState QuerySock::State(int16_t SockIndex) const {
    return SocketState(SockIndex) == f_Sock::sckOpen ? SockState::Open : SockState::Closed;
}

void QuerySock::SendData(int16_t SockIndex, const std::string& TXT, float TimeOut) {
    State(SockIndex); // out of the table throws before anything is sent
    try {
        Host().SendText(SockIndex, TXT);
    } catch (const PlatformError&) {
        // Skipped: the time-out ends the query.
    }
    MarkSent(SockIndex);
    if (TimeOut > 0)
        restartTimer(SockIndex, TimeOut);
}

void QuerySock::Arrived(ClockTimer& timer) {
    timer.stop(); // a reply ends the time-out
}
