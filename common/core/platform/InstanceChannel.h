#pragma once
// One instance of a program per user, and a way to hand it a request: the first start
// takes the program's instance lock and listens on a local socket in a folder only the
// user may enter; a later start hands its request over that socket and ends.
#include "core/platform/InstanceLock.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class InstanceChannel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceChannel)

public:
    enum class Start {
        First,      // this is the instance now; requests come as Received
        HandedOver, // the running instance took the request
        NoAnswer,   // another instance runs but took nothing
    };
    // The longest request a channel carries.
    static constexpr int kMaxRequest = 16384;

    InstanceChannel() = default;
    ~InstanceChannel() override;

    // Becomes the first instance of the program, or hands request to the one running.
    // An instance that is starting or ending is given up to timeoutMs. The first instance
    // runs without a channel when the folder is not the user's alone (said on standard
    // error), so later starts then find no answer.
    Start Open(const std::string& programName, const std::string& request, int timeoutMs = 10000);
    // While this says no (the program is ending), requests are left to the next instance:
    // the sender tries again until this one has gone.
    void SetAccepting(std::function<bool()> accepting) { accepting_ = std::move(accepting); }

    // The channel's folder inside the user's runtime folder, made and kept private to the
    // user (mode 0700, owned by the user, no link); empty, with the reason, when it
    // cannot be.
    static QString PrivateFolder(std::string* reason = nullptr);

Q_SIGNALS:
    // A request a later start handed over; it has been acknowledged already.
    void Received(const std::string& request);

private:
    bool Listen(const QString& path);
    void TakeConnection();
    static bool Send(const QString& path, const std::string& request, int timeoutMs);

    InstanceLock lock_;
    QLocalServer server_;
    std::function<bool()> accepting_;
};
