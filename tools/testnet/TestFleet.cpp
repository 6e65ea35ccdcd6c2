/*
 * Answers status and info queries for many UDP servers on one event loop. start() binds a socket
 * per server and puts them into one epoll set, and a socket notifier on that set calls
 * readReady(). That reads the waiting requests and either answers at once or queues a Due in a
 * heap ordered by time, whose earliest entry sets the timer for sendDue(). Both ways end in
 * sendReply(), which reads the server's state at that moment. Delays and faults follow from the
 * seed and the server's index; losses come from a shared generator and so depend on the order of
 * the datagrams.
 */
#include "tools/testnet/TestFleet.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const unsigned char kCapture[] = {
#include "StatusCapture.inc"
};

// Read from a monotonic clock, so a change of the wall clock does not shift replies that are
// already queued.
int64_t nowMs() {
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs() / 1000000;
}

// A number in [0, 1) that depends only on the seed, the server and the purpose.
double spread(uint32_t seed, uint32_t index, uint32_t purpose) {
    // The purpose keeps the draws for one server apart: 1 and 3 shape its delay, 2 picks its kind
    // of reply.
    uint64_t x = (uint64_t(seed) << 32) ^ (uint64_t(index) * 0x9E3779B97F4A7C15ull) ^ purpose;
    // Shifts and multiplications mix the bits, so that neighbouring indices give unrelated
    // numbers.
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    // The top 53 bits fill a double's precision exactly, so the largest result is 1 - 2^-53 and
    // never rounds up to 1.
    return double(x >> 11) / double(1ull << 53);
}

// Server i's reply delay, within the options' bounds.
int drawDelay(const FleetOptions& options, uint32_t i) {
    // A maximum below the minimum is raised to it, which keeps the range valid for the clamp at
    // the end.
    const int lo = options.delayMinMs, hi = std::max(options.delayMinMs, options.delayMaxMs);
    const double d = spread(options.seed, i, 1);
    // The + 1 gives hi a share of its own: for 10 to 20 ms, d = 0.95 yields 10 + int(10.45) = 20.
    if (options.delayShape == DelayShape::Even || lo == hi)
        return std::min(hi, lo + int(d * (hi - lo + 1)));
    // Pings as the Internet has them: most near the median, a long tail towards the most,
    // which lies three standard deviations out on the log scale.
    const double median = lo > 0 ? std::sqrt(double(lo) * hi) : hi / 8.0;
    // For 20 to 500 ms the median is 100 and sigma is ln(5) / 3, about 0.54, so three deviations
    // up reach 500 and three down reach 20. The floor of 1 matters when lo is 0 and hi is below 8.
    const double sigma = std::log(hi / std::max(median, 1.0)) / 3;
    // The Box-Muller transform makes one normal value of two even ones. As d stays below 1, the
    // logarithm does not get a zero.
    const double normal =
        std::sqrt(-2 * std::log(1 - d)) * std::cos(2 * M_PI * spread(options.seed, i, 3));
    // A normal value can lie beyond three deviations, so the result is cut to the bounds.
    return std::clamp(int(std::lround(median * std::exp(sigma * normal))), lo, hi);
}

// Faults a careful reader must drop, in turn.
std::string malformed(const std::string& good, int kind) {
    // start() passes the server's index as kind, so the same server keeps the same fault: index 5
    // gets case 1.
    switch (kind % 4) {
    case 0: // cut inside the header
        return good.substr(0, 12);
    case 1: { // a line break inside a value
        std::string bad = good;
        // The marker is 9 characters long, so the carriage return becomes the first character of
        // the value. Without a map name the reply stays as it is.
        const size_t at = bad.find("\\mapname\\");
        if (at != std::string::npos)
            bad.insert(at + 9, "\r");
        return bad;
    }
    case 2: // a blank server name
        return TestFleet::WithHostName(good, "   ");
    default: // another reply altogether
        return "\xFF\xFF\xFF\xFFprint\nbad request\n";
    }
}

