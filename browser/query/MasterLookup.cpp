/*
 * Resolves the masters of one round and hands each result to a callback. Addresses written as such
 * are answered inside Resolve, names later from the event loop; both pass through answer, which
 * counts down and filters by family. Each Cancel raises the round number, and Resolve begins with
 * one, so a late answer can be told from a current one by the number it captured.
 */
#include "browser/query/MasterLookup.h"

#include <QHostInfo>

#include <algorithm>

MasterLookup::MasterLookup(QObject* parent)
    : QObject(parent) {}

MasterLookup::~MasterLookup() {
    Cancel();
}

// The error is written only when nothing is kept; otherwise the caller's text stays as it was.
// Addresses that are neither IPv4 nor IPv6 are dropped.
std::vector<QHostAddress> MasterLookup::OfFamilies(const QList<QHostAddress>& addresses,
                                                   AddressFamilies families, std::string& error) {
    std::vector<QHostAddress> kept;
    for (const QHostAddress& address : addresses) {
        const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
        const bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
        const bool asked =
            (v4 && families != AddressFamilies::IPv6) || (v6 && families != AddressFamilies::IPv4);
        if (asked && std::find(kept.begin(), kept.end(), address) == kept.end())
            kept.push_back(address);
    }
    if (kept.empty())
        error = families == AddressFamilies::IPv4   ? "no IPv4 address"
                : families == AddressFamilies::IPv6 ? "no IPv6 address"
                                                    : "no address";
    return kept;
}

void MasterLookup::Resolve(const std::vector<MasterServer>& masters, AddressFamilies families,
                           Found found) {
    Cancel();
    found_ = std::move(found);
    families_ = families;
    // Set to the full number before the loop, since addresses written as such are counted down
    // while it is still running.
    pending_ = int(masters.size());
    for (const MasterServer& master : masters) {
        const QString host = QString::fromStdString(master.host);
        const QHostAddress literal(host);
        if (!literal.isNull()) {
            answer(master, {literal}, {});
            continue;
        }
        const uint64_t round = round_;
        // The master and the round are captured by value: the caller's vector may be gone when the
        // resolver answers, and the round must stay the one this look-up began in.
        lookups_.push_back(QHostInfo::lookupHost(host, this, [=, this](const QHostInfo& info) {
            if (round != round_)
                return; // an answer to a round that ended
            const bool failed = info.error() != QHostInfo::NoError || info.addresses().isEmpty();
            answer(master, info.addresses(),
                   failed ? "host not found: " + info.errorString().toStdString() : std::string());
        }));
    }
}

void MasterLookup::answer(const MasterServer& master, const QList<QHostAddress>& addresses,
                          const std::string& error) {
    // Counted down before the callback runs, so that Pending() is already false during the last
    // one.
    if (pending_ > 0)
        --pending_;
    std::string why = error;
    // A failed look-up keeps its own reason. Only without one are the addresses filtered, which
    // may set why to "no IPv6 address" or the like.
    const std::vector<QHostAddress> kept =
        why.empty() ? OfFamilies(addresses, families_, why) : std::vector<QHostAddress>();
    // The handler may start another round, which replaces found_.
    const Found found = found_;
    found(master, kept, why);
}

void MasterLookup::Cancel() {
    for (const int id : lookups_)
        QHostInfo::abortHostLookup(id);
    lookups_.clear();
    pending_ = 0;
    // Aborting alone is not relied on: an answer that still arrives carries the old number and is
    // ignored.
    ++round_;
}
