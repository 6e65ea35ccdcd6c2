// fwquery's command line and its server files, read in process.
#include "tools/fwquery/FwqueryOptions.h"
#include "browser/query/Q3Protocol.h"
#include "tests/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The parser expects the program's own name first, as in argv, so the tests can list the bare
// options.
ParsedOptions parse(QStringList arguments) {
    arguments.prepend(QStringLiteral("fwquery"));
    return ParseFwqueryOptions(arguments);
}
} // namespace

TEST(FwqueryOptions, DefaultsAndEveryOption) {
    const ParsedOptions none = parse({});
    EXPECT_EQ(none.fault, OptionFault::None);
    EXPECT_FALSE(none.options.help);
    EXPECT_FALSE(none.options.master);
    EXPECT_EQ(none.options.query.protocol, 68);
    EXPECT_EQ(none.options.query.atATime, QueryOptions::kAuto);
    EXPECT_EQ(none.options.query.timeOutMs, 1000);
    EXPECT_EQ(none.options.sort, SortOrder::Table);
    EXPECT_FALSE(none.options.progress);
    EXPECT_FALSE(none.options.query.lan); // a script's refresh asks only what it names

    const ParsedOptions all =
        parse({"--master", " 127.0.4.3:27951 ", "--protocol", "71", "--at-a-time", " 7",
               "--timeout", "300", "--criteria", "Name=Br*", "--sort", "players", "--players",
               "--json", "--no-progress", "--progress"});
    // The blanks around the master and the 7 are trimmed before they are checked.
    ASSERT_EQ(all.fault, OptionFault::None) << all.message;
    const FwqueryOptions& o = all.options;
    EXPECT_EQ(o.master, "127.0.4.3:27951");
    EXPECT_EQ(o.query.protocol, 71);
    EXPECT_EQ(o.query.atATime, 7);
    EXPECT_EQ(o.query.timeOutMs, 300);
    EXPECT_EQ(o.criteria, "Name=Br*");
    EXPECT_EQ(o.sort, SortOrder::Players);
    EXPECT_TRUE(o.players && o.json);
    // --no-progress wins even though --progress comes after it on the command line.
    EXPECT_EQ(o.progress, false);

    // Several masters: the bad entries are set apart with their reasons, the rest asked.
    const ParsedOptions some =
        parse({"--master", "127.0.4.3:99999; a.example ;;[::1];::1;b.example:5"});
    // One usable master is enough for a run, so bad entries are no fault here. The same entries
    // given alone are faults, as the table in the next test shows.
    ASSERT_EQ(some.fault, OptionFault::None) << some.message;
    // Of the six entries the empty one vanishes without a reason, two are skipped with one, and
    // three remain in their order, trimmed and joined again with semicolons.
    EXPECT_EQ(some.options.master, "a.example;[::1];b.example:5");
    ASSERT_EQ(some.options.skippedMasters.size(), 2u);
    EXPECT_EQ(some.options.skippedMasters[0],
              "bad port in --master 127.0.4.3:99999 (a number from 1 to 65535)");
    EXPECT_NE(some.options.skippedMasters[1].find("bad host in --master ::1 (an IPv6 address "
                                                  "needs brackets"),
              std::string::npos);
    EXPECT_EQ(some.options.query.families, AddressFamilies::Both);
    EXPECT_EQ(parse({"-4"}).options.query.families, AddressFamilies::IPv4);
    EXPECT_EQ(parse({"--ipv6"}).options.query.families, AddressFamilies::IPv6);

    // A server file makes the master unused, so it is not checked.
    const ParsedOptions file = parse({"--servers", "list.txt", "--master", "::1"});
    EXPECT_EQ(file.fault, OptionFault::None);
    EXPECT_EQ(file.options.serversFile, QStringLiteral("list.txt"));
    // The word auto is taken in any case and with blanks around it.
    EXPECT_EQ(parse({"--at-a-time", " AUTO "}).options.query.atATime, QueryOptions::kAuto);
    EXPECT_TRUE(parse({"--help"}).options.help);

    const ParsedOptions lan = parse({"--lan"});
    // --lan adds the local search to the normal run, while --lan-only sets both flags, so code
    // that searches needs to look at query.lan alone.
    EXPECT_TRUE(lan.options.query.lan && !lan.options.lanOnly);
    EXPECT_EQ(lan.options.query.lanPorts.first, 27960);
    EXPECT_EQ(lan.options.query.lanPorts.last, 27963);
    const ParsedOptions lanOnly = parse({"--lan-only"});
    EXPECT_TRUE(lanOnly.options.query.lan && lanOnly.options.lanOnly);
}