// Lifts the soft limit on open files towards needed, at most to the hard limit, and does not lower
// it. With a soft limit of 1024 and a hard one of 4096, a need of 2064 sets 2064.
bool raiseFileLimit(size_t needed) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur >= needed)
        return true;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, std::max<rlim_t>(needed, limit.rlim_cur));
    setrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur >= needed;
}
} // namespace

std::string TestFleet::BuiltInCapture() {
    // The length comes from the array, so a zero byte in the data would not end the string early.
    return std::string(reinterpret_cast<const char*>(kCapture), sizeof kCapture);
}

// Swaps the value of the first host name key and leaves the rest untouched; a capture without the
// key comes back unchanged. The name goes in as it is, so a backslash in it would start another
// key.
std::string TestFleet::WithHostName(const std::string& capture, const std::string& name) {
    const std::string key = "\\sv_hostname\\";
    const size_t at = capture.find(key);
    if (at == std::string::npos)
        return capture;
    const size_t start = at + key.size();
    // The value ends at the next key, at the end of the info line or, failing both, at the end of
    // the text.
    size_t end = capture.find_first_of("\\\n", start);
    if (end == std::string::npos)
        end = capture.size();
    return capture.substr(0, start) + name + capture.substr(end);
}

namespace {
// The value of key in the info line of a status reply.
std::string infoValue(const std::string& status, const std::string& key) {
    const std::string needle = "\\" + key + "\\";
    const size_t line = status.find('\n');
    // The second line break closes the info line, so a match in the player lines below is not
    // taken. In a text without line breaks the whole of it is searched.
    const size_t end = status.find('\n', line == std::string::npos ? 0 : line + 1);
    size_t at = status.find(needle);
    while (at != std::string::npos && at < end) {
        // A key sits at an even piece: count the backslashes before it.
        size_t slashes = 0;
        for (size_t i = line + 1; i < at; ++i)
            slashes += status[i] == '\\';
        // In "\a\mapname\mapname\x" the first match has one backslash before it and is the value
        // of "a"; the second has two, so it is the key and "x" is returned.
        if (slashes % 2 == 0) {
            const size_t start = at + needle.size();
            return status.substr(start, status.find_first_of("\\\n", start) - start);
        }
        // The search moves on by one character only, since the next match may begin with the
        // backslash that ended this one.
        at = status.find(needle, at + 1);
    }
    return {};
}
} // namespace

std::string TestFleet::InfoFor(const std::string& status) {
    size_t players = 0;
    const size_t line = status.find('\n');
    const size_t infoEnd = line == std::string::npos ? line : status.find('\n', line + 1);
    // What follows the info line is one line per player, so the line breaks there give the number
    // of players.
    if (infoEnd != std::string::npos)
        for (size_t i = infoEnd + 1; i < status.size(); ++i)
            players += status[i] == '\n';
    std::string protocol = infoValue(status, "protocol");
    if (protocol.empty())
        protocol = infoValue(status, "com_protocol");
    // The fields a status reply also has are copied from it, so both replies agree. The challenge
    // is left out here, because it differs by request; sendReply() appends it.
    return "\xFF\xFF\xFF\xFFinfoResponse\n\\voip\\opus\\g_needpass\\0\\pure\\1\\gametype\\" +
           infoValue(status, "g_gametype") + "\\sv_maxclients\\" +
           infoValue(status, "sv_maxclients") + "\\g_humanplayers\\0\\clients\\" +
           std::to_string(players) + "\\mapname\\" + infoValue(status, "mapname") + "\\hostname\\" +
           infoValue(status, "sv_hostname") + "\\protocol\\" + protocol + "\\gamename\\Quake3Arena";
}

TestFleet::TestFleet(QObject* parent)
    : QObject(parent) {
    dueTimer_.setSingleShot(true);
    // Qt's default coarse timers may be some five percent off, which would distort the reply
    // delays.
    dueTimer_.setTimerType(Qt::PreciseTimer);
    connect(&dueTimer_, &QTimer::timeout, this, &TestFleet::sendDue);
}

