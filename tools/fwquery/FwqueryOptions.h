#pragma once
// fwquery's command line read into its options, every fault a value with its message,
// so that the whole parse runs and is tested without ending the program.
#include "browser/query/QueryOptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class SortOrder { Table, Ping, Name, Players };

struct FwqueryOptions {
    // The protocol of the current game servers rather than the browser's setting.
    static constexpr int kDefaultProtocol = 68;
    bool help = false;
    // The usable entries of --master, separated by ";"; nothing: the browser's setting.
    std::optional<std::string> master;
    std::vector<std::string> skippedMasters; // why each bad entry of --master was left out
    // The refresh's protocol, queries at a time and time-out (the masters are filled once
    // their hosts are looked up).
    QueryOptions query = withProtocol(kDefaultProtocol);
    std::optional<QString> serversFile;
    bool lanOnly = false; // the local network alone, without the masters
    std::string criteria; // the browser's criteria text; empty filters nothing
    SortOrder sort = SortOrder::Table;
    bool players = false;
    bool json = false;
    std::optional<bool> progress; // nothing: shown when standard error is a terminal

private:
    static QueryOptions withProtocol(int protocol) {
        QueryOptions options;
        options.protocol = protocol;
        options.lan = false; // only when asked for
        return options;
    }
};

enum class OptionFault {
    None,
    Unreadable, // an unknown option, or one without its value
    UnexpectedArgument,
    BadProtocol,
    BadAtATime,
    BadTimeOut,
    BadSort,
    NoMasterHost,
    BadMasterHost,
    BadMasterPort,
    BothFamilies, // -4 with -6
};

struct ParsedOptions {
    FwqueryOptions options;
    OptionFault fault = OptionFault::None;
    std::string message; // what is wrong, for the user
};

// arguments as the program received them, its own name first.
ParsedOptions ParseFwqueryOptions(const QStringList& arguments);

// The text of --help.
QString FwqueryHelpText();

// The fault of one entry of --master, with its message; None for a usable one.
OptionFault CheckMaster(const std::string& value, std::string& message);

// The address records of the servers of a list file, IP:PORT or [IPv6]:PORT a line (port
// 27960 when none is given); nothing, and error set, when the file cannot be read or a line names
// no game server.
std::optional<std::vector<std::string>> ReadServerFile(const QString& path, std::string& error);
