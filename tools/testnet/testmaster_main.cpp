// testmaster: a master server on loopback that lists the servers it is given.
#include "TestMaster.h"
#include "ToolArgs.h"

#include <QCommandLineParser>
#include <QFile>

#include <arpa/inet.h>
#include <cstdio>

namespace {
std::string recordOf(const QString& endpoint) {
    const int colon = endpoint.lastIndexOf(QLatin1Char(':'));
    in_addr address{};
    const auto port = numberArg(endpoint.mid(colon + 1), 0, 65535);
    if (colon < 0 || !port ||
        inet_pton(AF_INET, endpoint.left(colon).toLatin1().constData(), &address) != 1)
        usageError("not an IPv4 address and port: " + endpoint.toStdString());
    const uint32_t a = ntohl(address.s_addr);
    return std::string{char(a >> 24), char(a >> 16),    char(a >> 8),
                       char(a),       char(*port >> 8), char(*port & 255)};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("testmaster"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A master server for tests: answers getservers with the servers given."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("listen"), QStringLiteral("Address and port to answer on."),
         QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:27950")},
        {QStringLiteral("server"), QStringLiteral("A server to list (repeatable)."),
         QStringLiteral("IP:PORT")},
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
        {QStringLiteral("delay"), QStringLiteral("Wait MS before answering."), QStringLiteral("MS"),
         QStringLiteral("0")},
        {QStringLiteral("log"), QStringLiteral("Print every request received.")},
        {QStringLiteral("exit-on-eof"), QStringLiteral("End when standard input closes.")},
    });
    parser.process(app);

    MasterOptions options;
    const QString listen = parser.value(QStringLiteral("listen"));
    const int colon = listen.lastIndexOf(QLatin1Char(':'));
    options.address = (colon < 0 ? listen : listen.left(colon)).toStdString();
    if (colon >= 0) {
        const auto port = numberArg(listen.mid(colon + 1), 1, 65535);
        if (!port)
            usageError("bad port in --listen " + listen.toStdString());
        options.port = uint16_t(*port);
    }
    for (const QString& server : parser.values(QStringLiteral("server")))
        options.records.push_back(recordOf(server));
    if (parser.isSet(QStringLiteral("servers"))) {
        QFile file(parser.value(QStringLiteral("servers")));
        if (!file.open(QIODevice::ReadOnly))
            usageError("cannot read " + file.fileName().toStdString());
        while (!file.atEnd()) {
            const QString line = QString::fromLatin1(file.readLine()).trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                options.records.push_back(recordOf(line));
        }
    }
    for (const QString& range : parser.values(QStringLiteral("range"))) {
        const QStringList parts = range.split(QLatin1Char(':'));
        in_addr address{};
        const auto port = parts.size() >= 3 ? numberArg(parts[1], 1, 65535) : std::nullopt;
        const auto count = parts.size() >= 3 ? numberArg(parts[2], 1, 1000000) : std::nullopt;
        const auto per = parts.size() >= 4 ? numberArg(parts[3], 1, 65535) : count;
        if (!port || !count || !per || parts.size() > 4 ||
            inet_pton(AF_INET, parts[0].toLatin1().constData(), &address) != 1)
            usageError("bad --range " + range.toStdString());
        const uint32_t base = ntohl(address.s_addr);
        for (long i = 0; i < *count; ++i) {
            const uint32_t a = base + uint32_t(i / *per);
            const long p = *port + i % *per;
            if (p > 65535)
                usageError("--range goes beyond port 65535");
            options.records.push_back(std::string{char(a >> 24), char(a >> 16), char(a >> 8),
                                                  char(a), char(p >> 8), char(p & 255)});
        }
    }
    const QString eot = parser.value(QStringLiteral("eot"));
    if (eot != QLatin1String("every") && eot != QLatin1String("last"))
        usageError("--eot takes every or last");
    options.endMarkerOnEveryDatagram = eot == QLatin1String("every");
    const auto maxDatagram = numberArg(parser.value(QStringLiteral("max-datagram")), 40, 65000);
    const auto ignore = numberArg(parser.value(QStringLiteral("ignore")), 0, 1000000);
    const auto delay = numberArg(parser.value(QStringLiteral("delay")), 0, 3600000);
    if (!maxDatagram || !ignore || !delay)
        usageError("bad number in --max-datagram, --ignore or --delay");
    options.maxDatagram = int(*maxDatagram);
    options.ignoreRequests = int(*ignore);
    options.delayMs = int(*delay);

    TestMaster master;
    std::string error;
    if (!master.start(options, &error))
        usageError(error);
    if (parser.isSet(QStringLiteral("log")))
        QObject::connect(&master, &TestMaster::requestReceived, [](const std::string& request) {
            std::string shown;
            for (const char c : request)
                shown += (c >= 32 && c < 127) ? c : '.';
            std::printf("request %s\n", shown.c_str());
            std::fflush(stdout);
        });
    if (parser.isSet(QStringLiteral("exit-on-eof")))
        quitOnInputEnd(&app);
    std::printf("ready %zu servers on %s:%u\n", options.records.size(), options.address.c_str(),
                unsigned(master.port()));
    std::fflush(stdout);
    return app.exec();
}