TestFleet::~TestFleet() {
    closeAll();
}

// Serves both the destructor and a failed start(), so it copes with a fleet that is only partly
// set up.
void TestFleet::closeAll() {
    // The notifier has to go before the epoll descriptor it watches is closed.
    notifier_.reset();
    for (Server& s : servers_)
        if (s.fd >= 0)
            ::close(s.fd);
    servers_.clear();
    if (epoll_ >= 0)
        ::close(epoll_);
    epoll_ = -1;
}

bool TestFleet::start(const FleetOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        closeAll();
        return false;
    };
    in_addr first{};
    in6_addr first6{};
    // An IPv6 address is split into twelve fixed bytes and a last group of four, which is then
    // counted up just like an IPv4 address.
    ipv6_ = inet_pton(AF_INET6, options.address.c_str(), &first6) == 1;
    if (ipv6_) {
        std::memcpy(prefix6_.data(), first6.s6_addr, prefix6_.size());
        uint32_t last = 0;
        std::memcpy(&last, first6.s6_addr + 12, 4);
        first.s_addr = last;
    } else if (inet_pton(AF_INET, options.address.c_str(), &first) != 1) {
        return fail("not an IP address: " + options.address);
    }
    if (options.count < 1)
        return fail("no servers to start");
    // The 64 spare descriptors leave room for the epoll set and what else the process has open. If
    // the limit stays too low, the socket() call below reports it.
    raiseFileLimit(size_t(options.count) + 64);
    lossShare_ = options.lossShare;
    random_.seed(options.seed);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0)
        return fail(std::string("epoll: ") + std::strerror(errno));

    const std::string capture = options.capture.empty() ? BuiltInCapture() : options.capture;
    // In host order, adding 1 gives the next address.
    const uint32_t base = ntohl(first.s_addr);
    servers_.resize(size_t(options.count));
    for (int i = 0; i < options.count; ++i) {
        Server& s = servers_[size_t(i)];
        // With 1000 ports per address from 30000 on, server 2300 gets the third address (base + 2)
        // and port 30300.
        const int perAddress =
            options.portsPerAddress > 0 ? options.portsPerAddress : options.count;
        s.address = base + uint32_t(i / perAddress);
        // Kept as an int so that a port past 65535 is noticed before it is narrowed to 16 bits.
        const int port = options.firstPort + i % perAddress;
        if (port > 65535)
            return fail("port beyond 65535; use more addresses");
        s.port = uint16_t(port);
        // The sockets must not block: readReady() reads each one until recvfrom() fails.
        s.fd = ::socket(ipv6_ ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s.fd < 0)
            return fail(std::string("socket: ") + std::strerror(errno) +
                        " (too many servers for the file limit?)");
        sockaddr_storage at{};
        const socklen_t atLength = socketAddress(s, at);
        if (::bind(s.fd, reinterpret_cast<sockaddr*>(&at), atLength) != 0)
            return fail("cannot listen on " + addressOf(i) + ":" + std::to_string(s.port) + ": " +
                        std::strerror(errno));
        epoll_event ev{};
        ev.events = EPOLLIN;
        // The event carries the index, with which readReady() finds the server again.
        ev.data.u32 = uint32_t(i);
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, s.fd, &ev) != 0)
            return fail(std::string("epoll_ctl: ") + std::strerror(errno));

        s.delayMs = drawDelay(options, uint32_t(i));
        const double kind = spread(options.seed, uint32_t(i), 2);
        const std::string good = WithHostName(capture, "^2Fleet^7 server " + std::to_string(i));
        // Made from the good reply, so a malformed server still answers "getinfo" properly, while
        // a silent one answers neither query.
        s.info = InfoFor(good);
        // One draw decides between the kinds: with shares of 0.1 and 0.2, a value below 0.1 means
        // silent, one below 0.3 malformed and the rest good.
        if (kind < options.silentShare)
            s.reply.clear();
        else if (kind < options.silentShare + options.malformedShare)
            s.reply = malformed(good, i);
        else
            s.reply = good;
    }
    // An epoll descriptor is itself readable while one of its sockets has data, so a single
    // notifier serves the whole fleet.
    notifier_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TestFleet::readReady);
    return true;
}

