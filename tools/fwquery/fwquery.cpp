// fwquery: the browser's refresh without a display. Asks the master (or reads a list of
// known servers), queries every server with c_Q3Net exactly as the browser does and
// prints each server that answered, one line each or as JSON.
#include "browser/query/MasterList.h"
#include "browser/query/MasterLookup.h"
#include "browser/query/Q3Criteria.h"
#include "browser/query/c_Q3Net.h"
#include "tools/fwquery/FwqueryOptions.h"
#include "tools/fwquery/FwqueryOutput.h"
#include "tools/toolargs/ToolArgs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// The exit status when the masters stay silent a second time.
constexpr int kNoMaster = 3;

// Notes go to standard error, so standard output holds nothing but the servers and can be piped.
void note(const std::string& message) {
    std::fprintf(stderr, "fwquery: %s\n", message.c_str());
}

// The masters of a list whose host has an address of the families asked, as a list; every
// one left out is told. None left is a usage error, unless the local network is searched
// too: then it is searched alone.
std::string usableMasters(const std::string& list, AddressFamilies families, bool lan) {
    std::vector<std::string> usable;
    // fromName blocks until the host is looked up. That is harmless here, as main calls this
    // before the event loop runs and before the clock starts, so the summary's seconds leave it
    // out.
    for (const MasterServer& master : ParseMasterList(list).masters) {
        const QHostInfo info = QHostInfo::fromName(QString::fromStdString(master.host));
        std::string why;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            note("unknown host skipped: " + master.host);
        else if (MasterLookup::OfFamilies(info.addresses(), families, why).empty())
            note(master.host + " has " + why + ", skipped");
        else
            usable.push_back(master.Text());
    }
    if (usable.empty() && lan)
        note("no master server to ask: the local network alone is searched");
    else if (usable.empty())
        ExitWithError(kUsageError, "no master server to ask in " + list);
    // The result is text again, since main passes it through ParseMasterList; an empty one is how
    // main learns that only the local network is left.
    return JoinMasterList(usable);
}

// The browser's criteria, starting from "anything passes": keys the text leaves out
// filter nothing.
Q3Criteria criteriaOf(const std::string& text) {
    Q3Criteria criteria;
    criteria.Parse("GameType=Any, Name=Any, Ping<0, In>0, Mod=Any, Map=Any");
    // The order matters: the user's text is parsed last, over the defaults, so "Ping<100" changes
    // the ping rule and leaves the other five as set above.
    criteria.Parse(text);
    return criteria;
}

