// slist_writer DOS_PATH: saves two server tables in turn to the file, forever; prints
// "ready" once the first is saved. The crash test kills it at random moments.
#include "tests/browser/tools/CrashTables.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: slist_writer DOS_PATH\n", stderr);
        return 2;
    }
    c_Q3Net tables[CrashTables::kGenerations];
    for (int g = 0; g < CrashTables::kGenerations; ++g) {
        tables[g].setListFile(argv[1]);
        CrashTables::Fill(tables[g], g);
    }
    for (long round = 0;; ++round) {
        tables[round % CrashTables::kGenerations].SaveServerList();
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