// Fills in the server's address in network order and returns the length that bind() needs for its
// family.
socklen_t TestFleet::socketAddress(const Server& s, sockaddr_storage& at) const {
    at = {};
    if (ipv6_) {
        auto& six = reinterpret_cast<sockaddr_in6&>(at);
        six.sin6_family = AF_INET6;
        std::memcpy(six.sin6_addr.s6_addr, prefix6_.data(), prefix6_.size());
        const uint32_t last = htonl(s.address);
        std::memcpy(six.sin6_addr.s6_addr + 12, &last, 4);
        six.sin6_port = htons(s.port);
        return sizeof six;
    }
    auto& four = reinterpret_cast<sockaddr_in&>(at);
    four.sin_family = AF_INET;
    four.sin_addr.s_addr = htonl(s.address);
    four.sin_port = htons(s.port);
    return sizeof four;
}

std::string TestFleet::addressOf(int index) const {
    const uint32_t a = servers_.at(size_t(index)).address;
    if (ipv6_) {
        sockaddr_storage at{};
        socketAddress(servers_.at(size_t(index)), at);
        char text[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6&>(at).sin6_addr, text, sizeof text);
        return text;
    }
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." +
           std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255);
}

std::string TestFleet::textOf(int index) const {
    const std::string port = ":" + std::to_string(portOf(index));
    return ipv6_ ? "[" + addressOf(index) + "]" + port : addressOf(index) + port;
}

uint16_t TestFleet::portOf(int index) const {
    return servers_.at(size_t(index)).port;
}

// Also changes replies that are queued but not yet sent, as sendReply() looks the text up only
// then. The "getinfo" reply keeps its old values.
void TestFleet::setReply(int index, std::string reply) {
    servers_.at(size_t(index)).reply = std::move(reply);
}

const std::string& TestFleet::reply(int index) const {
    return servers_.at(size_t(index)).reply;
}

// Applies to later requests only: the due time of a queued reply was fixed when its request came
// in.
void TestFleet::setDelay(int index, int ms) {
    servers_.at(size_t(index)).delayMs = ms;
}

void TestFleet::setChallenge(int index, Challenge mode) {
    servers_.at(size_t(index)).challenge = mode;
}

void TestFleet::setForgedFirst(int index, std::string reply) {
    servers_.at(size_t(index)).forgedFirst = std::move(reply);
}

int TestFleet::delayOf(int index) const {
    return servers_.at(size_t(index)).delayMs;
}

int64_t TestFleet::totalDelayMs() const {
    int64_t total = 0;
    for (const Server& s : servers_)
        if (!s.reply.empty())
            total += s.delayMs;
    return total;
}

int TestFleet::silentCount() const {
    int silent = 0;
    for (const Server& s : servers_)
        silent += s.reply.empty();
    return silent;
}

