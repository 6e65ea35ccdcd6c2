#pragma once
// The requests to end that reach a process from outside (SIGTERM from kill or a shutdown,
// SIGHUP from a closed terminal, SIGINT from Ctrl+C) arrive as a Qt signal on the event
// loop. The handler itself only writes the signal's number to a socket pair, so whatever
// the program does to end runs where its other events run, never inside the handler.
// One watcher per process; without one the signals end the process as they always do.
#include <QObject>

class QSocketNotifier;

class TerminationSignals final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~TerminationSignals() override;

Q_SIGNALS:
    // Once for every signal that arrived.
    void Requested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

// Ends the process as the signal would have ended it (so a parent sees the real cause),
// after whatever standard output still holds has been written.
[[noreturn]] void EndBySignal(int signalNumber);
