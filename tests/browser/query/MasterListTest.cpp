/*
 * Checks how a text of masters parted by semicolons is turned into hosts with ports, and which
 * text applies when none is stored. A table feeds the parser and compares both what it took and
 * what it refused. The other test goes through the stored setting, which outlives a single check
 * and so is emptied before and after.
 */
#include "browser/query/MasterList.h"
#include "core/SettingKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(MasterList, ReadsEntriesOnceEachAndSetsBadOnesApart) {
    // Blank entries and repeats land in neither list, so the two need not add up to the number of
    // entries.
    struct Case {
        std::string list;
        std::vector<std::string> masters; // host:port
        std::vector<std::string> rejected;
    };
    const Case cases[] = {
        {"master.quake3arena.com", {"master.quake3arena.com:27950"}, {}},
        {"127.0.3.1:27999", {"127.0.3.1:27999"}, {}},
        {" a.example ; b.example:1 ;; c.example:65535; ",
         {"a.example:27950", "b.example:1", "c.example:65535"},
         {}},
        // The same master twice, by the default port and by letter case.
        {"a.example;A.EXAMPLE:27950;a.example:27951", {"a.example:27950", "a.example:27951"}, {}},
        {"[::1]:27950;[fe80::1]", {"[::1]:27950", "[fe80::1]:27950"}, {}},
        {"", {}, {}},
        {" ; ", {}, {}},
        {":27950;a:0;a:65536;a:;a:x;a b;::1;[::1;[]:1;[x]:1;\xFF\x01;a:27950:1;good:5",
         {"good:5"},
         {":27950", "a:0", "a:65536", "a:", "a:x", "a b", "::1", "[::1", "[]:1", "[x]:1",
          "\xFF\x01", "a:27950:1"}},
    };
    for (const Case& c : cases) {
        const MasterList list = ParseMasterList(c.list);
        std::vector<std::string> masters;
        // Text() shows the port even where the entry had none, so "a.example" comes back as
        // "a.example:27950".
        for (const MasterServer& master : list.masters)
            masters.push_back(master.Text());
        EXPECT_EQ(masters, c.masters) << c.list;
        EXPECT_EQ(list.rejected, c.rejected) << c.list;
    }
}

TEST(MasterList, DefaultIsQuake3sMastersUntilOneIsStored) {
    WriteSetting(Setting::kMaster, "");
    EXPECT_EQ(DefaultMasterList(), "master.quake3arena.com:27950;directory.ioquake3.org:27950;"
                                   "master.maverickservers.com:27950");
    EXPECT_EQ(ConfiguredMasterList(), DefaultMasterList());
    StoreMasterList("one.example;two.example:1");
    EXPECT_EQ(ConfiguredMasterList(), "one.example;two.example:1");
    WriteSetting(Setting::kMaster, "");
}

} // namespace