void TestFleet::readReady() {
    epoll_event events[256];
    while (true) {
        // A timeout of 0 keeps the event loop from blocking here; the outer loop asks again until
        // no socket is ready.
        const int n = epoll_wait(epoll_, events, 256, 0);
        if (n <= 0)
            return;
        for (int e = 0; e < n; ++e) {
            const int index = int(events[e].data.u32);
            Server& s = servers_[size_t(index)];
            char buffer[2048];
            while (true) {
                sockaddr_storage from{};
                socklen_t fromLength = sizeof from;
                const ssize_t got = ::recvfrom(s.fd, buffer, sizeof buffer, 0,
                                               reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (got < 0)
                    break;
                const std::string_view request(buffer, size_t(got));
                Due due{0, index, from, fromLength, {}, false};
                size_t command = 0;
                if (request.substr(0, 11) == "\xFF\xFF\xFF\xFFgetinfo") {
                    due.info = true;
                    command = 11;
                } else if (request.substr(0, 13) == "\xFF\xFF\xFF\xFFgetstatus") {
                    command = 13;
                } else {
                    continue;
                }
                // A lost request is dropped before it is counted or signalled, as if it had not
                // arrived.
                if (lost())
                    continue;
                // What follows the command, without the spaces and line breaks around it, is the
                // challenge: "getstatus abc\n" gives "abc".
                std::string_view challenge = request.substr(command);
                while (!challenge.empty() && (challenge.front() == ' '))
                    challenge.remove_prefix(1);
                while (!challenge.empty() && (challenge.back() == '\n' || challenge.back() == ' '))
                    challenge.remove_suffix(1);
                due.challenge.assign(challenge);
                ++requests_;
                // Emitted before the reply and delay are looked at, so a directly connected slot
                // can still change them for this very request.
                Q_EMIT requestReceived(index);
                // Goes out even when the server is silent, and is not subject to loss.
                if (!s.forgedFirst.empty())
                    sendTo(s, s.forgedFirst, due.to, due.toLength);
                if (s.reply.empty())
                    continue;
                if (s.delayMs <= 0) {
                    sendReply(due);
                } else {
                    due.atMs = nowMs() + s.delayMs;
                    due_.push(std::move(due));
                    // The timer is moved only if the earliest reply is due before it would fire;
                    // otherwise sendDue() gets to the new one in its turn.
                    const int64_t wait = std::max<int64_t>(due_.top().atMs - nowMs(), 0);
                    if (!dueTimer_.isActive() || dueTimer_.remainingTime() > wait)
                        dueTimer_.start(int(wait));
                }
            }
        }
    }
}

void TestFleet::sendDue() {
    const int64_t now = nowMs();
    while (!due_.empty() && due_.top().atMs <= now) {
        // Copied because pop() destroys the element that top() refers to.
        const Due d = due_.top();
        due_.pop();
        sendReply(d);
    }
    if (!due_.empty())
        dueTimer_.start(int(std::max<int64_t>(due_.top().atMs - now, 0)));
}

// Drawn once for the request and once for the reply, so a share of 0.1 lets 0.9 * 0.9 = 81% of the
// exchanges through.
bool TestFleet::lost() {
    return lossShare_ > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < lossShare_;
}

void TestFleet::sendReply(const Due& due) {
    const Server& s = servers_[size_t(due.index)];
    // Checked again because setReply() may have silenced the server while the reply was waiting.
    if (s.reply.empty() || lost())
        return;
    std::string reply;
    if (due.info) {
        reply = s.info;
        if (!due.challenge.empty())
            reply += "\\challenge\\" + due.challenge;
    } else {
        reply = s.reply;
        // The engine puts the challenge first in the info line.
        const std::string header = "\xFF\xFF\xFF\xFFstatusResponse\n";
        // Only a reply with an intact header takes a challenge; a cut one, or another kind of
        // reply, goes out as it stands.
        if (!due.challenge.empty() && s.challenge != Challenge::Omit &&
            reply.compare(0, header.size(), header) == 0) {
            const std::string value =
                s.challenge == Challenge::Wrong ? due.challenge + "x" : due.challenge;
            reply.insert(header.size(), "\\challenge\\" + value);
        }
    }
    sendTo(s, reply, due.to, due.toLength);
}

// Sends from the server's own socket, so the source is the address that was asked. Forged replies
// count too, but a failed send does not.
void TestFleet::sendTo(const Server& s, const std::string& data, const sockaddr_storage& to,
                       socklen_t toLength) {
    if (::sendto(s.fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 toLength) >= 0)
        ++replies_;
}