unsigned long long openFileLimit() {
    // Zeroed first, so a failing getrlimit reports 0 and not a random number.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    return static_cast<unsigned long long>(files.rlim_cur);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fwquery"));
    QCoreApplication::setOrganizationName(QStringLiteral("FragWatch"));
    // arguments() needs the application object, so app is made before the options are read.
    const ParsedOptions parsed = ParseFwqueryOptions(QCoreApplication::arguments());
    if (parsed.fault != OptionFault::None)
        ExitWithError(kUsageError, parsed.message);
    const FwqueryOptions& options = parsed.options;
    if (options.help) {
        std::fputs(FwqueryHelpText().toUtf8().constData(), stdout);
        return 0;
    }
    const Q3Criteria criteria = criteriaOf(options.criteria);
    // Without an explicit choice, a redirected standard error gets no progress, which would
    // otherwise fill a log with carriage returns.
    const bool progress = options.progress.value_or(isatty(STDERR_FILENO) != 0);

    c_Q3Net net;
    net.setListFile({}); // a one-off refresh leaves the browser's table alone
    // A copy, because the masters are filled in below while the parsed options stay const.
    QueryOptions query = options.query;

    std::vector<std::string> known;
    // A server file comes first: with one given, no master is looked up and known holds the
    // records to query. With lanOnly both known and the masters stay empty.
    if (options.serversFile) {
        std::string error;
        const auto records = ReadServerFile(*options.serversFile, error);
        if (!records)
            ExitWithError(kUsageError, error);
        known = *records;
    } else if (!options.lanOnly) {
        for (const std::string& why : options.skippedMasters)
            note(why + ", skipped");
        query.masters = ParseMasterList(usableMasters(
            options.master.value_or(ConfiguredMasterList()), query.families, query.lan));
    }
    // True also when the local network was asked for together with masters of which none was
    // usable.
    const bool lanAlone = options.lanOnly || (query.lan && query.masters.masters.empty());
    // Has to follow the master lookup, which completes query.
    net.setOptions(query);

    // Table indexes of the servers that answered; their records are fetched once the refresh is
    // done. The handlers below capture this and the other locals by reference, which holds because
    // main stays in app.exec() while they run.
    std::vector<int16_t> answered;
    int noResponse = 0;
    RunSummary summary;
    QObject::connect(&net, &c_Q3Net::ServerNotQueried, [&](int16_t, const std::string& why) {
        // Every server is counted, but only the latest reason is kept for the summary.
        ++summary.notQueried;
        summary.notQueriedWhy = why;
    });
    QObject::connect(&net, &c_Q3Net::QueryWindowHeld,
                     [&](int16_t inFlight, const std::string& why) {
                         // 0 stands for "never held", so the first value is taken as it is and
                         // later ones only when lower: 40, 25, 30 leaves 25. The reason is still
                         // the one that came last.
                         if (summary.heldAt == 0 || inFlight < summary.heldAt)
                             summary.heldAt = inFlight;
                         summary.heldWhy = why;
                     });
    QElapsedTimer clock;
    QTimer progressTimer;
    auto showProgress = [&](bool last) {
        // Servers already asked less those still waiting: 120 started with 20 in flight shows 100.
        const int finished = net.NextServer() - net.InFlight();
        // The carriage return makes each report overwrite the one before. Other messages therefore
        // begin with a line end while progress is shown, or they would run on in the same line.
        std::fprintf(stderr, "\rfwquery: %d of %d servers queried%s", finished,
                     int(net.ServerCount()), last ? "\n" : "");
        std::fflush(stderr);
    };
    if (progress) {
        QObject::connect(&progressTimer, &QTimer::timeout, [&] { showProgress(false); });
        progressTimer.start(200);
    }
    QObject::connect(&net, &c_Q3Net::ServerQueried, [&](int16_t s) { answered.push_back(s); });
    QObject::connect(&net, &c_Q3Net::MasterFailed,
                     [&](const std::string& master, const std::string& reason) {
                         std::fprintf(stderr, "%sfwquery: master server %s: %s\n",
                                      progress ? "\n" : "", master.c_str(), reason.c_str());
                     });
    QObject::connect(&net, &c_Q3Net::NoResponseFromMaster, [&] {
        std::string where;
        for (const MasterServer& master : net.Options().masters.masters)
            where += (where.empty() ? "" : ", ") + master.Text();
        // The browser asks again without end; a script wants an answer.
        if (++noResponse >= 2)
            ExitWithError(kNoMaster,
                          (progress ? "\n" : "") + std::string("no response from ") + where);
        // Servers of the local network end the refresh without another ask.
        bool lanFound = false;
        // One local server is enough to drop "asking again" from the message, so the search stops
        // at the first.
        for (int16_t s = 0; s < net.ServerCount() && !lanFound; ++s)
            lanFound = net.OnLocalNetwork(s);
        std::fprintf(stderr, "%sfwquery: no response from %s%s\n", progress ? "\n" : "",
                     where.c_str(), lanFound ? "" : ", asking again");
    });
    QObject::connect(&net, &c_Q3Net::QueryingDone, [&](int16_t total) {
        if (progress) {
            progressTimer.stop();
            showProgress(true);
        }
        // unique removes equal neighbours only, so the sort comes first: 7, 3, 7 becomes 3, 7. A
        // server reported twice is then printed and counted once, and the list is in table order,
        // which SortOrder::Table leaves as it is.
        std::sort(answered.begin(), answered.end());
        answered.erase(std::unique(answered.begin(), answered.end()), answered.end());
        ServerRefs shown;
        // OnLocalNetwork wants a table index, while the output functions see only a record, so
        // local servers are remembered by address. Sorting moves the references and not the
        // records, so the addresses still match.
        std::unordered_set<const Q3::ServerRecord*> lan;
        for (const int16_t s : answered)
            if (criteria.Matches(net, s)) {
                shown.push_back(net.Server(s));
                if (net.OnLocalNetwork(s))
                    lan.insert(&net.Server(s));
            }
        SortServers(shown, options.sort);
        const LanTest onLan = [&](const Q3::ServerRecord& s) { return lan.count(&s) > 0; };
        const std::string out =
            options.json ? JsonOutput(shown, onLan) : TextOutput(shown, options.players, onLan);
        std::fwrite(out.data(), 1, out.size(), stdout);
        // Flushed before the summary, so that the servers come first where both streams go to the
        // same place.
        std::fflush(stdout);
        summary.answered = int(answered.size());
        summary.total = total;
        summary.shown = int(shown.size());
        summary.seconds = double(clock.nsecsElapsed()) / 1e9;
        summary.fileLimit = openFileLimit();
        std::fputs(SummaryText(summary).c_str(), stderr);
        // Ends app.exec() with status 0, even when no server answered or none met the criteria.
        QCoreApplication::exit(0);
    });

    // Started from inside the event loop: exit() called before exec() has no effect, so a refresh
    // that finished at once would otherwise leave the program waiting. By now every handler is
    // connected too.
    QTimer::singleShot(0, &net, [&] {
        clock.start();
        // With a file its records are added first; with the local network alone known is empty and
        // the call goes out with nothing added. Only the other branch asks the masters.
        if (options.serversFile || lanAlone) {
            for (const std::string& record : known)
                net.AddServer(record);
            net.setqfGameType("*");
            net.setqfModName("*");
            net.QueryKnownServers();
        } else {
            bool force = true;
            net.QueryServerList(force);
        }
    });
    return app.exec();
}
