// settings_tool read APP SECTION KEY DEFAULT | write APP SECTION KEY VALUE
#include "SettingsStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "read") == 0) {
        std::fputs(ReadSetting(argv[2], argv[3], argv[4], argv[5]).c_str(), stdout);
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "write") == 0) {
        WriteSetting(argv[2], argv[3], argv[4], argv[5]);
        return 0;
    }
    std::fputs("usage: settings_tool read|write APP SECTION KEY VALUE\n", stderr);
    return 2;
}
