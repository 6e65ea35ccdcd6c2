// A session manager for tests, and nothing more: it takes the clients that connect, and
// when a line "shutdown" comes on standard input it asks each client to save for the
// end of the session, as a desktop does at logout. It never tells a client to die, so a
// client that ends has ended on the request to save. It reports on standard output, a
// line at a time:
//   SESSION_MANAGER=<network ids>   once it listens (the value for the clients)
//   registered                      a client registered
//   save-done 1 | save-done 0       a client finished saving, with success or not
//   gone                            a client's connection ended
// It ends when standard input closes.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<SmsConn> clients;
std::vector<IceConn> connections;

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

Bool anyHost(char*) {
    return True;
}

// The library's own handler would end the process when a client goes away.
void ignoreIoError(IceConn) {}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    const Status accepted = SmsRegisterClientReply(conn, id);
    std::free(id);
    clients.push_back(conn);
    say("registered");
    return accepted;
}

void interactRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void phase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success) {
    say(success ? "save-done 1" : "save-done 0");
}

void forget(SmsConn conn) {
    clients.erase(std::remove(clients.begin(), clients.end(), conn), clients.end());
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    forget(conn);
    SmsCleanUp(conn);
}

void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

void accept(IceListenObj listener) {
    IceAcceptStatus status;
    IceConn conn = IceAcceptConnection(listener, &status);
    if (!conn)
        return;
    IceConnectStatus state;
    while ((state = IceConnectionStatus(conn)) == IceConnectPending)
        if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError)
            break;
    if (state == IceConnectAccepted) {
        connections.push_back(conn);
        return;
    }
    IceSetShutdownNegotiation(conn, False);
    IceCloseConnection(conn);
}

void serve(IceConn conn) {
    if (IceProcessMessages(conn, nullptr, nullptr) != IceProcessMessagesIOError)
        return;
    connections.erase(std::remove(connections.begin(), connections.end(), conn), connections.end());
    IceSetShutdownNegotiation(conn, False);
    IceCloseConnection(conn);
    say("gone");
}

// False when standard input has ended.
bool command() {
    static std::string pending;
    char buffer[256];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    pending.append(buffer, size_t(count));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        if (pending.compare(0, end, "shutdown") == 0)
            for (SmsConn client : std::vector<SmsConn>(clients))
                SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
    return true;
}
} // namespace

int main() {
    char error[256] = "";
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize("suite-test", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    char* ids = IceComposeNetworkIdList(count, listeners);
    std::printf("SESSION_MANAGER=%s\n", ids);
    std::fflush(stdout);
    std::free(ids);

    for (;;) {
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
        for (int i = 0; i < count; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        const std::vector<IceConn> open = connections;
        for (IceConn conn : open)
            watched.push_back({IceConnectionNumber(conn), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents && !command())
            break;
        for (int i = 0; i < count; ++i)
            if (watched[size_t(i) + 1].revents)
                accept(listeners[i]);
        for (size_t i = 0; i < open.size(); ++i)
            if (watched[size_t(count) + 1 + i].revents)
                serve(open[i]);
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
