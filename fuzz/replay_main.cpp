// Runs every seed of the given corpus folders (or single files) through a fuzz target's
// input function once, so the normal build notices a broken target or a crashing seed
// without libFuzzer.
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::vector<std::filesystem::path> seedsOf(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> seeds;
    if (std::filesystem::is_directory(place)) {
        for (const auto& entry : std::filesystem::directory_iterator(place))
            if (entry.is_regular_file())
                seeds.push_back(entry.path());
        std::sort(seeds.begin(), seeds.end());
    } else if (std::filesystem::is_regular_file(place)) {
        seeds.push_back(place);
    }
    return seeds;
}
} // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const auto seeds = seedsOf(argv[i]);
        if (seeds.empty()) {
            std::fprintf(stderr, "no seeds in %s\n", argv[i]);
            return 1;
        }
        for (const auto& seed : seeds) {
            std::ifstream in(seed, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            if (!in.good() && !in.eof()) {
                std::fprintf(stderr, "cannot read %s\n", seed.c_str());
                return 1;
            }
            std::printf("%s\n", seed.c_str());
            std::fflush(stdout);
            FuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("%zu seeds replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
