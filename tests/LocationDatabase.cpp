#include "LocationDatabase.h"

#include <cstdio>

#ifdef SUITE_HAVE_LIBLOC
extern "C" {
#include <libloc/country.h>
#include <libloc/libloc.h>
#include <libloc/network.h>
#include <libloc/writer.h>
}

bool WriteLocationDatabase(const std::string& path, const std::vector<TestNetwork>& networks,
                           const std::vector<TestCountry>& countries, std::string* why) {
    loc_ctx* ctx = nullptr;
    loc_writer* writer = nullptr;
    if (loc_new(&ctx) != 0 || loc_writer_new(ctx, &writer, nullptr, nullptr) != 0) {
        *why = "the location library could not start";
        return false;
    }
    loc_writer_set_vendor(writer, "Suite tests");
    loc_writer_set_license(writer, "CC BY-SA 4.0");
    bool ok = true;
    for (const TestNetwork& n : networks) {
        loc_network* network = nullptr;
        ok = ok && loc_writer_add_network(writer, &network, n.network.c_str()) == 0 &&
             loc_network_set_country_code(network, n.country.c_str()) == 0;
        if (network)
            loc_network_unref(network);
    }
    for (const TestCountry& c : countries) {
        loc_country* country = nullptr;
        ok = ok && loc_writer_add_country(writer, &country, c.code.c_str()) == 0 &&
             loc_country_set_name(country, c.name.c_str()) == 0;
        if (country)
            loc_country_unref(country);
    }
    FILE* file = ok ? std::fopen(path.c_str(), "w+") : nullptr;
    ok = file && loc_writer_write(writer, file, LOC_DATABASE_VERSION_UNSET) == 0;
    if (file)
        ok = std::fclose(file) == 0 && ok;
    loc_writer_unref(writer);
    loc_unref(ctx);
    if (!ok)
        *why = "could not write " + path;
    return ok;
}
#else
bool WriteLocationDatabase(const std::string&, const std::vector<TestNetwork>&,
                           const std::vector<TestCountry>&, std::string* why) {
    *why = "this build has no location library (libloc-dev)";
    return false;
}
#endif

bool WriteStandardLocationDatabase(const std::string& path, std::string* why) {
    return WriteLocationDatabase(path,
                                 {{"198.51.100.0/25", "DE"},
                                  {"198.51.100.128/25", "US"},
                                  {"2001:db8::/33", "FR"},
                                  {"127.0.0.0/8", "DE"},
                                  {"10.0.0.0/8", "DE"},
                                  {"192.168.0.0/16", "DE"},
                                  {"fc00::/7", "DE"},
                                  {"fe80::/10", "DE"}},
                                 {{"DE", "Germany"}, {"FR", "France"}}, why);
}
