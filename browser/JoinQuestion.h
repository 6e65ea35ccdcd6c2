#pragma once
// A request to join a server from outside the window: a quake3:// link, the command line,
// or a later start handing its link over. The server is queried first and the user asked
// "Join NAME (MAP, n/m players) at HOST:PORT?"; only "Yes" launches the game, exactly as
// "Launch!" does. Requests that come while one is under way wait their turn, and so do
// those that come while the window is hidden (a dialog of its own is open).
#include "browser/launch/JoinLink.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <string>

class QHostInfo;
class c_Q3Query;

class JoinQuestion final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JoinQuestion)

public:
    explicit JoinQuestion(c_Q3Query& query);
    ~JoinQuestion() override;

    // A link to join, or an empty text that only brings the window forward.
    void Request(const std::string& text);
    // Whether a request is under way or waiting.
    bool Busy() const { return busy_ || !held_.empty(); }

private Q_SLOTS:
    void Q3Net_ServerAnswered(int16_t ServNum);
    void Q3Net_ServerSilent(int16_t ServNum);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Next();
    void Start(const std::string& text);
    void Resolved(const QHostInfo& info);
    void Query(const std::string& record);
    void AskToJoin(const std::string& record);
    void AskToRetry(const std::string& record);
    void Finish();
    void Tell(const std::string& text);

    c_Q3Query& query_;
    std::deque<std::string> held_;
    bool busy_ = false;
    JoinLink link_;      // the link under way
    std::string shown_;  // its server as the link wrote it, "HOST:PORT"
    std::string record_; // the record being queried; empty while none is
    int lookup_ = -1;    // the host name lookup under way
};
