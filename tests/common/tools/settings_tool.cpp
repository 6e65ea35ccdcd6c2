// settings_tool read APP SECTION KEY DEFAULT | write APP SECTION KEY VALUE [KEY VALUE...]
//               (one write for each pair, in turn)
//             | loop APP KEYS: writes "Loop"/"K0".."K<KEYS-1>" = the round, forever;
//               prints "ready" after the first round (the crash test kills it)
#include "core/platform/SettingsStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "read") == 0) {
        std::fputs(ReadSetting(argv[2], argv[3], argv[4], argv[5]).c_str(), stdout);
        return 0;
    }
    if (argc >= 6 && argc % 2 == 0 && std::strcmp(argv[1], "write") == 0) {
        for (int i = 4; i < argc; i += 2)
            WriteSetting(argv[2], argv[3], argv[i], argv[i + 1]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "loop") == 0) {
        const int keys = std::atoi(argv[3]);
        for (long round = 1;; ++round) {
            for (int k = 0; k < keys; ++k)
                WriteSetting(argv[2], "Loop", "K" + std::to_string(k), std::to_string(round));
            if (round == 1) {
                std::puts("ready");
                std::fflush(stdout);
            }
        }
    }
    std::fputs(
        "usage: settings_tool read|write APP SECTION KEY VALUE [KEY VALUE...] | loop APP KEYS\n",
        stderr);
    return 2;
}
