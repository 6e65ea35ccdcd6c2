#pragma once
// What the buttons and the server menu ask of the browser as a whole while they act: the
// controller answers, so neither needs the controller or the main window. Each is given
// the objects it works on besides this.
#include "browser/launch/Q3Launch.h"

#include <cstdint>
#include <string>

struct Q3Criteria;

class QueryActions {
public:
    // The title of the browser's message boxes.
    static constexpr const char* kTitle = "FragWatch";

    // The next refresh asks the master anew.
    virtual bool ForceFullRefresh() const = 0;
    virtual void ForceFullRefresh(bool force) = 0;
    // The player the next refresh looks for; empty for none.
    virtual void FindPName(const std::string& name) = 0;
    // A refresh begins: a wait ends, the favourites are queried with the master's list.
    virtual void RefreshStarting() = 0;
    // The main window's refresh timer; 0 stops it.
    virtual void SetRefreshInterval(int ms) = 0;
    // The search criteria; the refresh filters on their game type and mod.
    virtual const Q3Criteria& Criteria() const = 0;
    // Runs the criteria dialog and takes what the user wrote.
    virtual void EditCriteria() = 0;

    // The game and how to start it, without a server.
    virtual LaunchRequest GameLaunch() const = 0;
    // The game was started, on server s unless it is -1: the browser ends.
    virtual void GameStarted(int16_t s) = 0;

    // Waiting for a free slot on a server.
    virtual bool Waiting() const = 0;
    virtual int16_t WaitServer() const = 0;
    virtual void StartWait(int16_t s) = 0;
    virtual void StopWait() = 0;
    // Queries server s alone; its row and the detail lists follow its answer.
    virtual void RefreshServer(int16_t s) = 0;

protected:
    QueryActions() = default;
    ~QueryActions() = default;
    QueryActions(const QueryActions&) = default;
    QueryActions& operator=(const QueryActions&) = default;
};