TEST(FwqueryOptions, FaultsWithTheirMessages) {
    // The message is a part that must occur in the real one, so a case can name just the words
    // that matter to it.
    struct Case {
        QStringList arguments;
        OptionFault fault;
        const char* message;
    };
    // The cases sit on the edges of what is accepted: 0 and 32768 lie just outside 1 to 32767, and
    // "automatic" shows that auto must be the whole word. A blank inside the port is refused,
    // although blanks around an entry are trimmed. The last case holds nothing but blanks and a
    // separator, and its message quotes the text untrimmed, hence the two spaces.
    const Case cases[] = {
        {{"--bogus"}, OptionFault::Unreadable, "Unknown option 'bogus'. (see --help)"},
        {{"--timeout"}, OptionFault::Unreadable, "Missing value after '--timeout'."},
        {{"extra"}, OptionFault::UnexpectedArgument, "unexpected argument: extra"},
        {{"--protocol", "-1"}, OptionFault::BadProtocol, "--protocol takes a whole number"},
        {{"--at-a-time", "0"}, OptionFault::BadAtATime, "--at-a-time takes auto or a whole number"},
        {{"--at-a-time", "automatic"}, OptionFault::BadAtATime, "from 1 to 32767"},
        {{"--at-a-time", "32768"}, OptionFault::BadAtATime, "from 1 to 32767"},
        {{"--timeout", "x"}, OptionFault::BadTimeOut, "--timeout takes milliseconds"},
        {{"--sort", "size"}, OptionFault::BadSort, "--sort takes ping, name or players"},
        {{"--master", "127.0.4.3:99999"},
         OptionFault::BadMasterPort,
         "bad port in --master 127.0.4.3:99999 (a number from 1 to 65535)"},
        {{"--master", "127.0.4.3:"}, OptionFault::BadMasterPort, "bad port"},
        {{"--master", "127.0.4.3: 80"}, OptionFault::BadMasterPort, "bad port"},
        {{"--master", "127.0.4.3:http"}, OptionFault::BadMasterPort, "bad port"},
        {{"--master", ":27950"}, OptionFault::NoMasterHost, "no host in --master :27950"},
        {{"--master", "a/b"}, OptionFault::BadMasterHost, "bad host in --master a/b"},
        {{"--master", "::1"}, OptionFault::BadMasterHost, "needs brackets, as in [::1]:27950"},
        {{"--master", "[::1"}, OptionFault::BadMasterHost, "no \"]\" after the IPv6 address"},
        {{"-4", "-6"}, OptionFault::BothFamilies, "-4 and -6 exclude each other"},
        {{"--master", " ; "}, OptionFault::NoMasterHost, "no master server to ask in --master  ; "},
    };
    for (const Case& c : cases) {
        // Names the failing command line, since all the cases share the same two checks.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ParsedOptions parsed = parse(c.arguments);
        EXPECT_EQ(parsed.fault, c.fault);
        EXPECT_NE(parsed.message.find(c.message), std::string::npos) << parsed.message;
    }
}

TEST(FwqueryOptions, HelpNamesTheDefaultsAndExitCodes) {
    const QString help = FwqueryHelpText();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: fwquery [options]\n")))
        << help.toStdString();
    // The default master, the exit codes and the protocol are what a script's author relies on, so
    // the help has to keep naming them.
    for (const char* part :
         {"--at-a-time", "master.quake3arena.com:27950", "Exit codes: 0", "protocol 71"})
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
}

TEST(FwqueryOptions, ServerFilesLineByLine) {
    QTemporaryDir dir;
    // Writes the bytes under the given name and returns the path. The bad cases below reuse one
    // name, because the expected messages contain it.
    const auto file = [&](const char* name, const char* bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeBytes(path, bytes);
        return path;
    };
    std::string error;
    const auto records =
        ReadServerFile(file("good.txt", "# fleet\r\n 127.0.4.2:32000\n\n127.0.4.2\n"), error);
    ASSERT_TRUE(records) << error;
    // The file mixes a comment, a CRLF ending, a leading blank, an empty line and an address
    // without a port. Each record is four address bytes and the port, high byte first: 32000 is 7D
    // 00, and the default 27960 is 6D 38. The length 6 is given because the records contain zero
    // bytes, at which a plain C string would end.
    EXPECT_EQ(*records, (std::vector<std::string>{std::string("\x7F\x00\x04\x02\x7D\x00", 6),
                                                  std::string("\x7F\x00\x04\x02\x6D\x38", 6)}));
    const auto six = ReadServerFile(file("six.txt", "[::1]:27961\n[::1]\n"), error);
    ASSERT_TRUE(six) << error;
    EXPECT_EQ(*six, (std::vector<std::string>{Q3::AddressRecord("[::1]:27961"),
                                              Q3::AddressRecord("[::1]:27960")}));

    struct Case {
        const char* bytes;
        const char* error;
    };
    // A single bad line rejects the whole file, even after a good one. The number in the message
    // counts from 1 and includes the good lines. The last two addresses are well formed, but one
    // is a multicast group and the other the unspecified address, so neither can be a server.
    for (const Case& c : {Case{"127.0.4.3:32000\nnot-an-address:1\n",
                               "bad.txt:2: not an address and port: not-an-address:1"},
                          Case{"127.0.4.3:0\n", "bad.txt:1: not an address"},
                          Case{"::1\n", "bad.txt:1: not an address"},
                          Case{"[ff02::1]:27960\n", "bad.txt:1: not a game server's address"},
                          Case{"0.0.0.0:27960\n", "bad.txt:1: not a game server's address"}}) {
        // Cleared so that the text of the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(ReadServerFile(file("bad.txt", c.bytes), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    error.clear();
    EXPECT_FALSE(ReadServerFile(dir.filePath(QStringLiteral("missing.txt")), error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}
