/*
 * Checks how a lookup turns IP addresses into country codes from a database file on disk, and what
 * it answers when that file is absent, foreign or cut short. Before a test body runs, the fixture
 * writes a standard database into a fresh temporary folder, and skips the test when that cannot be
 * done. Problem reports pass through a plain callback into one file-wide list, which has to be
 * emptied before a lookup whose reports are counted.
 */
#include "core/platform/CountryLookup.h"
#include "tests/LocationDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
std::vector<std::string> reported;
void keep(const std::string& line) {
    reported.push_back(line);
}

class CountryLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        reported.clear();
        database = dir.filePath(QStringLiteral("location.db")).toStdString();
        std::string why;
        if (!WriteStandardLocationDatabase(database, &why))
            GTEST_SKIP() << why;
    }

    QTemporaryDir dir;
    std::string database;
};

std::string countryOf(CountryLookup& lookup, const char* address) {
    return lookup.Country(QHostAddress(QString::fromLatin1(address)));
}
} // namespace

TEST_F(CountryLookupTest, PlacesPublicAddressesOfBothFamiliesAndNoOthers) {
    CountryLookup lookup(database);
    lookup.SetReport(keep);
    struct Case {
        const char* address;
        const char* country;
    };
    // The neighbours .127 and .128 pin the border between two IPv4 networks. 2001:db8:7fff::1 and
    // 2001:db8:8000::1 do the same for IPv6, where the far side has no country. An IPv4 address
    // written in IPv6 form must get the IPv4 answer.
    for (const Case& c :
         {Case{"198.51.100.10", "DE"}, Case{"198.51.100.127", "DE"}, Case{"198.51.100.128", "US"},
          Case{"::ffff:198.51.100.200", "US"}, Case{"2001:db8::1", "FR"},
          Case{"2001:db8:7fff::1", "FR"}, Case{"2001:db8:8000::1", ""}, Case{"203.0.113.7", ""},
          // The database places these too; they are never looked up.
          Case{"127.0.144.1", ""}, Case{"10.1.2.3", ""}, Case{"192.168.1.1", ""},
          Case{"::ffff:10.0.0.1", ""}, Case{"fd00::1", ""}, Case{"fe80::1", ""}, Case{"::1", ""},
          Case{"172.16.5.5", ""}, Case{"169.254.1.1", ""}})
        EXPECT_EQ(countryOf(lookup, c.address), c.country) << c.address;
    EXPECT_EQ(lookup.Country(QHostAddress()), "");
    EXPECT_TRUE(lookup.Serving());
    EXPECT_EQ(lookup.Problem(), "");
    EXPECT_EQ(lookup.CountryName("DE"), "Germany");
    EXPECT_EQ(lookup.CountryName("US"), ""); // placed, but the database names it not
    EXPECT_EQ(lookup.CountryName("d"), "");
    EXPECT_EQ(lookup.Source(), "Suite tests, CC BY-SA 4.0");
    // An address without a country is a normal answer, not a problem worth a line.
    EXPECT_TRUE(reported.empty());
}

TEST_F(CountryLookupTest, AMissingOrForeignFileGivesNoCountriesAndOneLine) {
    QFile foreign(dir.filePath(QStringLiteral("foreign.db")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(64 * 1024, 'x'));
    foreign.close();
    // In order: a file that does not exist, 64 KiB of the letter x, a folder and an empty path.
    for (const std::string& path :
         {dir.filePath(QStringLiteral("none.db")).toStdString(), foreign.fileName().toStdString(),
          dir.path().toStdString(), std::string()}) {
        reported.clear();
        CountryLookup lookup(path);
        lookup.SetReport(keep);
        EXPECT_EQ(countryOf(lookup, "198.51.100.10"), "") << path;
        EXPECT_EQ(countryOf(lookup, "2001:db8::1"), "") << path;
        EXPECT_EQ(lookup.CountryName("DE"), "");
        EXPECT_FALSE(lookup.Serving());
        EXPECT_EQ(lookup.Source(), "");
        // Both address lookups and the queries after them meet the same bad file, yet one line is
        // reported, not one per call.
        ASSERT_EQ(reported.size(), 1u) << path;
        EXPECT_EQ(reported[0], "No server countries: " + lookup.Problem());
        // With a start position of 0, rfind can match only at the very beginning, so this tests
        // for a prefix.
        EXPECT_EQ(lookup.Problem().rfind(path + ": ", 0), 0u) << lookup.Problem();
    }
    // Another path takes effect at the next lookup.
    CountryLookup lookup(foreign.fileName().toStdString());
    lookup.SetReport(keep);
    EXPECT_FALSE(lookup.Serving());
    lookup.SetPath(database);
    EXPECT_EQ(countryOf(lookup, "198.51.100.10"), "DE");
    EXPECT_EQ(lookup.Problem(), "");
}

TEST_F(CountryLookupTest, EveryTruncationOfADatabaseIsRefused) {
    QFile file(QString::fromStdString(database));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const std::string cut = dir.filePath(QStringLiteral("cut.db")).toStdString();
    QFile copy(QString::fromStdString(cut));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(whole);
    copy.close();
    int served = 0;
    // One copy is shortened byte by byte. Going downwards keeps it a true beginning of the
    // database, whereas growing it again would fill the end with zeros.
    for (qsizetype size = whole.size() - 1; size >= 0; --size) {
        std::filesystem::resize_file(cut, std::uintmax_t(size));
        reported.clear();
        CountryLookup lookup(cut);
        lookup.SetReport(keep);
        served += lookup.Serving() ? 1 : 0;
        EXPECT_EQ(countryOf(lookup, "198.51.100.10"), "");
        EXPECT_EQ(reported.size(), 1u);
    }
    EXPECT_EQ(served, 0);
}
