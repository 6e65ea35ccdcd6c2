#pragma once
// The country of a game server's address, read from a location database on this machine:
// nothing is asked over the network. The database is mapped at the first lookup, not
// read, so a start costs nothing; a missing or damaged one gives no countries and one
// line on standard error saying why. The rest of the suite sees only this class.
#include <QHostAddress>

#include <memory>
#include <string>
#include <string_view>

class CountryLookup final {
public:
    explicit CountryLookup(std::string path);
    ~CountryLookup();
    CountryLookup(const CountryLookup&) = delete;
    CountryLookup& operator=(const CountryLookup&) = delete;

    // The lookup of the programs: the database the settings name, read when first used.
    static CountryLookup& Shared();

    // Where the one line about an unusable database goes: standard error unless a test
    // takes it.
    using Report = void (*)(const std::string& line);
    void SetReport(Report report) { report_ = report; }

    const std::string& Path() const { return path_; }
    // Another database from the next lookup on.
    void SetPath(const std::string& path);

    // The country's two-letter code in capitals. Empty for an address of no country
    // (loopback, private, link-local, ...), one the database does not place, and while
    // there is no usable database.
    std::string Country(const QHostAddress& address);
    // The database's English name of a country code; empty when it has none.
    std::string CountryName(const std::string& code);
    // Who made the database and under which licence, as it says itself ("vendor,
    // licence"); empty without one.
    std::string Source();
    // Whether a usable database is open (opening it when it was not tried yet).
    bool Serving();
    // Why there are no countries; empty while the database serves.
    const std::string& Problem();

private:
    bool open();

    struct Database;
    std::unique_ptr<Database> db_;
    std::string path_;
    std::string problem_;
    bool tried_ = false;
    Report report_ = nullptr;
};

// Whether the text is a country code as the lookup gives them: two capital letters.
bool IsCountryCode(std::string_view text);

// False for addresses that no database places: loopback, private and shared networks,
// link-local, unique-local, multicast, broadcast and unspecified ones.
bool HasCountryPlace(const QHostAddress& address);
