#pragma once
// Waiting for a public slot on a full server: the server is queried alone every few
// seconds, never faster (its engine drops more than about one status query a second
// from one address), until players fall below its public slots, or it stays silent too
// long. One wait at a time.
#include "core/platform/Clock.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

class c_Q3Net;

class SlotWait final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlotWait)

public:
    static constexpr int kPollMs = 3000;
    static constexpr int64_t kSilenceMs = 30000;

    SlotWait(c_Q3Net& net, Clock& clock);
    ~SlotWait() override;

    // Starts waiting on server s (a wait already running ends first) and queries it now.
    void Start(int16_t s);
    // Ends the wait; nothing more is reported.
    void Stop();
    bool Active() const { return active_; }
    // The address record of the server waited on.
    const std::string& Record() const { return record_; }
    // The server's number now; -1 when no wait runs or the table lost it.
    int16_t Server() const;

Q_SIGNALS:
    // The server answered full: players of public slots.
    void Waiting(int16_t server, int players, int slots);
    // A public slot is free; the wait has ended.
    void SlotFree(int16_t server);
    // The server has not answered for kSilenceMs; the wait has ended.
    void Silent(int16_t server);

private Q_SLOTS:
    void Net_ServerAnswered(int16_t ServNum);
    void Net_ServerSilent(int16_t ServNum);

private:
    void Poll();
    bool Mine(int16_t s) const;
    bool SilentTooLong() const;

    c_Q3Net& net_;
    Clock& clock_;
    std::unique_ptr<ClockTimer> pollTimer_;
    bool active_ = false;
    bool inFlight_ = false;
    std::string record_;
    int64_t lastAnswerNs_ = 0;
};
