#pragma once
// Writes a small location database with the location library's own writer, so that tests
// place the documentation ranges (198.51.100.0/24, 2001:db8::/32) in countries of their
// choosing.
#include <string>
#include <utility>
#include <vector>

struct TestNetwork {
    std::string network; // "198.51.100.0/25"
    std::string country; // "DE"
};
struct TestCountry {
    std::string code;
    std::string name;
};

// False, with why, when it could not be written (or this build has no location library).
bool WriteLocationDatabase(const std::string& path, const std::vector<TestNetwork>& networks,
                           const std::vector<TestCountry>& countries, std::string* why);

// The database most tests use: 198.51.100.0/25 in Germany, 198.51.100.128/25 in the United
// States, 2001:db8::/33 in France; and loopback and private networks placed in Germany too,
// so that a test shows they are left out by the rule, not by the data.
bool WriteStandardLocationDatabase(const std::string& path, std::string* why);
