/*
 * Answers which country an address belongs to from a database file on this machine, through a
 * library that is loaded at run time. Questions that need the file go through open(), which tries
 * it once and remembers the outcome, good or bad, until SetPath clears it. Database holds the
 * file, the library's context and its database handle together, so dropping db_ releases all
 * three. Addresses and codes that cannot have an answer are turned away first and cause no
 * loading. A build without the library gets a Database of the same shape whose Open refuses, so
 * the code below it is the same for both builds.
 */
#include "core/platform/CountryLookup.h"

#include "core/SettingKeys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef SUITE_HAVE_LIBLOC
#include <dlfcn.h>
#include <sys/stat.h>

// The library's headers do not all declare their functions as C ones themselves.
extern "C" {
// First, for the header's size: a file too short to hold it is opened by the library as
// an empty database, which would hide the damage.
#define LIBLOC_PRIVATE
#include <libloc/format.h>
#undef LIBLOC_PRIVATE

#include <libloc/country.h>
#include <libloc/database.h>
#include <libloc/libloc.h>
#include <libloc/network.h>
}
#endif

namespace {
// IPv4 networks of no country that Qt's address classes leave out.
bool isPrivateIPv4(const QHostAddress& address) {
    static const std::vector<std::pair<QHostAddress, int>> networks = [] {
        std::vector<std::pair<QHostAddress, int>> list;
        for (const char* network :
             {"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "172.16.0.0/12", "192.168.0.0/16"})
            list.push_back(QHostAddress::parseSubnet(QString::fromLatin1(network)));
        return list;
    }();
    for (const auto& network : networks)
        if (address.isInSubnet(network))
            return true;
    return false;
}

// An IPv4 address written as IPv6 (::ffff:a.b.c.d) is the IPv4 address.
QHostAddress plain(const QHostAddress& address) {
    bool ipv4 = false;
    const quint32 v4 = address.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(v4) : address;
}

} // namespace

// Compares with plain ASCII ranges, so the locale has no say: "DE" passes, "de" and "DEU" do not.
// It checks both what callers pass in and what the database returns.
bool IsCountryCode(std::string_view text) {
    return text.size() == 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'A' && text[1] <= 'Z';
}

bool HasCountryPlace(const QHostAddress& given) {
    const QHostAddress address = plain(given);
    if (address.isNull() || address.isLoopback() || address.isLinkLocal() ||
        address.isSiteLocal() || address.isUniqueLocalUnicast() || address.isMulticast() ||
        address.isBroadcast())
        return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return !isPrivateIPv4(address);
    return address != QHostAddress(QHostAddress::AnyIPv6);
}

#ifdef SUITE_HAVE_LIBLOC
namespace {
// Drops the library's log messages. A failed Open is told through the text it returns instead.
void quiet(loc_ctx*, int, const char*, int, const char*, const char*, va_list) {}

// The library is loaded at the first lookup rather than with the program: it brings a
// cryptography library that a refresh of local servers never needs. The soname is the
// one of the headers' interface.
struct LocationLibrary {
    // The pointers take the names and types of the library's functions from its headers, so a call
    // through lib is checked by the compiler like a direct one. They may be called only while
    // problem is empty.
    decltype(&::loc_new) loc_new = nullptr;
    decltype(&::loc_unref) loc_unref = nullptr;
    decltype(&::loc_set_log_fn) loc_set_log_fn = nullptr;
    decltype(&::loc_database_new) loc_database_new = nullptr;
    decltype(&::loc_database_unref) loc_database_unref = nullptr;
    decltype(&::loc_database_lookup) loc_database_lookup = nullptr;
    decltype(&::loc_database_get_country) loc_database_get_country = nullptr;
    decltype(&::loc_database_get_vendor) loc_database_get_vendor = nullptr;
    decltype(&::loc_database_get_license) loc_database_get_license = nullptr;
    decltype(&::loc_network_get_country_code) loc_network_get_country_code = nullptr;
    decltype(&::loc_network_unref) loc_network_unref = nullptr;
    decltype(&::loc_country_get_name) loc_country_get_name = nullptr;
    decltype(&::loc_country_unref) loc_country_unref = nullptr;
    std::string problem; // empty once every function is found

    LocationLibrary() {
        // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a lookup, and
        // RTLD_LOCAL keeps the library's symbols out of the program's own. The handle stays open,
        // because the pointers are used until the program ends.
        void* handle = dlopen("libloc.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            problem = "the location library (libloc1) is not installed";
            return;
        }
        // The search goes on after a missing function, so with several missing, problem names the
        // last one.
        const auto find = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function)
                problem = std::string("the location library lacks ") + name;
        };
        find(loc_new, "loc_new");
        find(loc_unref, "loc_unref");
        find(loc_set_log_fn, "loc_set_log_fn");
        find(loc_database_new, "loc_database_new");
        find(loc_database_unref, "loc_database_unref");
        find(loc_database_lookup, "loc_database_lookup");
        find(loc_database_get_country, "loc_database_get_country");
        find(loc_database_get_vendor, "loc_database_get_vendor");
        find(loc_database_get_license, "loc_database_get_license");
        find(loc_network_get_country_code, "loc_network_get_country_code");
        find(loc_network_unref, "loc_network_unref");
        find(loc_country_get_name, "loc_country_get_name");
        find(loc_country_unref, "loc_country_unref");
    }
};

const LocationLibrary& library() {
    static const LocationLibrary loaded;
    return loaded;
}

in6_addr libraryAddress(const QHostAddress& address) {
    in6_addr out{};
    bool ipv4 = false;
    const quint32 v4 = address.toIPv4Address(&ipv4);
    if (ipv4) {
        out.s6_addr[10] = out.s6_addr[11] = 0xff;
        for (int i = 0; i < 4; ++i)
            out.s6_addr[12 + i] = static_cast<uint8_t>(v4 >> (24 - 8 * i));
        return out;
    }
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    std::memcpy(out.s6_addr, v6.c, sizeof out.s6_addr);
    return out;
}
} // namespace

