/*
 * Sets when a socket connects, how a send waits and what restarts its time-out. SendData prepares
 * the timer, waits for a stream to connect, hands the text to the host and marks it sent, then
 * starts the time-out afresh.
 */
#include "core/DownloadSock.h"

#include "core/f_Sock.h"

DownloadSock::DownloadSock(Clock& clock, QObject* parent)
    : c_Sock(clock, parent) {}

DownloadSock::~DownloadSock() = default;

DownloadSock::SockState DownloadSock::State(int16_t SockIndex) const {
    return static_cast<SockState>(SocketState(SockIndex));
}

void DownloadSock::Opened(int Index, bool Listen, int32_t UseProtocol) {
    if (UseProtocol == kStream && !Listen)
        Host().Connect(Index);
}

void DownloadSock::SendData(int16_t SockIndex, const std::string& TXT, float TimeOut) {
    const int Index = SockIndex;
    State(SockIndex); // out of the table throws before anything else
    if (TimeOut == 0) {
        ClockTimer& timer = Host().sTimeOut(Index);
        timer.stop();
        // The interval of 0 matters beyond the stop: Taken starts the timer only from 1 up.
        timer.setInterval(0);
    }
    // Only a stream connects; a datagram socket sends at once.
    if (Host().Protocol(Index) == kStream && Host().State(Index) != f_Sock::sckConnected) {
        if (TimeOut > 0)
            restartTimer(Index, TimeOut);
        if (!waitConnected(Index))
            return;
    }
    Host().SendText(Index, TXT);
    MarkSent(SockIndex);
    // Started again so that the time spent connecting is not taken from the time-out after the
    // send.
    if (TimeOut > 0)
        restartTimer(Index, TimeOut);
}

void DownloadSock::Arrived(ClockTimer& timer) {
    if (timer.isActive())
        timer.start();
}

// Unlike Arrived, this also starts a timer that stands still, as long as an interval is set.
void DownloadSock::Taken(ClockTimer& timer) {
    if (timer.interval() >= 1)
        timer.start();
}
