// The local-network search taking answers over loopback: every source answers `copies`
// times (the first answer of each is a server, the rest are dropped), as a flood would.
// The interface is named here; nothing leaves 127.0.143.0/24.
#include "browser/query/InfoReply.h"
#include "browser/query/LanDiscovery.h"
#include "core/platform/EventWait.h"
#include "core/platform/NetworkInterfaces.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const char* const kListen = "127.0.143.240"; // the named interface's broadcast address
constexpr int kHosts = 70;                   // 127.0.143.150 to .219, four ports each
constexpr int kBurst = 128;

void LanAnswers(benchmark::State& state) {
    const int copies = int(state.range(0));
    NamedNetworkInterfaces interfaces{{{"bench0", QHostAddress(QStringLiteral("127.0.143.1")), 24,
                                        QHostAddress(QLatin1String(kListen))}}};
    NetworkInterfaces::setCurrent(&interfaces);
    QUdpSocket listener;
    listener.bind(QHostAddress(QLatin1String(kListen)), 27960);
    std::vector<std::unique_ptr<QUdpSocket>> sources;
    for (int host = 150; host < 150 + kHosts; ++host)
        for (quint16 port = 27960; port <= 27963; ++port) {
            sources.push_back(std::make_unique<QUdpSocket>());
            sources.back()->bind(QHostAddress(QStringLiteral("127.0.143.%1").arg(host)), port);
        }
    LanDiscovery lan(Clock::Steady());
    size_t found = 0;
    QObject::connect(&lan, &LanDiscovery::ServerFound, [&] { ++found; });
    for (auto _ : state) {
        found = 0;
        lan.Start({27960, 27963}, 60000, 32767);
        while (!listener.hasPendingDatagrams())
            Wait(0.001f);
        const QNetworkDatagram question = listener.receiveDatagram();
        while (listener.hasPendingDatagrams())
            listener.receiveDatagram();
        const std::string request = question.data().toStdString();
        const QByteArray answer = QByteArray::fromStdString(
            std::string(Q3::kInfoReplyHeader) + "\\hostname\\Bench\\protocol\\71\\challenge\\" +
            request.substr(request.find(' ') + 1));
        // In bursts of what a socket's default receive buffer holds (about 256 such
        // datagrams): beyond that the kernel drops them before anyone can read.
        int sent = 0;
        for (int copy = 0; copy < copies; ++copy)
            for (auto& source : sources) {
                source->writeDatagram(answer, question.senderAddress(),
                                      quint16(question.senderPort()));
                if (++sent % kBurst == 0)
                    QCoreApplication::processEvents();
            }
        const QDeadlineTimer deadline(10000);
        while (found < sources.size() && !deadline.hasExpired())
            Wait(0.001f);
        lan.Stop();
        if (found < sources.size())
            state.SkipWithError(("answers lost: " + std::to_string(found)).c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sources.size()) * copies);
    NetworkInterfaces::setCurrent(nullptr);
}
BENCHMARK(LanAnswers)->Arg(1)->Arg(35)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
