// The saved table of c_Q3Net, "slist.txt": the servers of the last refresh, without their
// player lines, read back at the next start.
#include "browser/query/c_Q3Net.h"

#include "core/c_FileIO.h"
#include "core/platform/CountryLookup.h"
#include "core/platform/Dialogs.h"
#include "core/platform/EventWait.h"
#include "core/platform/PlatformError.h"

#include <algorithm>

namespace {
constexpr int kListSkip = 10; // the player lines are never stored

// The shape "slist.txt" is written in: every row of servers 0 to upper.
bool IsServerTable(const TextArray2& table, int32_t upper) {
    if (upper < 0 || upper > c_Q3Net::kMaxServers ||
        table.rows.size() != size_t(Q3::kPropertyCount))
        return false;
    return std::all_of(table.rows.begin(), table.rows.end(),
                       [upper](const auto& row) { return row.size() == size_t(upper) + 1; });
}
} // namespace

void c_Q3Net::LoadServerList() {
    if (listFile_.empty())
        return;
    c_FileIO file;
    try {
        if (!file.Exists(listFile_))
            return;
    } catch (const PlatformError&) {
        return;
    }
    if (file.OpenFile(listFile_, c_FileIO::kBinaryRead) == 0)
        return;
    TextArray2 table;
    const int32_t upper = file.ReadArray2(table, kListSkip);
    if (upper == -1) {
        ClearList();
        file.CloseFile();
        file.KillFile(listFile_);
        return;
    }
    file.CloseFile();
    // A table of another shape is damaged: it loads as no servers, and the next refresh
    // asks the master. A read that failed has shown its message already.
    const bool readFailed = table.rows.empty();
    if (readFailed || !IsServerTable(table, upper)) {
        if (!readFailed)
            Dialogs::current().MessageBox("The saved server list " + listFile_ +
                                              " is damaged; it was not loaded.",
                                          AppTitle(), MsgIcon::Critical);
        ClearList();
        return;
    }
    Servers.clear();
    Q3::SavedRow row;
    for (int32_t s = 0; s <= upper; ++s) {
        for (int p = 0; p < Q3::kPropertyCount; ++p)
            row[size_t(p)] = std::move(table.rows[size_t(p)][size_t(s)]);
        Servers.push_back(Q3::FromSavedRow(row));
        Servers.back().players = "Refresh List to See\n";
        Servers.back().country = countries_->Country(Servers.back().address.host);
    }
    ServerCount_ = static_cast<int16_t>(std::clamp<int32_t>(upper, 0, kMaxServers));
    GrowTable(ServerCount_);
    RunPendingEvents();
}

void c_Q3Net::SaveServerList() {
    if (ServerCount_ == 0 || listFile_.empty())
        return;
    // The stored table has exactly one column beyond the servers, so its upper index
    // reads back as the number of servers.
    Servers.resize(size_t(ServerCount_) + 1);
    Servers.back() = {};
    c_FileIO file;
    if (file.OpenFile(listFile_, c_FileIO::kBinaryWrite) == 0)
        return;
    // Each cell is made as it is written: a whole table of texts would cost more than the
    // writing.
    std::string scratch;
    file.WriteArray2(
        Q3::kPropertyCount - 1, int32_t(Servers.size()) - 1,
        [&](int32_t p, int32_t s) {
            return Q3::SavedCell(Servers[size_t(s)], Q3::Property(p), scratch);
        },
        kListSkip);
    file.CloseFile();
    RunPendingEvents();
}