// Creating one loads the library through the lib member. Open must have returned an empty text
// before Country, Name or Source is called, since they use db without a check.
struct CountryLookup::Database {
    const LocationLibrary& lib = library();
    loc_ctx* ctx = nullptr;
    loc_database* db = nullptr;
    FILE* file = nullptr;

    // The database goes before the file and the context it was made from. After an Open that
    // stopped early the later handles are still null and are skipped; this also keeps null
    // function pointers from being called when the library did not load.
    ~Database() {
        if (db)
            lib.loc_database_unref(db);
        if (file)
            std::fclose(file);
        if (ctx)
            lib.loc_unref(ctx);
    }

    // Empty when the file serves, else why not.
    std::string Open(const std::string& path) {
        // The "e" sets close-on-exec, so programs started from this one do not inherit the file.
        file = std::fopen(path.c_str(), "re");
        if (!file)
            return std::strerror(errno);
        // Opening a folder for reading can succeed, so the type is checked on the open file
        // itself.
        struct stat about {};
        if (fstat(fileno(file), &about) != 0 || !S_ISREG(about.st_mode))
            return "not a file";
        constexpr auto kHeader = sizeof(loc_database_magic) + sizeof(loc_database_header_v1);
        if (size_t(about.st_size) < kHeader)
            return "damaged (too short for a location database)";
        // Must stand before the first call through lib. Coming after the file checks, it lets a
        // wrong path be reported as such even where the library is not installed.
        if (!lib.problem.empty())
            return lib.problem;
        if (lib.loc_new(&ctx) != 0)
            return "the location library could not start";
        lib.loc_set_log_fn(ctx, quiet);
        if (lib.loc_database_new(ctx, &db, file) != 0) {
            // Keeps the destructor from releasing a database that was not opened.
            db = nullptr;
            return "damaged or not a location database";
        }
        return {};
    }

    std::string Country(const QHostAddress& address) const {
        const in6_addr where = libraryAddress(address);
        loc_network* network = nullptr;
        if (lib.loc_database_lookup(db, &where, &network) != 0 || !network)
            return {};
        const char* code = lib.loc_network_get_country_code(network);
        // Copied into a string before the network that supplied it is released. A code that is not
        // two capital letters counts as no country.
        std::string country = code && IsCountryCode(code) ? code : "";
        lib.loc_network_unref(network);
        return country;
    }

    std::string Name(const std::string& code) const {
        loc_country* country = nullptr;
        if (lib.loc_database_get_country(db, &country, code.c_str()) != 0 || !country)
            return {};
        const char* name = lib.loc_country_get_name(country);
        std::string text = name ? name : "";
        lib.loc_country_unref(country);
        return text;
    }

    std::string Source() const {
        const char* vendor = lib.loc_database_get_vendor(db);
        const char* licence = lib.loc_database_get_license(db);
        std::string text = vendor ? vendor : "";
        // The comma appears only between two texts: vendor "A" and licence "B" give "A, B", and a
        // licence alone gives "B".
        if (licence && *licence)
            text += (text.empty() ? "" : ", ") + std::string(licence);
        return text;
    }
};
#else
struct CountryLookup::Database {
    // The text is not empty, so open() discards the object and the three methods below are not
    // reached through db_.
    std::string Open(const std::string&) { return "this build has no location library"; }
    std::string Country(const QHostAddress&) const { return {}; }
    std::string Name(const std::string&) const { return {}; }
    std::string Source() const { return {}; }
};
#endif

CountryLookup::CountryLookup(std::string path)
    : path_(std::move(path)) {}

// Defined here because the header only declares Database, and the unique_ptr needs the full type
// to delete it.
CountryLookup::~CountryLookup() = default;

CountryLookup& CountryLookup::Shared() {
    // The setting is read once, at the first call; a later change of it takes effect only through
    // SetPath.
    static CountryLookup shared(ReadSetting(Setting::kCountryDatabase));
    return shared;
}

void CountryLookup::SetPath(const std::string& path) {
    // A path that already serves keeps its open database. Giving the same path again after a
    // failure does clear the state, so a file that was installed meanwhile gets a new try.
    if (path == path_ && tried_ && problem_.empty())
        return;
    path_ = path;
    db_.reset();
    problem_.clear();
    tried_ = false;
}

bool CountryLookup::open() {
    if (tried_)
        return db_ != nullptr;
    // Set before the attempt, so a failure is remembered too: the file is not tried again at each
    // lookup, and the report line comes once per path set.
    tried_ = true;
    auto db = std::make_unique<Database>();
    const std::string why = path_.empty() ? "no location database chosen" : db->Open(path_);
    if (why.empty()) {
        db_ = std::move(db);
        return true;
    }
    problem_ = path_ + ": " + why;
    const std::string line = "No server countries: " + problem_;
    if (report_)
        report_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    return false;
}

std::string CountryLookup::Country(const QHostAddress& address) {
    if (!HasCountryPlace(address) || !open())
        return {};
    return db_->Country(plain(address));
}

std::string CountryLookup::CountryName(const std::string& code) {
    if (!IsCountryCode(code) || !open())
        return {};
    return db_->Name(code);
}

std::string CountryLookup::Source() {
    return open() ? db_->Source() : std::string();
}

bool CountryLookup::Serving() {
    return open();
}

const std::string& CountryLookup::Problem() {
    // Tries the database first, because problem_ is also empty while nothing has been tried.
    open();
    return problem_;
}
