// Writes a small location database with the location library's own writer, for the tests:
//   location_db_writer OUT NETWORK=CODE... CODE:NAME...
// The library's writer keeps the countries it was given until the process ends; a
// process of its own keeps that out of the tests' leak checks.
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libloc/country.h>
#include <libloc/libloc.h>
#include <libloc/network.h>
#include <libloc/writer.h>

const char* __lsan_default_suppressions() {
    return "leak:loc_country_new\nleak:loc_country_set_name\nleak:loc_new\n";
}
}

namespace {
bool add(loc_writer* writer, const std::string& item) {
    if (const size_t equals = item.find('='); equals != std::string::npos) {
        loc_network* network = nullptr;
        const bool ok =
            loc_writer_add_network(writer, &network, item.substr(0, equals).c_str()) == 0 &&
            loc_network_set_country_code(network, item.substr(equals + 1).c_str()) == 0;
        if (network)
            loc_network_unref(network);
        return ok;
    }
    const size_t colon = item.find(':');
    if (colon == std::string::npos)
        return false;
    loc_country* country = nullptr;
    const bool ok = loc_writer_add_country(writer, &country, item.substr(0, colon).c_str()) == 0 &&
                    loc_country_set_name(country, item.substr(colon + 1).c_str()) == 0;
    if (country)
        loc_country_unref(country);
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: location_db_writer OUT NETWORK=CODE... CODE:NAME...\n", stderr);
        return 2;
    }
    loc_ctx* ctx = nullptr;
    loc_writer* writer = nullptr;
    if (loc_new(&ctx) != 0 || loc_writer_new(ctx, &writer, nullptr, nullptr) != 0)
        return 1;
    loc_writer_set_vendor(writer, "Suite tests");
    loc_writer_set_license(writer, "CC BY-SA 4.0");
    for (int i = 2; i < argc; ++i)
        if (!add(writer, argv[i])) {
            std::fprintf(stderr, "location_db_writer: cannot add %s\n", argv[i]);
            return 1;
        }
    FILE* file = std::fopen(argv[1], "w+");
    bool ok = file && loc_writer_write(writer, file, LOC_DATABASE_VERSION_UNSET) == 0;
    if (file)
        ok = std::fclose(file) == 0 && ok;
    loc_writer_unref(writer);
    loc_unref(ctx);
    return ok ? 0 : 1;
}
