// testfleet: K game servers in one process, answering getstatus on loopback ports.
#include "tools/testnet/TestFleet.h"
#include "tools/toolargs/ToolArgs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// The order here matters to a driver: options are checked first, then the fleet starts, then the
// --list and --waits files are written, and only then does the "ready" line appear. Each QFile
// closes at the end of its block, so both files are complete on disk by the time that line is
// read. A failure before it ends the program with kUsageError and a message on standard error.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("testfleet"));
    QCommandLineParser parser;
    // Needs the application object and its name, both set above: the parser works on
    // QCoreApplication::instance(), and error messages begin with the name. The last string of an
    // entry is its default, so value() below gives usable text for an option left out. --capture,
    // --list and --waits have no default and are asked for with isSet().
    ReadToolArguments(
        parser, QStringLiteral("Game servers for tests: answer getstatus on consecutive ports."),
        {
            {QStringLiteral("address"), QStringLiteral("First loopback address."),
             QStringLiteral("IP"), QStringLiteral("127.0.5.1")},
            {QStringLiteral("port"), QStringLiteral("First port."), QStringLiteral("PORT"),
             QStringLiteral("30000")},
            {QStringLiteral("count"), QStringLiteral("Number of servers."), QStringLiteral("K"),
             QStringLiteral("1")},
            {QStringLiteral("per-address"),
             QStringLiteral("Ports on one address before the next address is taken."),
             QStringLiteral("N"), QStringLiteral("0")},
            {QStringLiteral("delay"), QStringLiteral("Reply delay in ms, or a range MIN-MAX."),
             QStringLiteral("MS[-MS]"), QStringLiteral("0")},
            {QStringLiteral("delay-shape"),
             QStringLiteral("How the delays of --delay MIN-MAX spread: even, or lognormal (most "
                            "near the median of MIN and MAX, a tail up to MAX)."),
             QStringLiteral("even|lognormal"), QStringLiteral("even")},
            {QStringLiteral("silent"), QStringLiteral("Percent of servers that never answer."),
             QStringLiteral("PCT"), QStringLiteral("0")},
            {QStringLiteral("malformed"), QStringLiteral("Percent of servers with broken replies."),
             QStringLiteral("PCT"), QStringLiteral("0")},
            {QStringLiteral("loss"),
             QStringLiteral(
                 "Percent of requests and of replies lost on the way, at random (seeded)."),
             QStringLiteral("PCT"), QStringLiteral("0")},
            {QStringLiteral("capture"), QStringLiteral("Status reply to start from (a capture)."),
             QStringLiteral("FILE")},
            {QStringLiteral("seed"), QStringLiteral("Seed of the delays and faults."),
             QStringLiteral("N"), QStringLiteral("1")},
            {QStringLiteral("list"), QStringLiteral("Write the servers to FILE, IP:PORT a line."),
             QStringLiteral("FILE")},
            {QStringLiteral("waits"),
             QStringLiteral("Write each server's reply delay in ms to FILE, \"silent\" for none."),
             QStringLiteral("FILE")},
        });

    FleetOptions options;
    options.address = parser.value(QStringLiteral("address")).toStdString();
    // Each result is empty for text that is no number or is out of bounds; all of them are tested
    // together below, before the first is dereferenced.
    const auto port = NumberArg(parser.value(QStringLiteral("port")), 1, 65535);
    const auto count = NumberArg(parser.value(QStringLiteral("count")), 1, 1000000);
    const auto per = NumberArg(parser.value(QStringLiteral("per-address")), 0, 65535);
    // The upper bound is the largest uint32_t, so the cast further down keeps the seed whole.
    const auto seed = NumberArg(parser.value(QStringLiteral("seed")), 0, 0xFFFFFFFFL);
    bool silentOk = false, malformedOk = false, lossOk = false;
    const double silent = parser.value(QStringLiteral("silent")).toDouble(&silentOk);
    const double malformed = parser.value(QStringLiteral("malformed")).toDouble(&malformedOk);
    const double loss = parser.value(QStringLiteral("loss")).toDouble(&lossOk);
    // Silent and malformed servers are shares of the same fleet, so their sum is bounded too: 60
    // and 50 are each below 100 but make 110 and are refused. Loss applies to datagrams and is
    // bounded on its own.
    if (!port || !count || !per || !seed || !silentOk || !malformedOk || !lossOk || silent < 0 ||
        malformed < 0 || silent + malformed > 100 || loss < 0 || loss > 100)
        ExitWithError(kUsageError, "bad number in --port, --count, --per-address, --seed, "
                                   "--silent, --malformed or --loss");
    // "20-80" splits into two parts and "50" into one, which then serves as both minimum and
    // maximum. "-5" gives an empty first part and "20-" an empty second one; NumberArg refuses
    // both.
    const QStringList delay = parser.value(QStringLiteral("delay")).split(QLatin1Char('-'));
    const auto delayMin = NumberArg(delay.value(0), 0, 3600000);
    const auto delayMax = delay.size() > 1 ? NumberArg(delay.value(1), 0, 3600000) : delayMin;
    // The two empty checks must come first, as the comparison dereferences both values. A reversed
    // range such as "80-20" and a third part as in "1-2-3" end here.
    if (!delayMin || !delayMax || *delayMax < *delayMin || delay.size() > 2)
        ExitWithError(kUsageError, "bad --delay");
    // The casts from here on lose nothing, because the bounds given to NumberArg fit the narrower
    // types.
    options.firstPort = uint16_t(*port);
    options.count = int(*count);
    options.portsPerAddress = int(*per);
    options.seed = uint32_t(*seed);
    options.delayMinMs = int(*delayMin);
    options.delayMaxMs = int(*delayMax);
    // The shape is checked even when the delay is a single number, so a misspelt word is reported
    // in either case.
    const QString shape = parser.value(QStringLiteral("delay-shape"));
    if (shape != QLatin1String("even") && shape != QLatin1String("lognormal"))
        ExitWithError(kUsageError, "--delay-shape takes even or lognormal");
    options.delayShape = shape == QLatin1String("even") ? DelayShape::Even : DelayShape::LogNormal;
    // Percentages become fractions: 25 turns into 0.25.
    options.silentShare = silent / 100;
    options.malformedShare = malformed / 100;
    options.lossShare = loss / 100;
    if (parser.isSet(QStringLiteral("capture"))) {
        QFile file(parser.value(QStringLiteral("capture")));
        if (!file.open(QIODevice::ReadOnly))
            ExitWithError(kUsageError, "cannot read " + file.fileName().toStdString());
        const QByteArray bytes = file.readAll();
        // The length is passed along, so a zero byte inside the capture does not cut it short.
        options.capture.assign(bytes.constData(), size_t(bytes.size()));
    }

    // Lives until main returns, which keeps the servers in place for the whole event loop.
    TestFleet fleet;
    std::string error;
    if (!fleet.start(options, &error))
        ExitWithError(kUsageError, error);
    // Written after start() because the addresses are read back from the running fleet. One
    // IP:PORT a line is also what testmaster reads with --servers, so this file can be handed
    // straight to it.
    if (parser.isSet(QStringLiteral("list"))) {
        QFile file(parser.value(QStringLiteral("list")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ExitWithError(kUsageError, "cannot write " + file.fileName().toStdString());
        for (int i = 0; i < fleet.count(); ++i)
            file.write((fleet.textOf(i) + "\n").c_str());
    }
    // Line n here belongs to the same server as line n of --list, since both loops run over the
    // same indexes. An empty reply is what marks a server as silent; its delay is then left out.
    if (parser.isSet(QStringLiteral("waits"))) {
        QFile file(parser.value(QStringLiteral("waits")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ExitWithError(kUsageError, "cannot write " + file.fileName().toStdString());
        for (int i = 0; i < fleet.count(); ++i)
            file.write(fleet.reply(i).empty() ? "silent\n"
                                              : (std::to_string(fleet.delayOf(i)) + "\n").c_str());
    }
    // Server 0 exists, as --count is at least 1.
    std::printf("ready %d servers from %s, total wait %lld ms, silent %d\n", fleet.count(),
                fleet.textOf(0).c_str(), static_cast<long long>(fleet.totalDelayMs()),
                fleet.silentCount());
    // Standard output is buffered when it is a pipe, and exec() below blocks; without the flush a
    // driver waiting for this line could wait for ever.
    std::fflush(stdout);
    return app.exec();
}
