#pragma once
// The reply masters give to "getserversExt": FF FF FF FF "getserversExtResponse", then
// entries of "\" and 6 bytes (IPv4) or "/" and 18 bytes (IPv6: 16 address bytes, then the
// port), big-endian. The last datagram ends with the entry "\EOT\0\0\0". A pure function
// over bytes, beside the plain reply's reader.
#include <string>
#include <string_view>
#include <vector>

namespace Q3 {

// True when a master datagram begins with FF FF FF FF "getserversExtResponse".
bool IsExtListReply(std::string_view datagram);

// The address records (6 or 18 bytes, see Q3Protocol.h) of the replies in data, which may
// hold several datagrams one after the other, in order. Each entry's length is checked
// before it is read: a cut-off entry ends the data, and any byte other than an entry's
// "\" or "/" (or the end marker) ends its datagram's list, which goes on at the next
// datagram's header.
void ExtMasterRecords(std::string_view data, std::vector<std::string>& records);

// The records of a master socket's data, whichever of the two replies it holds.
void MasterReplyRecords(std::string_view data, std::vector<std::string>& records);

} // namespace Q3
