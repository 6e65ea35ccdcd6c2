// testmaster: a master server on loopback that lists the servers it is given.
#include "core/HostPort.h"
#include "tools/testnet/TestMaster.h"
#include "tools/toolargs/ToolArgs.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <arpa/inet.h>
#include <cstdio>

namespace {
// The record of "IP:PORT" or "[IPv6]:PORT"; the port must be given.
std::string recordOf(const std::string& endpoint) {
    // The fallback port is 0, so an endpoint written without a port shows up as port 0 and is
    // refused below.
    const HostPort read = ParseHostPort(endpoint, 0);
    // QHostAddress parses numeric addresses and looks nothing up, so a host name leaves it null
    // and ends the program.
    const QHostAddress address(QString::fromStdString(read.host));
    if (!read.ok() || read.port == 0 || address.isNull())
        ExitWithError(kUsageError, "not an address and port: " + endpoint);
    return MasterRecord(address, read.port);
}
} // namespace

// Gathers the records from three sources into one list, checks the remaining options, starts the
// master and announces it with a "ready" line before entering the event loop. A bad option or
// record ends the program before the socket is opened, so a driver sees either "ready" or an exit
// with a message.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("testmaster"));
    QCommandLineParser parser;
    ReadToolArguments(
        parser,
        QStringLiteral("A master server for tests: answers getservers with the servers given."),
        {
            {QStringLiteral("listen"),
             QStringLiteral("Address and port to answer on, [IPv6]:PORT for IPv6."),
             QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:27950")},
            {QStringLiteral("server"), QStringLiteral("A server to list (repeatable)."),
             QStringLiteral("IP:PORT|[IPv6]:PORT")},
            {QStringLiteral("servers"), QStringLiteral("File of servers to list, IP:PORT a line."),
             QStringLiteral("FILE")},
            {QStringLiteral("range"),
             QStringLiteral("COUNT servers from IP:PORT on, PER ports an address (repeatable)."),
             QStringLiteral("IP:PORT:COUNT[:PER]")},
            {QStringLiteral("eot"), QStringLiteral("End marker on every datagram or the last."),
             QStringLiteral("every|last"), QStringLiteral("last")},
            {QStringLiteral("max-datagram"), QStringLiteral("Largest reply datagram in bytes."),
             QStringLiteral("N"), QStringLiteral("1400")},
            {QStringLiteral("ignore"), QStringLiteral("Leave the first N requests unanswered."),
             QStringLiteral("N"), QStringLiteral("0")},
            {QStringLiteral("delay"), QStringLiteral("Wait MS before answering."),
             QStringLiteral("MS"), QStringLiteral("0")},
            {QStringLiteral("log"), QStringLiteral("Print every request received.")},
        });

    MasterOptions options;
    const std::string listenText = parser.value(QStringLiteral("listen")).toStdString();
    // The port already in MasterOptions is the fallback here, so --listen may leave it out, unlike
    // the endpoints of --server.
    const HostPort listen = ParseHostPort(listenText, options.port);
    if (!listen.ok())
        ExitWithError(kUsageError, HostPortFaultText(listen.fault) + " in --listen " + listenText);
    options.address = listen.host;
    options.port = listen.port;
    // Records are appended in a fixed order: --server, then the --servers file, then --range,
    // whatever their order on the command line. Repeated servers are kept, so a test can list one
    // twice.
    for (const QString& server : parser.values(QStringLiteral("server")))
        options.records.push_back(recordOf(server.toStdString()));
    if (parser.isSet(QStringLiteral("servers"))) {
        std::string error;
        const auto lines = ReadListFile(parser.value(QStringLiteral("servers")), error);
        if (!lines)
            ExitWithError(kUsageError, error);
        for (const ListLine& line : *lines)
            options.records.push_back(recordOf(line.text));
    }
    // A range is split at colons and read with inet_pton for AF_INET, so it takes IPv4 only; IPv6
    // servers have to come through recordOf.
    for (const QString& range : parser.values(QStringLiteral("range"))) {
        const QStringList parts = range.split(QLatin1Char(':'));
        in_addr address{};
        // The size checks guard the indexing; too few parts leave port and count empty, which the
        // test below reports.
        const auto port = parts.size() >= 3 ? NumberArg(parts[1], 1, 65535) : std::nullopt;
        const auto count = parts.size() >= 3 ? NumberArg(parts[2], 1, 1000000) : std::nullopt;
        // Without PER the whole count goes on one address, with consecutive ports.
        const auto per = parts.size() >= 4 ? NumberArg(parts[3], 1, 65535) : count;
        if (!port || !count || !per || parts.size() > 4 ||
            inet_pton(AF_INET, parts[0].toLatin1().constData(), &address) != 1)
            ExitWithError(kUsageError, "bad --range " + range.toStdString());
        const uint32_t base = ntohl(address.s_addr);
        for (long i = 0; i < *count; ++i) {
            const uint32_t a = base + uint32_t(i / *per);
            const long p = *port + i % *per;
            // Checked for each server, as only the ports really used count: port 65535 with PER 1
            // passes for any COUNT, while with PER 2 the second server fails.
            if (p > 65535)
                ExitWithError(kUsageError, "--range goes beyond port 65535");
            options.records.push_back(std::string{char(a >> 24), char(a >> 16), char(a >> 8),
                                                  char(a), char(p >> 8), char(p & 255)});
        }
    }
    const QString eot = parser.value(QStringLiteral("eot"));
    if (eot != QLatin1String("every") && eot != QLatin1String("last"))
        ExitWithError(kUsageError, "--eot takes every or last");
    options.endMarkerOnEveryDatagram = eot == QLatin1String("every");
    // As with --range, the values are tested together before the first is dereferenced, and the
    // bounds make the int casts below lossless.
    const auto maxDatagram = NumberArg(parser.value(QStringLiteral("max-datagram")), 40, 65000);
    const auto ignore = NumberArg(parser.value(QStringLiteral("ignore")), 0, 1000000);
    const auto delay = NumberArg(parser.value(QStringLiteral("delay")), 0, 3600000);
    if (!maxDatagram || !ignore || !delay)
        ExitWithError(kUsageError, "bad number in --max-datagram, --ignore or --delay");
    options.maxDatagram = int(*maxDatagram);
    options.ignoreRequests = int(*ignore);
    options.delayMs = int(*delay);

    TestMaster master;
    std::string error;
    if (!master.start(options, &error))
        ExitWithError(kUsageError, error);
    // Connected before exec(), so the handler is in place when the event loop begins.
    if (parser.isSet(QStringLiteral("log")))
        QObject::connect(&master, &TestMaster::requestReceived, [](const std::string& request) {
            std::string shown;
            // Bytes outside printable ASCII become dots. A line break or a 0xFF byte in a request
            // therefore cannot split or garble the line, and each request stays on one.
            for (const char c : request)
                shown += (c >= 32 && c < 127) ? c : '.';
            std::printf("request %s\n", shown.c_str());
            std::fflush(stdout);
        });
    std::printf("ready %zu servers on %s\n", options.records.size(), master.Text().c_str());
    // Flushed for the same reason as each request line: the reader may be at the other end of a
    // pipe while exec() blocks.
    std::fflush(stdout);
    return app.exec();
}
