/*
 * Spreads many elements over few sockets and routes each datagram back by its sender. Attach picks
 * or opens a socket and notes the pairing twice: peer to index in the socket's map, for receive,
 * and index to socket and peer in places_, for Send and Detach. Both notes must change together.
 * Sockets are only added while the pool lives, so a socket's number stays valid.
 */
#include "core/DatagramPool.h"

#include <cerrno>

struct DatagramPool::Shared {
    DatagramPort* port = nullptr; // goes with deleteLater: it may be reading now
    std::unordered_map<DatagramAddress, int, DatagramAddressHash> elements; // by peer
};

DatagramPool::DatagramPool(Deliver deliver)
    : deliver_(std::move(deliver)) {}

DatagramPool::~DatagramPool() {
    for (auto& s : sockets_) {
        s->port->Close();
        s->port->deleteLater();
    }
}

int DatagramPool::openSocket(bool ipv6) {
    auto shared = std::make_unique<Shared>();
    // The number the socket gets when it is pushed below, captured by the callback to find its
    // map. The push waits for Open to succeed, so a failed socket uses up no number.
    const int socket = int(sockets_.size());
    shared->port =
        new DatagramPort([this, socket](const DatagramPort::Datagram& d) { receive(socket, d); });
    if (const int error = shared->port->Open(ipv6); error != 0) {
        // Shared holds a bare pointer, so its own end would not free the port.
        delete shared->port;
        throw DatagramPort::Failure(error);
    }
    sockets_.push_back(std::move(shared));
    return socket;
}

void DatagramPool::Attach(int Index, const DatagramAddress& peer) {
    // An element may move to another peer this way, and its old place is free for the search. If
    // no socket can be had, it stays detached.
    Detach(Index);
    int chosen = -1;
    int full = -1; // a socket without room, for when no other can be opened
    for (size_t k = 0; k < sockets_.size() && chosen < 0; ++k) {
        const Shared& s = *sockets_[k];
        // A socket that already has this peer is passed over before full is set, so it cannot
        // become the fallback either: its map has one place for each sender.
        if (s.port->IsIPv6() != peer.ipv6 || s.elements.count(peer))
            continue;
        if (int(s.elements.size()) < kElementsPerSocket)
            chosen = int(k);
        else if (full < 0)
            full = int(k);
    }
    // kElementsPerSocket gives way when need be: the 65th element opens a second socket, but if
    // that fails it joins the first one as its 65th.
    if (chosen < 0) {
        try {
            chosen = openSocket(peer.ipv6);
        } catch (const PlatformError&) {
            if (full < 0)
                throw;
            chosen = full;
        }
    }
    sockets_[size_t(chosen)]->elements.emplace(peer, Index);
    // Indexes skipped by the growth get socket -1, so they read as not attached.
    if (places_.size() <= size_t(Index))
        places_.resize(size_t(Index) + 1);
    places_[size_t(Index)] = {chosen, peer};
}

void DatagramPool::Detach(int Index) {
    if (!Attached(Index))
        return;
    Place& place = places_[size_t(Index)];
    sockets_[size_t(place.socket)]->elements.erase(place.peer);
    place = {};
}

bool DatagramPool::Attached(int Index) const {
    return Index >= 0 && size_t(Index) < places_.size() && places_[size_t(Index)].socket >= 0;
}

int DatagramPool::Send(int Index, std::string_view data) {
    if (!Attached(Index))
        return EBADF;
    const Place& place = places_[size_t(Index)];
    return sockets_[size_t(place.socket)]->port->SendTo(place.peer, data);
}

void DatagramPool::receive(int socket, const DatagramPort::Datagram& datagram) {
    const auto& elements = sockets_[size_t(socket)]->elements;
    const auto it = elements.find(datagram.from);
    if (it == elements.end())
        return; // a stranger's
    // Nothing after this: the owner may let the pool go inside.
    deliver_(it->second, datagram.data);
}
