#pragma once
// Finds every address of the masters a refresh asks, of the address families it asks for,
// without blocking the window thread: a master reached over IPv4 and IPv6 is asked over
// both. An address written as such is found at once, a name once the system's resolver
// answers.
#include "browser/query/MasterList.h"
#include "browser/query/QueryOptions.h"

#include <QHostAddress>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MasterLookup final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MasterLookup)

public:
    // A master's addresses, in the resolver's order and each once, or why there are none.
    using Found =
        std::function<void(const MasterServer& master, const std::vector<QHostAddress>& addresses,
                           const std::string& error)>;

    explicit MasterLookup(QObject* parent = nullptr);
    ~MasterLookup() override;

    // Looks up every master, ending the look-ups still under way; found runs once for each
    // master, for an address written as such before Resolve returns. Pending() already
    // counts only the masters after it when found runs.
    void Resolve(const std::vector<MasterServer>& masters, AddressFamilies families, Found found);
    // The look-ups under way end without an answer.
    void Cancel();
    bool Pending() const { return pending_ > 0; }

    // The addresses of the families asked for; the reason when none is left.
    static std::vector<QHostAddress> OfFamilies(const QList<QHostAddress>& addresses,
                                                AddressFamilies families, std::string& error);

private:
    void answer(const MasterServer& master, const QList<QHostAddress>& addresses,
                const std::string& error);

    Found found_;
    AddressFamilies families_ = AddressFamilies::Both;
    std::vector<int> lookups_;
    int pending_ = 0;
    uint64_t round_ = 0;
};
